#include "SafeImageHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

namespace {

QImage imageOf(QTextDocument *doc, const QTextFormat &format)
{
    const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    if (data.userType() == QMetaType::QImage)
        return qvariant_cast<QImage>(data);
    if (data.userType() == QMetaType::QPixmap)
        return qvariant_cast<QPixmap>(data).toImage();
    return QImage();
}

} // namespace

SafeImageHandler::SafeImageHandler(QObject *parent)
    : QObject(parent)
{
}

void SafeImageHandler::install(QTextDocument *document)
{
    document->documentLayout()->registerHandler(QTextFormat::ImageObject, this);
}

QSizeF SafeImageHandler::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(image.width(), image.height());
    if (!hasWidth || !hasHeight) {
        const QSizeF natural = imageOf(doc, format).size();
        if (!hasWidth && !hasHeight)
            size = natural;
        else if (!hasWidth)
            size.setWidth(natural.height() > 0 ? natural.width() * size.height() / natural.height() : 0);
        else
            size.setHeight(natural.width() > 0 ? natural.height() * size.width() / natural.width() : 0);
    }
    return QSizeF(qBound(0.0, size.width(), qreal(MaxSide)), qBound(0.0, size.height(), qreal(MaxSide)));
}

void SafeImageHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                                  const QTextFormat &format)
{
    const QImage image = imageOf(doc, format);
    if (!image.isNull())
        painter->drawImage(rect, image);
}
