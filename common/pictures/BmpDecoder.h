#pragma once

#include <QByteArray>
#include <QImage>

// The commonest bitmap layout decoded without Qt's image reader: a
// BITMAPINFOHEADER with 24 bits per pixel and no compression, as most
// module icons are stored. Qt's reader costs tens of microseconds per
// image in set-up alone, which a catalogue of thousands of small icons
// pays at every start; the pixels themselves are a copy. Any other layout
// is left to Qt's reader. The result is what Qt's reader gives for the
// same bytes (Format_RGB32).
namespace BmpDecoder {

// False, with *image untouched, for any other layout or a short file; the
// caller has checked the declared size against its cap.
bool decodeRgb24(const QByteArray &bytes, QImage *image);

} // namespace BmpDecoder
