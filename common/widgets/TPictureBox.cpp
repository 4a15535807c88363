/*
 * Draws one image either stretched over the whole widget or centred at its own size, shrunk with
 * its proportions kept only when it does not fit. A smoothly scaled copy is cached in m_scaled.
 * setMode, setPicture and resizeEvent drop that copy. paintEvent rebuilds it whenever its size or
 * device pixel ratio no longer matches pictureRect().
 */
#include "widgets/TPictureBox.h"

#include <QPainter>

TPictureBox::TPictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TPictureBox::setMode(Mode mode)
{
    m_mode = mode;
    m_scaled = QImage();
    update();
}

void TPictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaled = QImage();
    update();
}

QRect TPictureBox::pictureRect() const
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return QRect();
    if (m_mode == Mode::Stretch)
        return rect();
    QSize s = m_picture.size();
    if (s.width() > width() || s.height() > height())
        s.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void TPictureBox::resizeEvent(QResizeEvent *event)
{
    m_scaled = QImage();
    QWidget::resizeEvent(event);
}

QImage TPictureBox::scaledForDevice(const QImage &picture, const QSize &logicalSize, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    QImage scaled = pixels == picture.size() ? picture
                                             : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

void TPictureBox::paintEvent(QPaintEvent *)
{
    const QRect r = pictureRect();
    if (r.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    // The ratio is checked as well as the size, so moving the window to a screen with another
    // ratio also rebuilds the copy.
    if (m_scaled.devicePixelRatio() != dpr || m_scaled.size() != (QSizeF(r.size()) * dpr).toSize())
        m_scaled = scaledForDevice(m_picture, r.size(), dpr);
    QPainter p(this);
    p.drawImage(r.topLeft(), m_scaled);
}
