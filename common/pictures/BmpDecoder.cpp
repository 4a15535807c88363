/*
 * Decodes only uncompressed 24-bit bitmaps with a 40-byte information header, straight into an
 * RGB32 image. Every header value is checked against the data's length first, and any other layout
 * returns false and is left to Qt's reader.
 */
#include "pictures/BmpDecoder.h"

#include <QtEndian>

namespace BmpDecoder {

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr quint32 InfoHeaderSize = 40;

} // namespace

bool decodeRgb24(const QByteArray &bytes, QImage *image)
{
    const qint64 size = bytes.size();
    if (size < FileHeaderSize + InfoHeaderSize || bytes.at(0) != 'B' || bytes.at(1) != 'M')
        return false;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 offBits = qFromLittleEndian<quint32>(d + 10);
    const qint64 width = qFromLittleEndian<qint32>(d + 18);
    const qint64 signedHeight = qFromLittleEndian<qint32>(d + 22);
    // Requires header size 40, one plane, 24 bits per pixel and compression 0.
    if (qFromLittleEndian<quint32>(d + 14) != InfoHeaderSize || qFromLittleEndian<quint16>(d + 26) != 1
        || qFromLittleEndian<quint16>(d + 28) != 24 || qFromLittleEndian<quint32>(d + 30) != 0)
        return false;
    const bool topDown = signedHeight < 0;
    const qint64 height = qAbs(signedHeight);
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 || height > INT_MAX
        || offBits < FileHeaderSize + InfoHeaderSize)
        return false;
    // Rows of 3 bytes a pixel, each padded to 4 bytes; all in 64 bits.
    const qint64 stride = (width * 3 + 3) / 4 * 4;
    // Every row must lie inside the data. With a width of 5 the stride is 16 bytes, so 3 rows need
    // 48 bytes after offBits.
    if (offBits > size || stride > size || height > (size - offBits) / stride)
        return false;

    QImage out(int(width), int(height), QImage::Format_RGB32);
    if (out.isNull())
        return false;
    for (qint64 y = 0; y < height; ++y) {
        // Bottom-up files, which have a positive height, store the last row first.
        const uchar *src = d + offBits + (topDown ? y : height - 1 - y) * stride;
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    *image = out;
    return true;
}

} // namespace BmpDecoder
