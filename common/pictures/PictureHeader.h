#pragma once

#include <QByteArray>
#include <QSize>

// What a picture's header declares, read before any decoder sees the data:
// Qt's readers allocate the whole image from the header, so a few bytes that
// declare 16000 x 16000 pixels would cost gigabytes. Offsets and sizes are
// 64-bit and checked against the data's length.
namespace PictureHeader {

enum class BmpState {
    NotBmp,     // no BMP mark, or a header that cannot be read
    Incomplete, // the pixel data is shorter than the header declares
    Complete,
};

struct Bmp
{
    BmpState state = BmpState::NotBmp;
    QSize size;           // declared pixels, height as a positive number
    bool rle = false;     // RLE4 or RLE8 data
    qint64 dataBytes = 0; // bytes from the pixel data offset to the end
};

// The header of a BMP file image (Windows or OS/2 information header).
Bmp readBmp(const QByteArray &bytes);

// The largest image of an ICO file image, from its directory and from the
// header of each image it points at; an invalid size when the directory does
// not fit in the data.
QSize largestIcon(const QByteArray &bytes);

} // namespace PictureHeader
