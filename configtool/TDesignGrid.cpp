#include "TDesignGrid.h"

#include <QPainter>
#include <cmath>

TDesignGrid::TDesignGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("designGrid"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TDesignGrid::setGridVisible(bool on)
{
    m_grid = on;
    update();
}

void TDesignGrid::setSelection(const QRect &bounds)
{
    m_selection = bounds;
    update();
}

int TDesignGrid::snap(int value)
{
    return int(std::lround(double(value) / Step)) * Step;
}

void TDesignGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_grid) {
        // Light lines with a darker one every eighth, readable on light and dark backgrounds.
        for (int x = 0; x < width(); x += Step) {
            p.setPen(QColor(0, 0, 0, x % (Step * 8) == 0 ? 70 : 30));
            p.drawLine(x, 0, x, height());
        }
        for (int y = 0; y < height(); y += Step) {
            p.setPen(QColor(0, 0, 0, y % (Step * 8) == 0 ? 70 : 30));
            p.drawLine(0, y, width(), y);
        }
    }
    if (!m_selection.isEmpty()) {
        p.setPen(QPen(QColor(0x00, 0x78, 0xd7), 2));
        p.drawRect(m_selection.adjusted(-2, -2, 1, 1));
    }
}
