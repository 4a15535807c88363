#pragma once

#include <QImage>
#include <QWidget>

// A picture control: draws its picture stretched over the whole control, or
// centred and scaled down to fit with its proportions kept. It has no look
// of its own where no picture is set, so what lies below shows through.
class TPictureBox : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Stretch, CenterProportional };

    explicit TPictureBox(QWidget *parent = nullptr);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    // Where the picture is drawn inside the control (empty without a picture).
    QRect pictureRect() const;

    // picture smoothly scaled to cover logicalSize on a screen of the given
    // device pixel ratio: as many pixels as the screen has there, so that a
    // detailed picture stays sharp at 192 dpi. Draw it at its logical size.
    static QImage scaledForDevice(const QImage &picture, const QSize &logicalSize, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Mode m_mode = Mode::Stretch;
    QImage m_picture;
    QImage m_scaled; // smooth copy for pictureRect(), made on demand
};
