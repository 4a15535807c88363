#pragma once

#include <QByteArray>

// Whether JPEG data holds a whole picture, judged by decoding every scan
// line. Qt's reader turns a cut-off file into a grey-filled picture with a
// mere warning, so the decoder is driven here with its warnings counted:
// running out of data before the end-of-image mark is a truncated file.
// Bytes after the end-of-image mark (the trailers some cameras write) are
// never read and so never count against the file.
namespace JpegCheck {

bool isComplete(const QByteArray &bytes);

} // namespace JpegCheck
