#pragma once

#include <QRect>
#include <QVector>

// Align and distribute for the login designer's selection. Every function
// returns the new bounds in the order given; sizes never change.
namespace DesignArrange {

enum class Align { Left, Right, Top, Bottom, CentreHorizontal, CentreVertical };

// To the common edge or centre line of the selection's bounding box.
QVector<QRect> align(const QVector<QRect> &bounds, Align how);
// Equal gaps between neighbours, the outermost two staying where they are;
// fewer than three rectangles stay as they are.
QVector<QRect> distribute(const QVector<QRect> &bounds, Qt::Orientation orientation);

} // namespace DesignArrange
