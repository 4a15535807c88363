/*
 * A button that paints one of two masked pixmaps and nothing else. Each setter stores its input
 * and calls `refresh()`, which rebuilds both pixmaps from the images and the transparent colour.
 * Enter and leave events switch `m_hovered`, which `paintEvent()` uses to choose the pixmap.
 */
#include "widgets/TBitmapButton.h"

#include <QBitmap>
#include <QPainter>

TBitmapButton::TBitmapButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Without `WA_Hover` the widget would not get the hover updates that the hover image depends
    // on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TBitmapButton::setTransparentColor(const QColor &color)
{
    m_transparent = color;
    refresh();
}

void TBitmapButton::setNormalImage(const QImage &image)
{
    m_normal = image;
    refresh();
}

void TBitmapButton::setHoverImage(const QImage &image)
{
    m_hover = image;
    refresh();
}

QPixmap TBitmapButton::masked(const QImage &image) const
{
    if (image.isNull())
        return QPixmap();
    QPixmap pix = QPixmap::fromImage(image);
    // `MaskInColor` hides the pixels that match `m_transparent` exactly and keeps all others.
    pix.setMask(pix.createMaskFromColor(m_transparent, Qt::MaskInColor));
    return pix;
}

void TBitmapButton::refresh()
{
    // Both pixmaps are rebuilt on each change, so a colour set after the images still applies to
    // them.
    m_normalPix = masked(m_normal);
    m_hoverPix = masked(m_hover);
    update();
}

QSize TBitmapButton::sizeHint() const
{
    // Without a normal image the button still asks for 49×21 pixels.
    return m_normal.isNull() ? QSize(49, 21) : m_normal.size();
}

void TBitmapButton::enterEvent(QEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TBitmapButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TBitmapButton::paintEvent(QPaintEvent *)
{
    // Without a hover image the normal one stays while hovered.
    const QPixmap &pix = (m_hovered && !m_hoverPix.isNull()) ? m_hoverPix : m_normalPix;
    if (pix.isNull())
        return;
    QPainter p(this);
    // The pixmap is stretched to the button's whole rectangle, not drawn at its own size.
    p.drawPixmap(rect(), pix);
}
