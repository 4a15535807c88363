#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

// Pictures stored as BLOBs carry no type mark: a BMP file image or JPEG data.
// Every picture is checked before it is decoded: its declared size against
// its data's length and against a pixel cap (width and height at most cap),
// so that decoding never allocates more than the cap allows.
namespace PictureLoader {

// Database pictures (main window, login window) and catalogue or icon
// images; see docs/decisions.md.
constexpr int PictureCap = 8192;
constexpr int IconCap = 1024;

// BMP first, then JPEG. An empty BLOB gives a null image without error;
// anything else throws Exception with a clear message.
QImage load(const QByteArray &bytes, int cap = PictureCap);

// True when the bytes are a complete BMP file image (JPEG data) that decodes.
// Both throw Exception when the picture is of their kind but declares more
// pixels than the cap or, for RLE data, than its data can encode.
bool tryBmp(const QByteArray &bytes, QImage *image, int cap = PictureCap);
bool tryJpeg(const QByteArray &bytes, QImage *image, int cap = PictureCap);

// An ICO file image as an icon; throws Exception when it is not one or an
// image in it is larger than the cap.
QIcon loadIcon(const QByteArray &bytes, int cap = IconCap);

} // namespace PictureLoader
