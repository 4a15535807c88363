#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// The eight resize handles around a control selected alone in the login
// designer: their squares, which one lies under a point, and the bounds a
// handle drag gives.
namespace DesignHandles {

enum Handle { None = -1, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

constexpr int Size = 7;

QVector<QRect> squares(const QRect &bounds);
Handle at(const QRect &bounds, const QPoint &point);
// start dragged by delta at handle; no side goes below minimum, and the
// opposite sides stay where they are.
QRect resized(const QRect &start, Handle handle, const QPoint &delta, const QSize &minimum);

} // namespace DesignHandles
