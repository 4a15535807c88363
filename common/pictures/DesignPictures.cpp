/*
 * Draws the main window's built-in pictures with QPainter on RGB32 images, each one built fresh on
 * every call.
 */
#include "pictures/DesignPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace DesignPictures {

namespace {

QImage closeImage(const QColor &face)
{
    QImage img(49, 21, QImage::Format_RGB32);
    // The face leaves olive at the rounded corners and along the bottom rows.
    img.fill(QColor(128, 128, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1.5, 0.5, 46, 19), 4, 4);
    p.fillPath(shape, face);
    p.setPen(QPen(Qt::white, 2));
    // A white cross, 2 pixels wide, centred near x 24.5 and y 10.
    p.drawLine(QPointF(20, 6), QPointF(29, 14));
    p.drawLine(QPointF(29, 6), QPointF(20, 14));
    return img;
}

} // namespace

QImage closeNormal()
{
    return closeImage(QColor(196, 76, 60));
}

QImage closeHover()
{
    return closeImage(QColor(232, 40, 24));
}

QImage defaultIcon()
{
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(70, 100, 150));
    p.setBrush(QColor(250, 214, 120));
    p.drawRoundedRect(QRectF(3.5, 6.5, 17, 13), 2, 2);
    p.setBrush(QColor(240, 190, 80));
    p.drawRect(QRectF(3.5, 4.5, 8, 3));
    return img;
}

QImage hostBackground()
{
    QImage img(256, 256, QImage::Format_RGB32);
    QPainter p(&img);
    // A vertical gradient from light blue to a slightly deeper blue over the full 256 rows.
    QLinearGradient g(0, 0, 0, 256);
    g.setColorAt(0, QColor(244, 248, 253));
    g.setColorAt(1, QColor(214, 227, 243));
    p.fillRect(img.rect(), g);
    return img;
}

} // namespace DesignPictures
