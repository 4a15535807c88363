#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;
class TBitmapButton;
class RowReader;
class TPictureBox;

// Brastel's main-window look from a CLIENT_INFO row (read from the database
// or Brastel's copy of it): the top bar (its
// visibility, height, three pictures and the window's own close button) and
// the host panel's two pictures, plus the window-wide settings when there is
// a window to take them. Brastel's main window applies it to itself; Ovido's
// preview applies it to a copy of the top bar and host panel, so that both
// draw the row with this one piece of code.
class MainWindowLook
{
public:
    // Design sizes of the top bar.
    static constexpr int DesignTopHeight = 41;
    static constexpr int LogoWidth = 369;
    static constexpr int TopRightWidth = 219;

    struct Targets
    {
        QWidget *topBar = nullptr;
        TPictureBox *logo = nullptr;
        TPictureBox *topBackground = nullptr;
        TPictureBox *topRight = nullptr;
        TBitmapButton *closeButton = nullptr; // a child of topBar
        TPictureBox *hostBackground = nullptr;
        TPictureBox *hostPicture = nullptr;
        // Brastel's window alone (caption, icon, state, frame, the publisher
        // line, the quick-launch bar); a preview leaves them empty.
        QWidget *window = nullptr;
        std::function<void(const QString &)> publisher;
        std::function<void(const QImage &)> toolBarBackground;
    };

    explicit MainWindowLook(const Targets &targets);

    // The design look, before any row is applied.
    void applyDesign() const;
    // The columns of the query's current row, in their fixed order. A
    // picture that is neither a bitmap nor a JPEG throws Exception naming
    // its column; what was applied before it stays, nothing after it is.
    void apply(const RowReader &row) const;
    // The close button at the right end of the top bar; again whenever the
    // bar changes its width.
    void placeCloseButton() const;

private:
    Targets m_targets;
};
