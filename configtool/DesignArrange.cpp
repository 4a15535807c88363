/*
 * Moves a selection's rectangles along one axis without resizing them. align uses the selection's
 * bounding box to line every rectangle up with one edge or the centre line. distribute orders the
 * rectangles by their start and spaces them evenly between the first and last in that order, which
 * keep their places. Both return the results in input order.
 */
#include "DesignArrange.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DesignArrange {

QVector<QRect> align(const QVector<QRect> &bounds, Align how)
{
    if (bounds.isEmpty())
        return bounds;
    QRect box;
    for (const QRect &r : bounds)
        box |= r;
    QVector<QRect> result;
    for (QRect r : bounds) {
        switch (how) {
        case Align::Left:
            r.moveLeft(box.left());
            break;
        case Align::Right:
            // The right edge is taken as x + width, an exclusive edge, since QRect::right() is one
            // pixel less.
            r.moveLeft(box.x() + box.width() - r.width());
            break;
        case Align::Top:
            r.moveTop(box.top());
            break;
        case Align::Bottom:
            r.moveTop(box.y() + box.height() - r.height());
            break;
        case Align::CentreHorizontal:
            // The integer halving rounds down: a box at x 0 and width 100 puts a 31-wide rectangle
            // at 34.
            r.moveLeft(box.x() + (box.width() - r.width()) / 2);
            break;
        case Align::CentreVertical:
            r.moveTop(box.y() + (box.height() - r.height()) / 2);
            break;
        }
        result << r;
    }
    return result;
}

QVector<QRect> distribute(const QVector<QRect> &bounds, Qt::Orientation orientation)
{
    const int n = bounds.size();
    if (n < 3)
        return bounds;
    const bool horizontal = orientation == Qt::Horizontal;
    auto start = [horizontal](const QRect &r) { return horizontal ? r.x() : r.y(); };
    auto length = [horizontal](const QRect &r) { return horizontal ? r.width() : r.height(); };
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return start(bounds.at(a)) < start(bounds.at(b)); });
    const QRect &first = bounds.at(order.first());
    const QRect &last = bounds.at(order.last());
    int lengths = 0;
    for (const QRect &r : bounds)
        lengths += length(r);
    // The gap is the span minus the summed lengths, shared over n - 1 gaps, and can be negative
    // when rectangles overlap. Example: starts 0, 50 and 200, each 20 wide: the span is 220, the
    // lengths sum to 60, so the gap is 80.
    const double gap = double(start(last) + length(last) - start(first) - lengths) / (n - 1);
    QVector<QRect> result = bounds;
    int along = start(first);
    for (int i = 0; i < n; ++i) {
        QRect &r = result[order.at(i)];
        // Rounded from the first edge, so that the gaps differ by a pixel at most.
        const int place = i == n - 1 ? start(last) : along + int(std::lround(i * gap));
        if (horizontal)
            r.moveLeft(place);
        else
            r.moveTop(place);
        along += length(r);
    }
    return result;
}

} // namespace DesignArrange
