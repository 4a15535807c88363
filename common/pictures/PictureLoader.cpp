#include "pictures/PictureLoader.h"

#include "pictures/BmpDecoder.h"
#include "app/Exception.h"
#include "pictures/PictureHeader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace PictureLoader {

namespace {

// An RLE run of two bytes paints at most 255 pixels; a bitmap that declares
// far more pixels than its data could paint is refused before decoding, so
// that 1 KB cannot cost gigabytes. Small pictures pass whatever they hold.
constexpr qint64 RlePixelsPerByte = 128;
constexpr qint64 RleFreePixels = 65536;

QString tooLarge(const QSize &declared, int cap)
{
    return QCoreApplication::translate("PictureLoader",
                                       "The picture is too large: it declares %1 x %2 pixels, at most %3 x %3 are "
                                       "allowed. Store a smaller picture.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(cap);
}

void checkCap(const QSize &declared, int cap)
{
    if (declared.width() > cap || declared.height() > cap)
        throw Exception(tooLarge(declared, cap));
}

bool readAs(const QByteArray &bytes, const char *format, QImage *image, int cap)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The header alone, before the reader allocates the image.
    const QSize declared = reader.size();
    if (declared.isValid())
        checkCap(declared, cap);
    QImage img = reader.read();
    if (img.isNull())
        return false;
    if (image)
        *image = img;
    return true;
}

} // namespace

bool tryBmp(const QByteArray &bytes, QImage *image, int cap)
{
    const PictureHeader::Bmp header = PictureHeader::readBmp(bytes);
    if (header.state == PictureHeader::BmpState::NotBmp)
        return false;
    checkCap(header.size, cap);
    // Qt's BMP reader fills a short pixel array with zeros instead of failing;
    // a truncated file must be an error like any other broken picture.
    if (header.state != PictureHeader::BmpState::Complete)
        return false;
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    if (header.rle && pixels > RleFreePixels && pixels / RlePixelsPerByte > header.dataBytes)
        throw Exception(QCoreApplication::translate("PictureLoader",
                                                    "The bitmap declares %1 x %2 pixels but holds only %3 bytes of "
                                                    "compressed data: it is damaged. Store the picture again "
                                                    "from an intact file.")
                            .arg(header.size.width())
                            .arg(header.size.height())
                            .arg(header.dataBytes));
    QImage plain;
    if (BmpDecoder::decodeRgb24(bytes, &plain)) {
        if (image)
            *image = plain;
        return true;
    }
    return readAs(bytes, "bmp", image, cap);
}

bool tryJpeg(const QByteArray &bytes, QImage *image, int cap)
{
    // JPEG data starts with SOI (FF D8); the reader would otherwise guess.
    if (bytes.size() < 4 || uchar(bytes.at(0)) != 0xFF || uchar(bytes.at(1)) != 0xD8)
        return false;
    return readAs(bytes, "jpeg", image, cap);
}

QImage load(const QByteArray &bytes, int cap)
{
    QImage image;
    if (bytes.isEmpty())
        return image;
    if (tryBmp(bytes, &image, cap) || tryJpeg(bytes, &image, cap))
        return image;
    throw Exception(
        QCoreApplication::translate("PictureLoader", "The picture is neither a BMP nor a JPEG image (%1 bytes)")
            .arg(bytes.size()));
}

QIcon loadIcon(const QByteArray &bytes, int cap)
{
    // ICO file header: reserved 0, type 1, at least one image.
    const uchar *d = reinterpret_cast<const uchar *>(bytes.constData());
    const QSize largest = PictureHeader::largestIcon(bytes);
    if (bytes.size() < 6 + 16 || qFromLittleEndian<quint16>(d) != 0 || qFromLittleEndian<quint16>(d + 2) != 1
        || qFromLittleEndian<quint16>(d + 4) == 0 || !largest.isValid())
        throw Exception(QCoreApplication::translate("PictureLoader", "The data is not an icon file image (%1 bytes)")
                            .arg(bytes.size()));
    checkCap(largest, cap);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage img = reader.read();
        if (!img.isNull())
            icon.addPixmap(QPixmap::fromImage(img));
    }
    if (icon.isNull())
        throw Exception(QCoreApplication::translate("PictureLoader", "The icon image cannot be read: %1")
                            .arg(reader.errorString()));
    return icon;
}

} // namespace PictureLoader
