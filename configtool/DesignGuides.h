#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

// Alignment guides of the login designer: a dragged rectangle snaps its
// left, centre or right (top, middle or bottom) to the nearest such line of
// another control or of the background, when one lies within the threshold.
class DesignGuides
{
public:
    static constexpr int Threshold = 5;

    struct Result
    {
        QPoint offset;                // to add to the dragged rectangle
        QVector<int> verticalLines;   // x of every guide met after the offset
        QVector<int> horizontalLines; // y of the same
    };

    // Which axes may snap; the other one is only checked for lines met.
    static Result snap(const QRect &moving, const QVector<QRect> &targets, bool snapX = true, bool snapY = true,
                       int threshold = Threshold);
};
