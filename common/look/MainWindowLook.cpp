/*
 * Applies a look to a fixed set of widgets: applyDesign sets the built-in sizes and pictures, then
 * apply overrides them column by column from a row. Targets is copied at construction. Its widget
 * pointers other than window are used without checks, while window, publisher and
 * toolBarBackground may be empty and are then skipped.
 */
#include "look/MainWindowLook.h"

#include "pictures/DesignPictures.h"
#include "widgets/TBitmapButton.h"
#include "db/RowReader.h"
#include "widgets/TPictureBox.h"

#include <QApplication>
#include <QWidget>

MainWindowLook::MainWindowLook(const Targets &targets)
    : m_targets(targets)
{
}

void MainWindowLook::applyDesign() const
{
    const Targets &t = m_targets;
    t.topBar->setFixedHeight(DesignTopHeight);
    t.closeButton->setNormalImage(DesignPictures::closeNormal());
    t.closeButton->setHoverImage(DesignPictures::closeHover());
    // Matches the 49 x 21 built-in close images; placeCloseButton uses this width.
    t.closeButton->resize(49, 21);
    // Puts the button above its sibling widgets in the top bar.
    t.closeButton->raise();

    t.logo->setMode(TPictureBox::Mode::Stretch);
    t.topBackground->setMode(TPictureBox::Mode::Stretch);
    t.topRight->setMode(TPictureBox::Mode::Stretch);
    t.hostBackground->setMode(TPictureBox::Mode::Stretch);
    t.hostBackground->setPicture(DesignPictures::hostBackground());
    t.hostPicture->setMode(TPictureBox::Mode::CenterProportional);
}

void MainWindowLook::apply(const RowReader &q) const
{
    const Targets &t = m_targets;
    // Columns in the order they are applied; the first failure ends the step
    // and leaves what was applied before it. A column without a target is
    // still read, so that a preview stops where the window stops.
    const QString caption = q.asString(QStringLiteral("sys_caption"));
    // A blank or whitespace-only caption keeps the current title.
    if (t.window && !caption.trimmed().isEmpty())
        t.window->setWindowTitle(caption);
    if (const std::optional<QIcon> icon = q.asIcon(QStringLiteral("sys_ico"))) {
        if (t.window) {
            QApplication::setWindowIcon(*icon);
            t.window->setWindowIcon(*icon);
        }
    }
    // A NULL Form_State is not read as a number; only 1 maximizes, and any other value leaves the
    // state unchanged.
    if (t.window && !q.isNull(QStringLiteral("Form_State")) && q.asInteger(QStringLiteral("Form_State")) == 1)
        t.window->setWindowState(t.window->windowState() | Qt::WindowMaximized);
    const int topOpen = q.asInteger(QStringLiteral("top_open"));
    t.topBar->setVisible(topOpen != 0);
    // top_open 0 hides the bar, and 1 shows it at TOP_HEIGHT with negative heights clamped to 0.
    // Any other value, say 2, shows the bar at the height it already has, which is 41 after
    // applyDesign.
    if (topOpen == 1)
        t.topBar->setFixedHeight(qMax(0, q.asInteger(QStringLiteral("TOP_HEIGHT"))));
    if (t.publisher && !q.isNull(QStringLiteral("copyright")))
        t.publisher(QLatin1Char(' ') + q.asString(QStringLiteral("copyright")));

    auto picture = [&q](const char *column, auto &&put) {
        if (const std::optional<QImage> img = q.asPicture(QString::fromLatin1(column)))
            put(*img);
    };
    picture("Logo", [&t](const QImage &img) { t.logo->setPicture(img); });
    picture("FORM_ICO_CLOSE", [&t](const QImage &img) { t.closeButton->setNormalImage(img); });
    picture("FORM_ICO_MIN", [&t](const QImage &img) { t.closeButton->setHoverImage(img); });
    // The frameless style shows and places the close button after the FORM_ICO pictures have set
    // its images.
    if (!q.isNull(QStringLiteral("Form_Style")) && q.asInteger(QStringLiteral("Form_Style")) == 1) {
        if (t.window)
            t.window->setWindowFlag(Qt::FramelessWindowHint, true);
        t.closeButton->show();
        placeCloseButton();
    }
    picture("TOP_bg_ground", [&t](const QImage &img) { t.topBackground->setPicture(img); });
    picture("TOP_RIGHT", [&t](const QImage &img) { t.topRight->setPicture(img); });
    picture("btn_Background", [&t](const QImage &img) {
        if (t.toolBarBackground)
            t.toolBarBackground(img);
    });
    picture("sys_ground", [&t](const QImage &img) { t.hostBackground->setPicture(img); });
    picture("sys_show", [&t](const QImage &img) { t.hostPicture->setPicture(img); });
}

void MainWindowLook::placeCloseButton() const
{
    // Right-aligned at the bar's top: a bar 800 wide and a 49-wide button give x = 751.
    m_targets.closeButton->move(m_targets.topBar->width() - m_targets.closeButton->width(), 0);
}
