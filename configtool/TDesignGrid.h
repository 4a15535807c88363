#pragma once

#include <QRect>
#include <QVector>
#include <QWidget>

// The designer's layer between the background and the controls: an
// optional grid, a frame around each selected control (with resize handles
// when one control is selected and can be resized), the alignment guides
// met while dragging and the rubber band. It lets every mouse event through
// to what lies beneath.
class TDesignGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignGrid(QWidget *parent);

    bool gridVisible() const { return m_grid; }
    void setGridVisible(bool on);
    int step() const { return m_step; }
    void setStep(int pixels);

    // Empty: nothing selected.
    void setSelection(const QVector<QRect> &bounds, bool handles);
    QVector<QRect> selection() const { return m_selection; }
    bool handlesShown() const { return m_handles; }
    void setGuides(const QVector<int> &vertical, const QVector<int> &horizontal);
    QVector<int> verticalGuides() const { return m_vertical; }
    QVector<int> horizontalGuides() const { return m_horizontal; }
    // An empty rectangle: no rubber band.
    void setRubberBand(const QRect &band);

    // The nearest grid line of step pixels to value.
    static int snap(int value, int step);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_grid = false;
    int m_step = 8;
    QVector<QRect> m_selection;
    bool m_handles = false;
    QVector<int> m_vertical;
    QVector<int> m_horizontal;
    QRect m_band;
};
