#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextCodec;
class QTextDecoder;
class QWidget;
class MailPart;

namespace zaskar {

// Puts a text body into the reader's plain-text view. A long one goes in
// only up to its first megabyte at once, since a view given a whole large
// text blocks the window for seconds; a bar above says so and offers the
// whole text (added a piece per turn of the event loop, so the window keeps
// answering) and saving it as a text file. The body is kept as decoded
// bytes and turned into characters a piece at a time, so a long text is
// never held a second time at twice its size; decoding runs off the UI
// thread.
class LongBodyPresenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstPartBytes = 1 << 20;
    static constexpr int PieceBytes = 1 << 20;
    // The file to save into, empty when the user cancels.
    using AskPath = std::function<QString()>;

    // The bar goes into layout at index, hidden until a long text comes.
    LongBodyPresenter(QPlainTextEdit *view, QBoxLayout *layout, int index, AskPath askPath, QObject *parent);
    ~LongBodyPresenter() override;

    void show(const MailPart &part);
    // A text already made of several parts.
    void show(const QString &text);
    void clear();
    // True once the whole text is in the view.
    bool complete() const { return m_shown >= m_end; }

public slots:
    void showWhole();
    void saveAsText();

private:
    void showBytes(QByteArray bytes, QTextCodec *codec);
    void addPiece();
    // End of the piece from `from` of at most `bytes`, after a line break when there is one.
    int pieceEnd(int from, int bytes) const;
    // The characters of [from, end), continuing `decoder`'s state.
    QString decode(QTextDecoder &decoder, int from, int end) const;
    void updateBar();

    QPlainTextEdit *m_view;
    QWidget *m_bar;
    QLabel *m_label;
    QPushButton *m_whole;
    AskPath m_askPath;
    QByteArray m_bytes; // decoded content
    QTextCodec *m_codec = nullptr;
    std::unique_ptr<QTextDecoder> m_decoder; // state of the view's pieces
    int m_end = 0;                           // without the line breaks at the end
    int m_shown = 0;
    QTimer m_pieces;
};

} // namespace zaskar
