/*
 * Builds a preview dialog that lays out the same top bar and host panel widgets as the main
 * application's window and draws them with MainWindowLook. The constructor builds the widgets,
 * applies the design look and sizes the dialog to the design size. showLook then reads row 1 of
 * CLIENT_INFO through a StoredRow, applies it when present and shows the dialog even when reading
 * fails. An event filter on the top bar moves the close button each time the bar changes size, so
 * the button follows the bar's width.
 */
#include "TMainWindowPreview.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "look/MainWindowLook.h"
#include "widgets/Skin.h"
#include "look/LookRow.h"
#include "db/StoredRow.h"
#include "widgets/TBitmapButton.h"
#include "db/TIBQuery.h"
#include "widgets/TPictureBox.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Brastel's window at its design size, and what stands left of and around
// its host panel there: the navigation pane with the splitter's bar, and
// the margins of the panel that holds the host panel.
constexpr int DesignWidth = 1276;
constexpr int DesignHeight = 695;
constexpr int NavPaneWidth = 243 + 7;
const QMargins HostMargins(5, 6, 8, 6);
} // namespace

TMainWindowPreview::TMainWindowPreview(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMainWindowPreview"));
    setWindowTitle(tr("Preview of the main window"));
    build();
    // The design look goes on before any stored row is read, so a preview whose row is missing or
    // unreadable still shows it.
    look().applyDesign();
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::close);
    // The close button is not in the bar's layout, so nothing else places it when the bar's width
    // changes; the filter does.
    m_top->installEventFilter(this);
    Skin::apply(this);
    // With the navigation place fixed and the panel's margins, the host panel gets 1276 - 250 - (5
    // + 8) = 1013 pixels of width.
    resize(DesignWidth, DesignHeight);
}

void TMainWindowPreview::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top bar as Brastel's window lays it out.
    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("pTop"));
    auto *topLayout = new QHBoxLayout(m_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    m_logo = new TPictureBox(m_top);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setFixedWidth(MainWindowLook::LogoWidth);
    m_topBackground = new TPictureBox(m_top);
    m_topBackground->setObjectName(QStringLiteral("imgTopBgGround"));
    m_topBackground->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_topRight = new TPictureBox(m_top);
    m_topRight->setObjectName(QStringLiteral("ImgRight"));
    m_topRight->setFixedWidth(MainWindowLook::TopRightWidth);
    topLayout->addWidget(m_logo);
    // Stretch 1 gives the background picture all the width that the fixed-width logo and right
    // picture leave.
    topLayout->addWidget(m_topBackground, 1);
    topLayout->addWidget(m_topRight);
    // A child of the bar but never added to its layout, so it floats over the pictures where
    // placeCloseButton puts it.
    m_close = new TBitmapButton(m_top);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->hide();
    layout->addWidget(m_top);

    // The host panel, with the navigation pane's place left free.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *navPlace = new QLabel(tr("Navigation pane"), this);
    navPlace->setObjectName(QStringLiteral("lblNavPlace"));
    navPlace->setFixedWidth(NavPaneWidth);
    navPlace->setAlignment(Qt::AlignCenter);
    navPlace->setEnabled(false); // a place holder, drawn greyed
    body->addWidget(navPlace);
    auto *panel = new QVBoxLayout;
    panel->setContentsMargins(HostMargins);
    m_showForm = new QFrame(this);
    m_showForm->setObjectName(QStringLiteral("pShowForm"));
    m_showForm->setAutoFillBackground(true);
    m_showForm->setFrameShape(QFrame::Panel);
    m_showForm->setFrameShadow(QFrame::Sunken);
    m_showForm->setBackgroundRole(QPalette::Base);
    auto *hostLayout = new QGridLayout(m_showForm);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    m_background = new TPictureBox(m_showForm);
    m_background->setObjectName(QStringLiteral("ImgBackground"));
    m_picture = new TPictureBox(m_showForm);
    m_picture->setObjectName(QStringLiteral("imgMain"));
    // Both pictures share cell 0,0 and fill the host panel; the main picture, created later, is
    // drawn above the background.
    hostLayout->addWidget(m_background, 0, 0);
    hostLayout->addWidget(m_picture, 0, 0);
    panel->addWidget(m_showForm);
    body->addLayout(panel, 1);
    layout->addLayout(body, 1);
}

// A new MainWindowLook is built on each call from the same widget pointers, so the constructor,
// showLook and the event filter all address the same widgets.
MainWindowLook TMainWindowPreview::look() const
{
    MainWindowLook::Targets t;
    t.topBar = m_top;
    t.logo = m_logo;
    t.topBackground = m_topBackground;
    t.topRight = m_topRight;
    t.closeButton = m_close;
    t.hostBackground = m_background;
    t.hostPicture = m_picture;
    return MainWindowLook(t);
}

void TMainWindowPreview::showLook(const QString &databaseFile, const QString &password, const QString &user)
{
    // Used on both success and failure, so the dialog always comes to the front with whatever look
    // was applied.
    auto present = [this] {
        show();
        raise();
        activateWindow();
    };
    try {
        StoredRow row(databaseFile, password, user);
        TIBQuery *query = nullptr;
        try {
            // A failure to open the table is rethrown with a message that names the preview,
            // keeping the cause's own message.
            query = &row.open(QStringLiteral("CLIENT_INFO"));
        } catch (const Exception &e) {
            throw Exception(
                ErrorText::withCause(tr("The main window cannot be previewed, because its stored look cannot be read."),
                                     e.message()));
        }
        // Without row 1 Brastel keeps its design look, and so does the preview.
        if (!query->isEmpty())
            look().apply(LookRow::fromQuery(*query));
        row.finish();
    } catch (const Exception &) {
        // As in Brastel: what was applied before the failing column shows.
        present();
        // Rethrown after presenting, so the caller reports the error over a dialog that is already
        // visible.
        throw;
    }
    present();
}

bool TMainWindowPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_top && event->type() == QEvent::Resize)
        look().placeCloseButton();
    // The resize still reaches the base class; the filter only adds the button's placement.
    return QDialog::eventFilter(watched, event);
}
