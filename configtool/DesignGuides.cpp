/*
 * Snaps a dragged rectangle to guide lines. Each rectangle yields its start, its middle and its
 * exclusive end on both axes. On each enabled axis, the smallest offset within the threshold that
 * puts any moving line on any target line is chosen. The target lines that the shifted rectangle
 * then touches are reported, including those on an axis that was not snapped.
 */
#include "DesignGuides.h"

#include <cstdlib>

namespace {
// Left, centre and right edge; right is exclusive, as left + width.
QVector<int> linesX(const QRect &r)
{
    return {r.x(), r.x() + r.width() / 2, r.x() + r.width()};
}

QVector<int> linesY(const QRect &r)
{
    return {r.y(), r.y() + r.height() / 2, r.y() + r.height()};
}

// The smallest move (within threshold) that puts one of moving on one of targets.
int nearest(const QVector<int> &moving, const QVector<int> &targets, int threshold)
{
    // Starting at threshold + 1 lets a distance exactly equal to the threshold snap. With nothing
    // in reach the move stays 0. With a moving left of 103, a target at 100 and threshold 5, the
    // move is -3. The strict < keeps the first pair found on a tie.
    int best = threshold + 1;
    int move = 0;
    for (int m : moving) {
        for (int t : targets) {
            if (std::abs(t - m) < best) {
                best = std::abs(t - m);
                move = t - m;
            }
        }
    }
    return move;
}

QVector<int> met(const QVector<int> &moving, const QVector<int> &targets)
{
    QVector<int> lines;
    for (int t : targets) {
        // A line that several targets share is listed once.
        if (moving.contains(t) && !lines.contains(t))
            lines << t;
    }
    return lines;
}
} // namespace

DesignGuides::Result DesignGuides::snap(const QRect &moving, const QVector<QRect> &targets, bool snapX, bool snapY,
                                        int threshold)
{
    QVector<int> tx, ty;
    for (const QRect &t : targets) {
        tx << linesX(t);
        ty << linesY(t);
    }
    Result result;
    if (snapX)
        result.offset.setX(nearest(linesX(moving), tx, threshold));
    if (snapY)
        result.offset.setY(nearest(linesY(moving), ty, threshold));
    const QRect placed = moving.translated(result.offset);
    result.verticalLines = met(linesX(placed), tx);
    result.horizontalLines = met(linesY(placed), ty);
    return result;
}
