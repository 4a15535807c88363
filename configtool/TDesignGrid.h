#pragma once

#include <QRect>
#include <QWidget>

// The designer's layer between the background and the controls: an
// optional grid of Step pixels and a frame around the selected control.
// It lets every mouse event through to what lies beneath.
class TDesignGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Step = 8;

    explicit TDesignGrid(QWidget *parent);

    bool gridVisible() const { return m_grid; }
    void setGridVisible(bool on);
    // An empty rectangle: nothing selected.
    void setSelection(const QRect &bounds);
    QRect selection() const { return m_selection; }

    // The nearest grid line to value.
    static int snap(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_grid = false;
    QRect m_selection;
};
