/*
 * Paints a picture scaled to the bar and stands its direct-child buttons in one row, each keeping
 * its own width and set to the button height. The caption colour comes from the picture, or from
 * the palette when there is none, and each button is repainted when it is worked out; TQuickButton
 * reads it through captionColour. The scaled picture is cached in m_scaled and dropped on a new
 * picture or a resize.
 */
#include "TRzToolbar.h"

#include "pictures/Contrast.h"
#include "widgets/TPictureBox.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>

namespace {
// Captions are as wide as their buttons: a gap keeps neighbours apart.
constexpr int ButtonSpacing = 8;
} // namespace

TRzToolbar::TRzToolbar(QWidget *parent)
    : QWidget(parent)
{
    // Worked out at construction, so captionColour is valid before any picture is set.
    updateCaptionColour();
}

void TRzToolbar::setBackground(const QImage &picture)
{
    m_background = picture;
    m_scaled = QImage();
    updateCaptionColour();
    update();
}

void TRzToolbar::updateCaptionColour()
{
    if (m_background.isNull()) {
        // A one-pixel image of the window colour lets the same contrast helper serve the case
        // without a picture.
        QImage face(1, 1, QImage::Format_RGB32);
        face.fill(palette().color(QPalette::Window));
        m_caption = Contrast::readableTextColour(face, face.rect());
    } else {
        // Captions stand in the lower half of the bar, under their glyphs.
        const int top = m_background.height() / 2;
        m_caption = Contrast::readableTextColour(m_background,
                                                 QRect(0, top, m_background.width(), m_background.height() - top));
    }
    for (QAbstractButton *button : buttons())
        button->update();
}

void TRzToolbar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette changes matter only without a picture; with one, the colour depends on the picture
    // alone.
    if (event->type() == QEvent::PaletteChange && m_background.isNull())
        updateCaptionColour();
}

void TRzToolbar::setButtonHeight(int height)
{
    m_buttonHeight = height;
    relayout();
}

void TRzToolbar::setRowHeight(int height)
{
    m_rowHeight = height;
    relayout();
}

QList<QAbstractButton *> TRzToolbar::buttons() const
{
    // Only direct children count, in child order; buttons nested deeper are neither placed nor
    // counted.
    return findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void TRzToolbar::relayout()
{
    // The inner qMax is never below the row height, so buttons are centred in the row height
    // whatever the bar's height: row 54 and button 45 give top (54 - 45) / 2 = 4; a button taller
    // than the row gets top 0.
    const int top = qMax(0, (qMin(m_rowHeight, qMax(height(), m_rowHeight)) - m_buttonHeight) / 2);
    int left = 0;
    for (QAbstractButton *b : buttons()) {
        b->setGeometry(left, top, b->width(), m_buttonHeight);
        // Buttons 70 and 80 wide stand at x = 0 and x = 78.
        left += b->width() + ButtonSpacing;
    }
}

void TRzToolbar::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Creators set a button's size after parenting it: place it once they are done.
    if (event->added() || event->removed())
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool TRzToolbar::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void TRzToolbar::resizeEvent(QResizeEvent *event)
{
    // A new size makes the cached picture stale, so it is dropped and the next paint scales it
    // again.
    m_scaled = QImage();
    QWidget::resizeEvent(event);
    relayout();
}

void TRzToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_background.isNull()) {
        // Scaled again when the cache is empty or the device pixel ratio has changed since it was
        // made.
        if (m_scaled.isNull() || m_scaled.devicePixelRatio() != devicePixelRatioF())
            m_scaled = TPictureBox::scaledForDevice(m_background, size(), devicePixelRatioF());
        p.drawImage(0, 0, m_scaled);
    }
    p.setPen(QColor(160, 160, 160));
    // The line lies on the last pixel row, drawn over the picture.
    p.drawLine(0, height() - 1, width(), height() - 1);
}
