/*
 * A two-pane QSplitter whose handle paints a gradient bar with an arrow hot spot. A left click on
 * the hot spot toggles between collapse() and restore() of the pane chosen by the hot spot
 * direction, and a drag elsewhere moves the bar only while nothing is collapsed. A position set
 * before layout is kept in m_pendingPosition and applied in showEvent. collapse() saves the pane's
 * size in m_restoreSize for restore(). positionChanged comes from setPosition, collapse, restore
 * and from drags while expanded.
 */
#include "widgets/TRzSplitter.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace {

// The bar: a gradient with a small arrow in its middle; a click on the arrow
// collapses or restores, a drag elsewhere moves the bar as usual.
class HotSpotHandle : public QSplitterHandle
{
public:
    HotSpotHandle(Qt::Orientation o, TRzSplitter *parent)
        : QSplitterHandle(o, parent)
        , m_owner(parent)
    {
        setMouseTracking(true);
    }

    QRect hotSpot() const
    {
        // The hot spot is 40 px long, centred along the bar, and takes the bar's full thickness.
        const int len = 40;
        if (orientation() == Qt::Horizontal)
            return QRect(0, (height() - len) / 2, width(), len);
        return QRect((width() - len) / 2, 0, len, height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), orientation() == Qt::Horizontal ? rect().topRight() : rect().bottomLeft());
        g.setColorAt(0, QColor(214, 226, 242));
        g.setColorAt(0.5, QColor(168, 190, 222));
        g.setColorAt(1, QColor(214, 226, 242));
        p.fillRect(rect(), g);
        const QRect hs = hotSpot();
        // The dark fill is inset one pixel at the left and right.
        p.fillRect(hs.adjusted(1, 0, -1, 0), QColor(120, 148, 190));
        // Arrow points the way the click will move the bar.
        const bool towardsStart = (m_owner->hotSpotDirection() == TRzSplitter::HotSpotDirection::First)
                                  != m_owner->isCollapsed();
        const QPoint c = hs.center();
        QPolygon arrow;
        if (orientation() == Qt::Horizontal) {
            const int dx = towardsStart ? -2 : 2;
            arrow << QPoint(c.x() + dx, c.y()) << QPoint(c.x() - dx, c.y() - 4) << QPoint(c.x() - dx, c.y() + 4);
        } else {
            const int dy = towardsStart ? -2 : 2;
            arrow << QPoint(c.x(), c.y() + dy) << QPoint(c.x() - 4, c.y() - dy) << QPoint(c.x() + 4, c.y() - dy);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && hotSpot().contains(e->pos())) {
            m_owner->toggle();
            return;
        }
        // While collapsed, presses off the hot spot are swallowed, so the bar cannot be dragged
        // out of the collapsed state.
        if (!m_owner->isCollapsed())
            QSplitterHandle::mousePressEvent(e);
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        // The cursor is rechecked on every move; this relies on the mouse tracking switched on in
        // the constructor.
        setCursor(hotSpot().contains(e->pos())
                      ? Qt::PointingHandCursor
                      : (orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor));
        if (!m_owner->isCollapsed())
            QSplitterHandle::mouseMoveEvent(e);
    }

private:
    TRzSplitter *m_owner;
};

} // namespace

TRzSplitter::TRzSplitter(QWidget *parent)
    : QSplitter(parent)
{
    init();
}

TRzSplitter::TRzSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    init();
}

void TRzSplitter::init()
{
    // Ordinary drags can never hide a pane; only collapse() makes its pane collapsible, and
    // restore() takes that back.
    setChildrenCollapsible(false);
    setHandleWidth(7);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        // Drags while collapsed are not reported.
        if (!m_collapsed)
            emit positionChanged(position());
    });
}

QSplitterHandle *TRzSplitter::createHandle()
{
    return new HotSpotHandle(orientation(), this);
}

void TRzSplitter::setHotSpotDirection(HotSpotDirection direction)
{
    m_direction = direction;
    update();
}

void TRzSplitter::setFixedPane(int index)
{
    // Stretch 0 keeps the pane at index its size when the splitter resizes. An index out of range
    // gives every pane stretch 1.
    for (int i = 0; i < count(); ++i)
        setStretchFactor(i, i == index ? 0 : 1);
}

int TRzSplitter::total() const
{
    const QList<int> s = sizes();
    int t = 0;
    for (int v : s)
        t += v;
    // Before layout the sizes sum to 0, so the widget's extent minus the handle is used instead: a
    // width of 400 with handle 7 gives 393.
    if (t <= 0)
        t = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
    return qMax(0, t);
}

int TRzSplitter::position() const
{
    if (m_pendingPosition >= 0)
        return m_collapsed && m_direction == HotSpotDirection::First ? 0 : m_pendingPosition;
    const QList<int> s = sizes();
    return s.isEmpty() ? 0 : s.first();
}

void TRzSplitter::setPosition(int pos)
{
    if (m_collapsed)
        restore();
    const int t = total();
    if (count() < 2 || t <= 0 || !isVisible()) {
        // Not laid out yet: apply once shown.
        m_pendingPosition = pos;
        // Provisional sizes are set anyway. The second pane gets at least 1 px, because t may
        // still be 0.
        if (count() >= 2)
            setSizes({pos, qMax(1, t - pos)});
        emit positionChanged(pos);
        return;
    }
    m_pendingPosition = -1;
    setSizes({pos, qMax(0, t - pos)});
    emit positionChanged(position());
}

void TRzSplitter::showEvent(QShowEvent *event)
{
    QSplitter::showEvent(event);
    if (m_pendingPosition >= 0 && count() >= 2) {
        const int pos = m_pendingPosition;
        m_pendingPosition = -1;
        const int t = total();
        // A splitter collapsed before it was shown gets the collapsed layout, with all of the
        // total going to the other pane.
        if (m_collapsed) {
            QList<int> s{0, 0};
            s[collapsibleIndex()] = 0;
            s[1 - collapsibleIndex()] = t;
            setSizes(s);
        } else {
            setSizes({pos, qMax(0, t - pos)});
        }
    }
}

void TRzSplitter::collapse()
{
    if (m_collapsed || count() < 2)
        return;
    const int idx = collapsibleIndex();
    const QList<int> s = sizes();
    // With the first pane collapsible and a position pending, the requested position becomes the
    // size to restore. Otherwise the pane's current size is used.
    m_restoreSize = m_pendingPosition >= 0 && idx == 0 ? m_pendingPosition : s.value(idx);
    // A restore size of 0 falls back to the pane's current size.
    if (m_restoreSize <= 0)
        m_restoreSize = idx == 0 ? s.value(0) : s.value(1);
    m_collapsed = true;
    // The pane's minimum size is cleared; otherwise setSizes could not shrink it to 0.
    widget(idx)->setMinimumSize(0, 0);
    setCollapsible(idx, true);
    const int t = total();
    QList<int> n{0, 0};
    n[1 - idx] = t;
    setSizes(n);
    // The pending position now carries the restore size, so a later restore() and showEvent still
    // see it.
    if (m_pendingPosition >= 0 && idx == 0)
        m_pendingPosition = m_restoreSize;
    // Each handle is repainted so its arrow flips direction.
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
    emit positionChanged(position());
}

void TRzSplitter::restore()
{
    if (!m_collapsed)
        return;
    m_collapsed = false;
    const int idx = collapsibleIndex();
    const int t = total();
    QList<int> n{0, 0};
    // The restored pane is capped at the total: a restore size of 250 with a total of 200 gives
    // the pane 200 and the other pane 0.
    n[idx] = qMin(m_restoreSize, t);
    n[1 - idx] = qMax(0, t - n[idx]);
    if (m_pendingPosition >= 0 && idx == 0)
        m_pendingPosition = m_restoreSize;
    setSizes(n);
    setCollapsible(idx, false);
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
    emit positionChanged(position());
}

void TRzSplitter::toggle()
{
    if (m_collapsed)
        restore();
    else
        collapse();
}
