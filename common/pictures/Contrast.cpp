/*
 * Computes relative luminance from sRGB channels and contrast ratios from it. It then picks dark
 * or white text by comparing each colour's ratio against the extreme pixels beneath it.
 */
#include "pictures/Contrast.h"

#include <QtGlobal>
#include <cmath>

namespace Contrast {

namespace {
const QColor DarkText(0x1a, 0x1a, 0x1a);

double channel(double value)
{
    // Linearizes one sRGB channel given in the range 0..1.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}
} // namespace

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double worstRatio(const QColor &colour, const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    if (inside.isEmpty())
        return 21.0;
    // The start values sit at opposite ends of 0..1, so the first pixel sets both.
    double lightest = 0.0, darkest = 1.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double l = luminance(image.pixelColor(x, y));
            lightest = qMax(lightest, l);
            darkest = qMin(darkest, l);
        }
    }
    const double text = luminance(colour);
    auto r = [text](double l) { return (qMax(text, l) + 0.05) / (qMin(text, l) + 0.05); };
    return qMin(r(lightest), r(darkest));
}

QColor readableTextColour(const QImage &image, const QRect &area)
{
    if (image.isNull() || (area & image.rect()).isEmpty())
        return DarkText;
    const QColor white(Qt::white);
    // Ties go to the dark colour. Its luminance is about 0.010, which gives a ratio near 17.4
    // against white.
    return worstRatio(DarkText, image, area) >= worstRatio(white, image, area) ? DarkText : white;
}

} // namespace Contrast
