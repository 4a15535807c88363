#include "pictures/PictureHeader.h"

#include <QtEndian>

#include <climits>

namespace PictureHeader {

namespace {

const uchar *at(const QByteArray &b, qint64 offset)
{
    return reinterpret_cast<const uchar *>(b.constData()) + offset;
}

bool fits(const QByteArray &b, qint64 offset, qint64 length)
{
    return offset >= 0 && length >= 0 && offset <= b.size() && length <= b.size() - offset;
}

} // namespace

Bmp readBmp(const QByteArray &b)
{
    Bmp result;
    // File header (14 bytes), then the size of the information header.
    if (!fits(b, 0, 18) || b.at(0) != 'B' || b.at(1) != 'M')
        return result;
    const qint64 offBits = qFromLittleEndian<quint32>(at(b, 10));
    const quint32 headerSize = qFromLittleEndian<quint32>(at(b, 14));
    qint64 width = 0;
    qint64 height = 0;
    quint16 bpp = 0;
    quint32 compression = 0;
    if (headerSize == 12 && fits(b, 14, 12)) { // OS/2: 16-bit sizes, never compressed
        width = qFromLittleEndian<quint16>(at(b, 18));
        height = qFromLittleEndian<quint16>(at(b, 20));
        bpp = qFromLittleEndian<quint16>(at(b, 24));
    } else if (headerSize >= 40 && fits(b, 14, 40)) {
        width = qFromLittleEndian<qint32>(at(b, 18));
        height = qAbs(qint64(qFromLittleEndian<qint32>(at(b, 22)))); // negative: top-down
        bpp = qFromLittleEndian<quint16>(at(b, 28));
        compression = qFromLittleEndian<quint32>(at(b, 30));
    } else {
        return result;
    }
    // 0 and 3 (bit fields) are plain pixel arrays, 1 and 2 RLE8 and RLE4.
    if (width <= 0 || height <= 0 || bpp == 0 || compression > 3)
        return result;
    result.size = QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    result.rle = compression == 1 || compression == 2;
    result.dataBytes = qMax<qint64>(0, b.size() - offBits);
    result.state = BmpState::Incomplete;
    if (offBits >= b.size())
        return result;
    if (!result.rle) {
        // All 64-bit: width and height come from outside and may be near 2^31.
        const qint64 stride = (width * bpp + 31) / 32 * 4;
        if (stride > result.dataBytes || height > result.dataBytes / stride)
            return result;
    }
    result.state = BmpState::Complete;
    return result;
}

QSize largestIcon(const QByteArray &b)
{
    if (!fits(b, 0, 6))
        return QSize();
    const int count = qFromLittleEndian<quint16>(at(b, 4));
    if (!fits(b, 6, qint64(count) * 16))
        return QSize();
    QSize largest(0, 0);
    for (int i = 0; i < count; ++i) {
        const uchar *entry = at(b, 6 + qint64(i) * 16);
        // 0 in the directory stands for 256.
        int width = entry[0] ? entry[0] : 256;
        int height = entry[1] ? entry[1] : 256;
        const qint64 length = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (!fits(b, offset, length))
            return QSize();
        // The image itself may declare another size than its entry: a PNG
        // (IHDR after the 8-byte signature) or a bitmap header whose height
        // counts the mask too.
        if (length >= 24 && b.mid(int(offset), 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            width = int(qMin<quint32>(qFromBigEndian<quint32>(at(b, offset + 16)), INT_MAX));
            height = int(qMin<quint32>(qFromBigEndian<quint32>(at(b, offset + 20)), INT_MAX));
        } else if (length >= 12 && qFromLittleEndian<quint32>(at(b, offset)) >= 40) {
            const qint64 w = qAbs(qint64(qFromLittleEndian<qint32>(at(b, offset + 4))));
            const qint64 h = qAbs(qint64(qFromLittleEndian<qint32>(at(b, offset + 8)))) / 2;
            width = qMax(width, int(qMin<qint64>(w, INT_MAX)));
            height = qMax(height, int(qMin<qint64>(h, INT_MAX)));
        }
        largest = largest.expandedTo(QSize(width, height));
    }
    return largest;
}

} // namespace PictureHeader
