#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Contrast of text against what lies beneath it, as the accessibility
// guidelines measure it: relative luminance and the ratio (L1 + 0.05) /
// (L2 + 0.05), from 1 (none) to 21 (black on white). 4.5 is the least for
// normal text.
namespace Contrast {

constexpr double ReadableRatio = 4.5;

double luminance(const QColor &colour);
double ratio(const QColor &a, const QColor &b);
// The lower contrast of colour against the lightest and the darkest pixel
// of image within area (in the image's pixels).
double worstRatio(const QColor &colour, const QImage &image, const QRect &area);
// Dark or white text, whichever reads better over image within area; with
// no image there, the dark one.
QColor readableTextColour(const QImage &image, const QRect &area);

} // namespace Contrast
