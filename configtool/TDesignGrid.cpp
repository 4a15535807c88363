/*
 * Paints the designer's overlay from state that callers set. Each setter stores its value and
 * schedules a repaint. paintEvent then draws the grid, dashed guides, selection frames, handles
 * and rubber band in that order, so later layers lie on top. The widget never takes mouse input,
 * so the controls beneath keep receiving it.
 */
#include "TDesignGrid.h"

#include "DesignHandles.h"

#include <QPainter>
#include <cmath>

namespace {
const QColor SelectionBlue(0x00, 0x78, 0xd7);
const QColor GuideMagenta(0xd0, 0x00, 0x90);
} // namespace

TDesignGrid::TDesignGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("designGrid"));
    // Lets clicks and drags reach the controls beneath; without it the overlay would take them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TDesignGrid::setGridVisible(bool on)
{
    m_grid = on;
    update();
}

void TDesignGrid::setStep(int pixels)
{
    // A step below 1 would keep the grid loops in paintEvent from advancing; for example, 0
    // becomes 1.
    m_step = qMax(1, pixels);
    update();
}

void TDesignGrid::setSelection(const QVector<QRect> &bounds, bool handles)
{
    m_selection = bounds;
    // Handles are drawn only for a single selected rectangle, since paintEvent takes them from the
    // first one.
    m_handles = handles && bounds.size() == 1;
    update();
}

void TDesignGrid::setGuides(const QVector<int> &vertical, const QVector<int> &horizontal)
{
    m_vertical = vertical;
    m_horizontal = horizontal;
    update();
}

void TDesignGrid::setRubberBand(const QRect &band)
{
    m_band = band;
    update();
}

int TDesignGrid::snap(int value, int step)
{
    // Rounds to the nearest multiple: value 13 with step 8 gives 1.625, which rounds to 2, so the
    // result is 16; halves round away from zero.
    return int(std::lround(double(value) / step)) * step;
}

void TDesignGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_grid) {
        // Light lines with a darker one every eighth, readable on light and dark backgrounds.
        for (int i = 0, x = 0; x < width(); ++i, x += m_step) {
            p.setPen(QColor(0, 0, 0, i % 8 == 0 ? 70 : 30));
            p.drawLine(x, 0, x, height());
        }
        for (int i = 0, y = 0; y < height(); ++i, y += m_step) {
            p.setPen(QColor(0, 0, 0, i % 8 == 0 ? 70 : 30));
            p.drawLine(0, y, width(), y);
        }
    }
    p.setPen(QPen(GuideMagenta, 1, Qt::DashLine));
    for (int x : qAsConst(m_vertical))
        p.drawLine(x, 0, x, height());
    for (int y : qAsConst(m_horizontal))
        p.drawLine(0, y, width(), y);
    p.setPen(QPen(SelectionBlue, 2));
    for (const QRect &r : qAsConst(m_selection))
        p.drawRect(r.adjusted(-2, -2, 1, 1));
    if (m_handles) {
        p.setPen(QPen(SelectionBlue, 1));
        p.setBrush(Qt::white);
        for (const QRect &h : DesignHandles::squares(m_selection.first()))
            p.drawRect(h.adjusted(0, 0, -1, -1));
    }
    if (!m_band.isEmpty()) {
        p.setPen(QPen(SelectionBlue, 1, Qt::DashLine));
        p.setBrush(QColor(0x00, 0x78, 0xd7, 40));
        p.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
}
