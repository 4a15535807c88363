#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class MailPart;

namespace zaskar {

// Puts a text body into the reader's plain-text view. A long one goes in
// only up to its first megabyte at once, since a view given a whole large
// text blocks the window for seconds; a bar above says so and offers the
// whole text (added a piece per turn of the event loop, so the window keeps
// answering) and saving it as a text file. Decoding runs off the UI thread.
class LongBodyPresenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstPartChars = 1 << 20;
    static constexpr int PieceChars = 1 << 20;
    // The file to save into, empty when the user cancels.
    using AskPath = std::function<QString()>;

    // The bar goes into layout at index, hidden until a long text comes.
    LongBodyPresenter(QPlainTextEdit *view, QBoxLayout *layout, int index, AskPath askPath, QObject *parent);

    void show(const MailPart &part);
    void show(const QString &text);
    void clear();
    // True once the whole text is in the view.
    bool complete() const { return m_shown >= m_text.size(); }
    QWidget *bar() const { return m_bar; }

public slots:
    void showWhole();
    void saveAsText();

private:
    void addPiece();
    // End of the piece from `from` of at most `chars`, after a line break when there is one.
    int pieceEnd(int from, int chars) const;
    void updateBar();

    QPlainTextEdit *m_view;
    QWidget *m_bar;
    QLabel *m_label;
    QPushButton *m_whole;
    AskPath m_askPath;
    QString m_text;
    int m_shown = 0;
    QTimer m_pieces;
};

} // namespace zaskar
