#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

// Draws the pictures of a mail's HTML in place of Qt's own handler, which
// opens the picture's path itself whenever the document's answer is not a
// picture (a FIFO there hangs the window, /dev/zero eats the memory). This
// one draws only a QImage or QPixmap the document holds, and nothing else.
class SafeImageHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Sizes the HTML asks for are kept within this many pixels either way.
    static constexpr int MaxSide = 4096;

    explicit SafeImageHandler(QObject *parent = nullptr);

    // Replaces the picture handler of the document's layout.
    void install(QTextDocument *document);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
};
