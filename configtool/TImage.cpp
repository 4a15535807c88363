/*
 * A picture control that keeps the picture as set and a drawn copy. refresh rebuilds the copy
 * whenever the picture or the transparent flag changes. paintEvent draws only the drawn copy,
 * either stretched over the control or at its top-left corner.
 */
#include "TImage.h"

#include "pictures/LoginPictures.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
}

void TImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    refresh();
}

void TImage::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on && !m_picture.isNull())
        resize(m_picture.size());
}

void TImage::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void TImage::setTransparent(bool on)
{
    // An unchanged flag returns early and skips rebuilding the transparent copy.
    if (m_transparent == on)
        return;
    m_transparent = on;
    refresh();
}

void TImage::refresh()
{
    m_drawn = m_transparent ? LoginPictures::transparent(m_picture) : m_picture;
    update();
}

void TImage::setOutlineWhenEmpty(bool on)
{
    m_outlineWhenEmpty = on;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_drawn.isNull()) {
        // Without a picture the control would be invisible, yet it can be dragged.
        if (m_outlineWhenEmpty) {
            p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::DashLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        return;
    }
    if (m_stretch)
        p.drawImage(rect(), m_drawn);
    else
        p.drawImage(0, 0, m_drawn);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event keeps it from reaching the parent widget.
    event->accept();
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
