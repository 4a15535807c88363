/*
 * Gives the geometry of the eight resize squares, each Size pixels wide. squares lists them
 * clockwise from the top left, in the Handle enum's order. at finds the square under a point, with
 * one pixel of slack. resized moves only the sides the handle names, each clamped against the
 * opposite side.
 */
#include "DesignHandles.h"

#include <QtGlobal>

namespace DesignHandles {

QVector<QRect> squares(const QRect &bounds)
{
    // The squares straddle the edges, shifted slightly outward. For x 10 and width 50, the left
    // column starts at 10 - 3 - 2 = 5 and the right column at 10 + 50 - 3 + 1 = 58.
    const int l = bounds.x() - Size / 2 - 2, r = bounds.x() + bounds.width() - Size / 2 + 1;
    const int t = bounds.y() - Size / 2 - 2, b = bounds.y() + bounds.height() - Size / 2 + 1;
    // The middle squares are centred: (50 - 7) / 2 = 21, so the top and bottom middle squares
    // start at x 31.
    const int cx = bounds.x() + (bounds.width() - Size) / 2, cy = bounds.y() + (bounds.height() - Size) / 2;
    const QPoint corners[] = {{l, t}, {cx, t}, {r, t}, {r, cy}, {r, b}, {cx, b}, {l, b}, {l, cy}};
    QVector<QRect> result;
    for (const QPoint &c : corners)
        result << QRect(c, QSize(Size, Size));
    return result;
}

Handle at(const QRect &bounds, const QPoint &point)
{
    const QVector<QRect> all = squares(bounds);
    for (int i = 0; i < all.size(); ++i) {
        // A pixel of slack around each square: they are small.
        if (all.at(i).adjusted(-1, -1, 1, 1).contains(point))
            return Handle(i);
    }
    return None;
}

QRect resized(const QRect &start, Handle handle, const QPoint &delta, const QSize &minimum)
{
    int left = start.x(), top = start.y();
    int right = start.x() + start.width(), bottom = start.y() + start.height();
    const bool moveLeft = handle == TopLeft || handle == Left || handle == BottomLeft;
    const bool moveRight = handle == TopRight || handle == Right || handle == BottomRight;
    const bool moveTop = handle == TopLeft || handle == Top || handle == TopRight;
    const bool moveBottom = handle == BottomLeft || handle == Bottom || handle == BottomRight;
    if (moveLeft)
        left = qMin(left + delta.x(), right - minimum.width());
    if (moveRight)
        right = qMax(right + delta.x(), left + minimum.width());
    if (moveTop)
        top = qMin(top + delta.y(), bottom - minimum.height());
    if (moveBottom)
        bottom = qMax(bottom + delta.y(), top + minimum.height());
    return QRect(left, top, right - left, bottom - top);
}

} // namespace DesignHandles
