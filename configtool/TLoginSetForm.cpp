/*
 * A designer dialog for the login window's layout. The user drags, resizes, rubber-band selects,
 * nudges with arrow keys and aligns five numbered controls (three picture buttons and two edit
 * boxes) over a background picture, and each finished gesture writes the new geometry to a
 * LOGIN_INFO column through m_dm. Mouse events from the background and the controls reach
 * eventFilter, which offers them first to gestureEvent (resize handles, rubber band) and otherwise
 * to the per-control press and release handlers. A press snapshots start bounds with beginGesture,
 * moves apply snapped deltas to that snapshot, and a release turns start-versus-current bounds
 * into a DesignHistory step through storeStep, which undo and redo later replay into the database.
 * Drag flags live in one file-level DragState shared by every handler, and FormShow resets
 * selection, history and gesture state and reloads positions and pictures each time the
 * application shows the dialog.
 */
#include "TLoginSetForm.h"
#include "ui_TLoginSetForm.h"

#include "app/ErrorGuard.h"
#include "look/LoginLook.h"
#include "pictures/LoginPictures.h"
#include "pictures/PictureLoader.h"
#include "settings/PositionString.h"
#include "DesignArrange.h"
#include "DesignGuides.h"
#include "DesignHandles.h"
#include "TDM.h"
#include "TDesignGrid.h"
#include "TImage.h"

#include <QCoreApplication>
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace {
// One designer exists; its drag state lives at file level.
TLoginSetForm::DragState drag;

bool isPress(const QEvent *event)
{
    // A quick second press arrives as a double click: it starts a drag too.
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

// True when Ctrl or Shift is held: such a press adds to or removes from the selection instead of
// replacing it, and on the background it starts a rubber band instead of a window drag.
bool adds(const QMouseEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
}

// Grid sizes offered; a stored size outside them is offered too.
const int GridSizes[] = {4, 5, 8, 10, 16, 20, 32};

// The move of an arrow key, or a null point for any other key.
QPoint arrowStep(const QKeyEvent *event)
{
    // Shift makes an arrow key move ten pixels instead of one, so Shift+Left gives (-10, 0).
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        return QPoint(-step, 0);
    case Qt::Key_Right:
        return QPoint(step, 0);
    case Qt::Key_Up:
        return QPoint(0, -step);
    case Qt::Key_Down:
        return QPoint(0, step);
    default:
        // keyPressEvent and keyReleaseEvent test for this null point to pass other keys on; no
        // arrow returns it, since step is at least 1.
        return QPoint();
    }
}
} // namespace

// Read-only access to the shared file-level drag state, so other code can see whether a control or
// the window is being dragged.
const TLoginSetForm::DragState &TLoginSetForm::dragState()
{
    return drag;
}

TLoginSetForm::TLoginSetForm(TDM *dm, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TLoginSetForm)
    , m_dm(dm)
{
    m_ui->setupUi(this);
    // Keeps the title, system menu and close button but no minimise or maximise hints; prepare
    // later toggles FramelessWindowHint on top of these.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Context menu whose first entry is the form's N1 action, wired to N1Click; createTools
    // appends the grid, arrange and history entries after it.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(m_ui->N1);
    connect(m_ui->N1, &QAction::triggered, this, &TLoginSetForm::N1Click);

    // Background and buttons start with the built-in pictures; load replaces them only when the
    // stored row has a non-null background.
    m_ui->Image1->setAutoSize(true);
    m_ui->Image1->setPicture(LoginPictures::background());
    const struct
    {
        TImage *image;
        LoginPictures::Button kind;
    } buttons[] = {{m_ui->btnSet, LoginPictures::Button::Set},
                   {m_ui->btnLogin, LoginPictures::Button::Login},
                   {m_ui->btnClose, LoginPictures::Button::Close}};
    // Each button sizes itself to its picture and draws an outline when it has none, so an empty
    // button can still be seen and grabbed.
    for (const auto &b : buttons) {
        b.image->setAutoSize(true);
        b.image->setStretch(true);
        b.image->setTransparent(true);
        b.image->setOutlineWhenEmpty(true);
        b.image->setPicture(LoginPictures::button(b.kind));
    }
    // Hidden until prepare is called with a non-zero bgflg.
    m_ui->btnClose->setVisible(false);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    m_ui->rzedit1->setFont(font);
    m_ui->rzEdit2->setFont(font);

    // Each entry holds the widget, its number (1 to 5, used by the selection, the history and the
    // drag state), the column name load reads through readColumn and the one storePosition writes
    // through column, and the press and release handlers eventFilter calls through member
    // pointers.
    m_controls = {
        {m_ui->btnSet, 1, "btn_set_LTWH", "btn_Set_LTWH", &TLoginSetForm::btnSetMouseDown,
         &TLoginSetForm::btnSetMouseUp},
        {m_ui->btnLogin, 2, "btn_Login_LTWH", "btn_Login_LTWH", &TLoginSetForm::btnLoginMouseDown,
         &TLoginSetForm::btnLoginMouseUp},
        {m_ui->btnClose, 3, "btn_Close_LTWH", "btn_Close_LTWH", &TLoginSetForm::btnCloseMouseDown,
         &TLoginSetForm::btnCloseMouseUp},
        {m_ui->rzedit1, 4, "txt_Name_LTWH", "txt_name_LTWH", &TLoginSetForm::rzedit1MouseDown,
         &TLoginSetForm::rzedit1MouseUp},
        {m_ui->rzEdit2, 5, "txt_pwd_LTWH", "txt_pwd_LTWH", &TLoginSetForm::rzEdit2MouseDown,
         &TLoginSetForm::rzEdit2MouseUp},
    };
    // The context menu opens on the release of the right button, after the
    // release's own work; nothing else opens one.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Image1 and every control are filtered, so their mouse events reach eventFilter before the
    // widgets handle them; Move and Resize events of the two boxes also reposition their labels
    // there.
    m_ui->Image1->setContextMenuPolicy(Qt::PreventContextMenu);
    m_ui->Image1->installEventFilter(this);
    for (const Control &c : qAsConst(m_controls)) {
        c.widget->setContextMenuPolicy(Qt::PreventContextMenu);
        c.widget->installEventFilter(this);
        // The keys belong to the designer: the preview boxes take no typing.
        c.widget->setFocusPolicy(Qt::NoFocus);
    }
    // The dialog itself takes focus, so arrow keys reach keyPressEvent even though every control
    // refuses focus.
    setFocusPolicy(Qt::StrongFocus);

    // The login window's own labels of the two boxes follow them, in the
    // words and language the login window shows them (its catalogue entries).
    const struct
    {
        QWidget *box;
        const char *name;
        QString text;
    } labels[] = {{m_ui->rzedit1, "lblName", QCoreApplication::translate("TLoginDialog", "Account:")},
                  {m_ui->rzEdit2, "lblPwd", QCoreApplication::translate("TLoginDialog", "Password:")}};
    // The labels ignore the mouse, so a press on one falls through to the widget beneath it;
    // m_labels maps each box to its label for placeLabels and eventFilter.
    for (const auto &l : labels) {
        auto *label = new QLabel(l.text, this);
        label->setObjectName(QLatin1String(l.name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_labels.insert(l.box, label);
    }

    // The grid lies above the background and beneath every control.
    m_grid = new TDesignGrid(this);
    // children() lists child widgets bottom to top, so stacking the grid under the first control
    // found puts it beneath all of them.
    for (QObject *child : children()) {
        if (controlOf(child)) {
            m_grid->stackUnder(static_cast<QWidget *>(child));
            break;
        }
    }
    // Loaded before createTools because the snap action and the grid size items take their checked
    // state from these settings.
    m_settings = DesignerSettings::load();
    m_grid->setStep(m_settings.gridSize);
    createTools();
    FormCreate();
    // Sizes the dialog from the controls' positions in the form; FormShow fits it again after
    // load.
    fitToContents();
}

TLoginSetForm::~TLoginSetForm() = default;

void TLoginSetForm::createTools()
{
    m_actGrid = new QAction(tr("Show grid"), this);
    m_actGrid->setObjectName(QStringLiteral("actGrid"));
    m_actGrid->setCheckable(true);
    m_actGrid->setToolTip(tr("Show the grid; while it shows, dragged controls snap to it"));
    // Grid visibility is not saved in m_settings, only toggled; setGridEnabled keeps the grid and
    // the action in step.
    connect(m_actGrid, &QAction::toggled, this, &TLoginSetForm::setGridEnabled);

    m_actSnap = new QAction(tr("Snap to grid"), this);
    m_actSnap->setObjectName(QStringLiteral("actSnap"));
    m_actSnap->setCheckable(true);
    m_actSnap->setChecked(m_settings.snapToGrid);
    connect(m_actSnap, &QAction::toggled, this, &TLoginSetForm::setSnapToGrid);

    m_actUndo = new QAction(tr("Undo"), this);
    m_actUndo->setObjectName(QStringLiteral("actUndo"));
    m_actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(m_actUndo, &QAction::triggered, this, &TLoginSetForm::undoMove);

    m_actRedo = new QAction(tr("Redo"), this);
    m_actRedo->setObjectName(QStringLiteral("actRedo"));
    m_actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(m_actRedo, &QAction::triggered, this, &TLoginSetForm::redoMove);

    m_actClose = new QAction(tr("Close the designer"), this);
    m_actClose->setObjectName(QStringLiteral("actClose"));
    connect(m_actClose, &QAction::triggered, this, &TLoginSetForm::N1Click);
    // Added to the dialog so Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z work while it has focus, without
    // opening a menu.
    addActions({m_actUndo, m_actRedo});

    // Arranging, the grid's size and snapping share one menu, in the strip and in the context menu.
    auto *arrangeMenu = new QMenu(tr("Arrange"), this);
    arrangeMenu->setObjectName(QStringLiteral("menuArrange"));
    createArrangeActions(arrangeMenu);
    arrangeMenu->addSeparator();
    arrangeMenu->addAction(m_actSnap);
    QMenu *sizes = arrangeMenu->addMenu(tr("Grid size"));
    m_gridSizes = new QActionGroup(this);
    // A stored size outside the list is merged in and sorted: a stored 12 gives 4, 5, 8, 10, 12,
    // 16, 20, 32, while a stored 10 adds nothing.
    QVector<int> offered(std::begin(GridSizes), std::end(GridSizes));
    if (!offered.contains(m_settings.gridSize))
        offered << m_settings.gridSize;
    std::sort(offered.begin(), offered.end());
    for (int size : qAsConst(offered)) {
        QAction *a = sizes->addAction(tr("%1 px").arg(size));
        a->setObjectName(QStringLiteral("actGrid%1").arg(size));
        a->setCheckable(true);
        a->setChecked(size == m_settings.gridSize);
        // The group is exclusive, so checking one size item unchecks the others.
        m_gridSizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, size] { setGridSize(size); });
    }

    // "关闭" stays the menu's first item.
    m_popup->addSeparator();
    m_popup->addActions({m_actGrid});
    m_popup->addMenu(arrangeMenu);
    m_popup->addActions({m_actUndo, m_actRedo});

    // Always on top in the top-right corner: the shaped style has no frame
    // and so no close box of its own.
    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("toolStrip"));
    m_tools->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_tools);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    const struct
    {
        QAction *action;
        QString text;
        const char *name;
    } tools[] = {{m_actGrid, tr("Grid"), "btnToolGrid"},
                 {nullptr, tr("Arrange"), "btnToolArrange"},
                 {m_actUndo, tr("Undo"), "btnToolUndo"},
                 {m_actRedo, tr("Redo"), "btnToolRedo"},
                 {m_actClose, QStringLiteral("✕"), "btnToolClose"}};
    // The entry without an action is the Arrange button, which opens arrangeMenu on press instead
    // of triggering anything.
    for (const auto &t : tools) {
        // Short captions of their own; the menu shows the actions' longer ones.
        auto *button = new QToolButton(m_tools);
        button->setObjectName(QLatin1String(t.name));
        button->setText(t.text);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        row->addWidget(button);
        QAction *action = t.action;
        if (!action) {
            button->setMenu(arrangeMenu);
            button->setPopupMode(QToolButton::InstantPopup);
            continue;
        }
        // Falls back to the action's text when it has no tool tip, so the Undo button's tip reads
        // "Undo".
        button->setToolTip(action->toolTip().isEmpty() ? action->text() : action->toolTip());
        button->setCheckable(action->isCheckable());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        // The button mirrors its action: changed fires on setEnabled and setChecked, so
        // updateHistoryActions also greys the strip's Undo and Redo buttons.
        connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
            button->setChecked(action->isChecked());
        });
    }
    // Sized now so resizeEvent can right-align the strip using its width.
    m_tools->adjustSize();

    // The status line: where the selection is, in the bottom-left corner.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setAutoFillBackground(true);
    m_status->setContentsMargins(4, 1, 4, 1);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_status->hide();
    // Sets the first enabled state of Undo and Redo, which also reaches the strip buttons through
    // the changed connections made above.
    updateHistoryActions();
}

void TLoginSetForm::createArrangeActions(QMenu *menu)
{
    const struct
    {
        Arrange how;
        QString text;
        const char *name;
    } items[] = {{Arrange::Left, tr("Align left edges"), "actAlignLeft"},
                 {Arrange::Right, tr("Align right edges"), "actAlignRight"},
                 {Arrange::Top, tr("Align top edges"), "actAlignTop"},
                 {Arrange::Bottom, tr("Align bottom edges"), "actAlignBottom"},
                 {Arrange::CentreHorizontal, tr("Align centres horizontally"), "actAlignCentreH"},
                 {Arrange::CentreVertical, tr("Align centres vertically"), "actAlignCentreV"},
                 {Arrange::DistributeH, tr("Distribute horizontally"), "actDistributeH"},
                 {Arrange::DistributeV, tr("Distribute vertically"), "actDistributeV"}};
    for (const auto &item : items) {
        // Separates the two distribute items from the six align items.
        if (item.how == Arrange::DistributeH)
            menu->addSeparator();
        QAction *a = menu->addAction(item.text);
        a->setObjectName(QLatin1String(item.name));
        const Arrange how = item.how;
        connect(a, &QAction::triggered, this, [this, how] { arrange(how); });
        // Keyed by the enum's integer value, so refreshSelection can enable each action by kind.
        m_actArrange.insert(int(how), a);
    }
}

bool TLoginSetForm::gridEnabled() const
{
    return m_grid->gridVisible();
}

void TLoginSetForm::setGridEnabled(bool on)
{
    // Called both from the action's toggled signal and directly; setChecked with the state it
    // already has emits nothing, so there is no loop.
    m_grid->setGridVisible(on);
    m_actGrid->setChecked(on);
}

void TLoginSetForm::setGridSize(int pixels)
{
    // Sizes outside the settings' limits are ignored and not saved; a valid size is saved at once,
    // and a size with no menu item leaves every item unchecked.
    if (pixels < DesignerSettings::MinGridSize || pixels > DesignerSettings::MaxGridSize)
        return;
    m_settings.gridSize = pixels;
    m_settings.save();
    m_grid->setStep(pixels);
    for (QAction *a : m_gridSizes->actions())
        a->setChecked(a->objectName() == QStringLiteral("actGrid%1").arg(pixels));
}

void TLoginSetForm::setSnapToGrid(bool on)
{
    // Saved at once, so the choice carries over to the next opening through
    // DesignerSettings::load.
    m_settings.snapToGrid = on;
    m_settings.save();
    m_actSnap->setChecked(on);
}

void TLoginSetForm::setSelection(const QVector<int> &numbers)
{
    // Unknown numbers, hidden controls and duplicates are dropped and first-seen order is kept:
    // {3, 1, 1} with the close button hidden gives {1}.
    m_selection.clear();
    for (int n : numbers) {
        const Control *c = controlNumbered(n);
        if (c && !c->widget->isHidden() && !m_selection.contains(n))
            m_selection << n;
    }
    refreshSelection();
}

QRect TLoginSetForm::selectionBounds() const
{
    // The union of the selected controls' geometries; an empty selection gives a null QRect.
    QRect box;
    for (int n : m_selection)
        box |= controlBounds(n);
    return box;
}

void TLoginSetForm::refreshSelection()
{
    QVector<QRect> frames;
    for (int n : qAsConst(m_selection))
        frames << controlBounds(n);
    // Resize handles are drawn only for a single resizable control.
    m_grid->setSelection(frames, m_selection.size() == 1 && resizable(m_selection.first()));
    const int count = m_selection.size();
    const QRect box = selectionBounds();
    for (QAction *a : qAsConst(m_actArrange)) {
        const bool distribute = a == arrangeAction(Arrange::DistributeH) || a == arrangeAction(Arrange::DistributeV);
        // Align needs two controls and distribute needs three, so with two selected only the six
        // align actions are enabled.
        a->setEnabled(count >= (distribute ? 3 : 2));
    }
    if (!count) {
        m_status->hide();
        return;
    }
    const QString where = tr("X %1  Y %2  W %3  H %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    m_status->setText(count == 1 ? where : tr("%1 controls: %2").arg(count).arg(where));
    m_status->adjustSize();
    // Two pixels in from the bottom-left corner, clamped at 0 when the dialog is shorter than the
    // label.
    m_status->move(2, qMax(0, height() - m_status->height() - 2));
    m_status->show();
    m_status->raise();
}

void TLoginSetForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The grid overlay always covers the whole dialog; the tool strip is pinned two pixels in from
    // the top-right and raised above the controls.
    m_grid->setGeometry(rect());
    m_tools->move(qMax(0, width() - m_tools->width() - 2), 2);
    m_tools->raise();
    m_status->move(2, qMax(0, height() - m_status->height() - 2));
}

// Snapshot of each selected control's bounds at the start of a drag, key nudge or resize.
// gestureStep compares against it, and moves and resizes are computed from it, so it must be taken
// before any widget moves.
void TLoginSetForm::beginGesture()
{
    m_gestureStart.clear();
    for (int n : qAsConst(m_selection))
        m_gestureStart.insert(n, controlBounds(n));
}

// One change per snapshot entry, from the recorded bounds to the current ones; unmoved controls
// are included here and filtered out by storeStep.
DesignHistory::Step TLoginSetForm::gestureStep() const
{
    DesignHistory::Step step;
    for (auto it = m_gestureStart.cbegin(); it != m_gestureStart.cend(); ++it)
        step << DesignHistory::Change{it.key(), it.value(), controlBounds(it.key())};
    return step;
}

// Writes each changed control, and the one numbered always even when unchanged. If a write throws,
// the changes already written are still pushed as a step before the exception goes on, so undo
// matches what reached the database.
void TLoginSetForm::storeStep(const DesignHistory::Step &step, int always)
{
    DesignHistory::Step stored;
    // Runs on success and on failure alike: history, actions, dialog size and selection frames
    // follow the stored positions.
    auto remember = [&] {
        m_history.push(stored);
        updateHistoryActions();
        fitToContents();
        refreshSelection();
    };
    try {
        for (const DesignHistory::Change &c : step) {
            if (c.from == c.to && c.number != always)
                continue;
            storePosition(c.number, c.to);
            stored << c;
        }
    } catch (...) {
        remember();
        throw;
    }
    remember();
}

bool TLoginSetForm::replay(const DesignHistory::Step &step, bool backwards)
{
    // The result of ErrorGuard::run decides, in undoMove and redoMove, whether the history
    // position moves.
    const bool done = ErrorGuard::run([&] {
        for (const DesignHistory::Change &c : step) {
            try {
                storePosition(c.number, backwards ? c.from : c.to);
            } catch (...) {
                // storePosition sets the geometry before writing, so on failure this control goes
                // back to where it stood before the replay; controls written earlier in the loop
                // keep their new place.
                controlNumbered(c.number)->widget->setGeometry(backwards ? c.to : c.from);
                throw;
            }
        }
    });
    fitToContents();
    QVector<int> numbers;
    for (const DesignHistory::Change &c : step)
        numbers << c.number;
    // Selects the controls the step touched, so the user sees what moved.
    setSelection(numbers);
    return done;
}

void TLoginSetForm::undoMove()
{
    // The history moves on only when every write of the replay succeeded, so a failed undo can be
    // tried again.
    if (m_history.canUndo() && replay(m_history.nextUndo(), true))
        m_history.undone();
    updateHistoryActions();
}

void TLoginSetForm::redoMove()
{
    if (m_history.canRedo() && replay(m_history.nextRedo(), false))
        m_history.redone();
    updateHistoryActions();
}

void TLoginSetForm::updateHistoryActions()
{
    m_actUndo->setEnabled(m_history.canUndo());
    m_actRedo->setEnabled(m_history.canRedo());
}

void TLoginSetForm::arrange(Arrange how)
{
    QVector<QRect> bounds;
    for (int n : qAsConst(m_selection))
        bounds << controlBounds(n);
    QVector<QRect> placed;
    switch (how) {
    case Arrange::DistributeH:
        placed = DesignArrange::distribute(bounds, Qt::Horizontal);
        break;
    case Arrange::DistributeV:
        placed = DesignArrange::distribute(bounds, Qt::Vertical);
        break;
    default:
        // Casting int(how) to DesignArrange::Align relies on the six align values of Arrange
        // having the same integers; fewer than two bounds are left as they are.
        placed = bounds.size() < 2 ? bounds : DesignArrange::align(bounds, DesignArrange::Align(int(how)));
    }
    DesignHistory::Step step;
    // placed is indexed in step with bounds and m_selection, one entry per selected control.
    for (int i = 0; i < bounds.size(); ++i)
        step << DesignHistory::Change{m_selection.at(i), bounds.at(i), placed.at(i)};
    // storeStep skips controls that did not move.
    ErrorGuard::run([&] { storeStep(step); });
}

void TLoginSetForm::keyPressEvent(QKeyEvent *event)
{
    const QPoint step = arrowStep(event);
    // Other keys, and arrows with nothing selected, go to QDialog's own handling.
    if (step.isNull() || m_selection.isEmpty()) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Held keys repeat: the selection moves with each, the store waits for the release.
    if (!m_keyMoving) {
        // The first press of a held key snapshots the start bounds; auto-repeated presses only
        // move.
        m_keyMoving = true;
        beginGesture();
    }
    for (int n : qAsConst(m_selection)) {
        QWidget *w = controlNumbered(n)->widget;
        // Nudges ignore the grid and the guides: each step is exactly 1 or 10 pixels.
        w->move(w->pos() + step);
    }
    fitToContents();
    refreshSelection();
    event->accept();
}

void TLoginSetForm::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases arrive between repeated presses and are ignored, so a whole hold
    // becomes one history step on the real release.
    if (arrowStep(event).isNull() || event->isAutoRepeat() || !m_keyMoving) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    m_keyMoving = false;
    ErrorGuard::run([&] { storeStep(gestureStep()); });
    event->accept();
}

void TLoginSetForm::FormCreate()
{
    // Every widget paints through Qt's backing store, which is double-buffered
    // already; what remains of creation is the idle drag state.
    drag.bDragCtrl = false;
}

void TLoginSetForm::prepare(int bgflg)
{
    // bgflg 0 hides the close picture and keeps Image1 opaque; any non-zero value shows it and
    // makes Image1 transparent, and only 1 also drops the frame, so 2 gives a transparent
    // background in a framed window.
    m_ui->btnClose->setVisible(bgflg != 0);
    m_ui->Image1->setTransparent(bgflg != 0);
    setWindowFlag(Qt::FramelessWindowHint, bgflg == 1);
    setWindowTitle(QStringLiteral("登录设计"));
    fitToContents();
    // Each opening is centred over the main window again, also after the window was dragged.
    setAttribute(Qt::WA_Moved, false);
}

void TLoginSetForm::fitToContents()
{
    // The dialog gets the far right and bottom edges of its visible content widgets, at least 1×1:
    // Image1 at (0,0,400,300) and a button at (380,290,40,20) give 420×310.
    int width = 1, height = 1;
    for (const QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        const QWidget *w = static_cast<const QWidget *>(child);
        if (w->isWindow() || w->isHidden() || w == m_grid || w == m_tools
            || qobject_cast<const QLabel *>(w)) // the status line and the boxes' labels
            continue;
        width = qMax(width, w->geometry().right() + 1);
        height = qMax(height, w->geometry().bottom() + 1);
    }
    resize(width, height);
}

void TLoginSetForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the application asks for re-run FormShow; a spontaneous show from the window
    // system, such as a restore from minimised, keeps the current edits.
    if (!event->spontaneous())
        FormShow();
}

void TLoginSetForm::FormShow()
{
    // The history of an earlier opening may no longer match what is stored.
    m_history.clear();
    m_keyMoving = false;
    // 0 means no control is being resized, since controls are numbered from 1.
    m_resizing = 0;
    m_banding = false;
    updateHistoryActions();
    setSelection({});
    // A load error is reported through ErrorGuard and leaves whatever was already applied; the
    // dialog still opens.
    ErrorGuard::run([&] { load(); });
    fitToContents();
    // Placed after load because a label's place depends on its box's geometry and on the picture
    // Image1 now draws.
    placeLabels();
    refreshSelection();
    setFocus();
}

void TLoginSetForm::load()
{
    m_dm->openSelect(QStringLiteral("SELECT * FROM LOGIN_INFO where id=:sid"));
    const bool hasRow = m_dm->selectHasRow();
    // Positions first: a broken picture then leaves every position applied.
    for (int number : {4, 5, 1, 2, 3}) {
        const Control *c = controlNumbered(number);
        // With no row every text is empty; a text that PositionString::parse rejects leaves the
        // control where it was.
        const QString text = hasRow ? m_dm->selectText(QString::fromLatin1(c->readColumn)) : QString();
        QRect bounds;
        if (PositionString::parse(text, &bounds))
            c->widget->setGeometry(bounds);
    }
    // A null background means no stored look, so every built-in picture stays, the buttons'
    // included.
    if (!hasRow || m_dm->selectIsNull(QStringLiteral("background")))
        return;
    const struct
    {
        const char *column;
        TImage *image;
    } pictures[] = {{"background", m_ui->Image1},
                    {"btn_Set_img", m_ui->btnSet},
                    {"btn_login_img", m_ui->btnLogin},
                    {"btn_Close_img", m_ui->btnClose}};
    for (const auto &p : pictures)
        p.image->setPicture(PictureLoader::load(m_dm->selectBlob(QString::fromLatin1(p.column))));
}

// A linear search over the five entries; null for Image1, the labels or any other object, which is
// how eventFilter and the constructor tell controls apart.
const TLoginSetForm::Control *TLoginSetForm::controlOf(const QObject *widget) const
{
    for (const Control &c : m_controls) {
        if (c.widget == widget)
            return &c;
    }
    return nullptr;
}

// Null for a number with no entry; storePosition, controlBounds and resizable check for that,
// while the other callers pass numbers taken from the selection, a gesture or a stored step.
const TLoginSetForm::Control *TLoginSetForm::controlNumbered(int number) const
{
    for (const Control &c : m_controls) {
        if (c.number == number)
            return &c;
    }
    return nullptr;
}

void TLoginSetForm::placeLabels()
{
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        LoginLook::placeLabel(it.value(), it.key()->geometry(), m_ui->Image1->drawnPicture());
}

bool TLoginSetForm::eventFilter(QObject *watched, QEvent *event)
{
    // A moved or resized box drags its label along, whether the change came from a drag, a resize,
    // load or a replay.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_labels.contains(qobject_cast<QWidget *>(watched)))
        placeLabels();
    const bool mouse = isPress(event) || event->type() == QEvent::MouseMove
                       || event->type() == QEvent::MouseButtonRelease;
    // Events other than press, move and release pass on untouched.
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    // Resize handles and the rubber band come first; when gestureEvent takes the event, the
    // ordinary handlers never see it.
    if ((watched == m_ui->Image1 || controlOf(watched)) && gestureEvent(static_cast<QWidget *>(watched), me))
        return true;
    if (watched == m_ui->Image1) {
        if (isPress(event)) {
            // A plain press on the background drops the selection and drags the window.
            setSelection({});
            Image1MouseDown(me);
        } else if (event->type() == QEvent::MouseMove)
            Image1MouseMove(me);
        else {
            Image1MouseUp();
            // A right-button release on the background ends the window drag and opens the context
            // menu.
            popupAt(me);
        }
    } else if (const Control *c = controlOf(watched)) {
        if (isPress(event)) {
            // Remembered so the release can tell a click from a drag that ended elsewhere.
            m_pressedOn = watched;
            (this->*c->down)(me);
        } else if (event->type() == QEvent::MouseMove) {
            // Moves from any control are handled alike, since FormMouseMove reads the cursor
            // position itself.
            FormMouseMove();
        } else {
            // A click needs the left button released over the same control it went down on, inside
            // its rect: pressing btnClose and releasing outside it is only a drop.
            const bool clicked = me->button() == Qt::LeftButton && m_pressedOn == watched
                                 && c->widget->rect().contains(me->pos());
            m_pressedOn = nullptr;
            // btnCloseClick runs before the release handler, which still stores the drop.
            if (clicked && c->number == 3)
                btnCloseClick();
            (this->*c->up)();
            popupAt(me);
        }
    }
    // Returning false lets the control itself still receive the event.
    return false;
}

void TLoginSetForm::mousePressEvent(QMouseEvent *event)
{
    // Presses on the dialog outside any child can start a rubber band.
    if (!gestureEvent(this, event))
        QDialog::mousePressEvent(event);
}

void TLoginSetForm::mouseMoveEvent(QMouseEvent *event)
{
    QDialog::mouseMoveEvent(event);
    // QDialog handles the move first; the drag handler runs only when no resize or rubber band
    // takes it.
    if (!gestureEvent(this, event))
        FormMouseMove();
}

void TLoginSetForm::mouseReleaseEvent(QMouseEvent *event)
{
    QDialog::mouseReleaseEvent(event);
    if (gestureEvent(this, event))
        return;
    FormMouseUp();
    popupAt(event);
}

void TLoginSetForm::popupAt(QMouseEvent *event)
{
    // Only right-button releases open the menu, at the cursor; the context menu policy is off, so
    // no other path opens it.
    if (event->button() == Qt::RightButton)
        m_popup->popup(event->globalPos());
}

void TLoginSetForm::pressOn(int number, QMouseEvent *event)
{
    m_pressIgnored = false;
    if (adds(event) && m_selection.contains(number)) {
        // Ctrl/Shift-click takes the control out; its release stores nothing.
        m_selection.removeAll(number);
        m_pressIgnored = true;
        drag.bDragCtrl = false;
        refreshSelection();
        return;
    }
    m_pressAdds = adds(event);
    // Ctrl/Shift adds the control; a plain press on a selected control keeps the group so it drags
    // together, and on an unselected one it replaces the selection.
    if (m_pressAdds)
        m_selection << number;
    else if (!m_selection.contains(number))
        m_selection = {number};
    refreshSelection();
    // Taken after the selection changes, so the snapshot covers the control just added.
    beginGesture();
    drag.bDragCtrl = true;
    drag.iDragCtrl = number;
    // The press point inside the control, in its own coordinates; FormMouseMove subtracts it so
    // the control keeps the point where it was grabbed.
    drag.iDownX = event->x();
    drag.iDownY = event->y();
}

void TLoginSetForm::btnSetMouseDown(QMouseEvent *event)
{
    pressOn(1, event);
}
void TLoginSetForm::btnLoginMouseDown(QMouseEvent *event)
{
    pressOn(2, event);
}
void TLoginSetForm::btnCloseMouseDown(QMouseEvent *event)
{
    pressOn(3, event);
}
void TLoginSetForm::rzedit1MouseDown(QMouseEvent *event)
{
    pressOn(4, event);
}
void TLoginSetForm::rzEdit2MouseDown(QMouseEvent *event)
{
    pressOn(5, event);
}

void TLoginSetForm::FormMouseMove()
{
    if (!drag.bDragCtrl)
        return;
    // The cursor position comes from the system, so the same handler serves
    // moves reported by the window and by every control.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // A drag whose control has no snapshot entry moves nothing.
    if (m_gestureStart.contains(drag.iDragCtrl)) {
        const QPoint start = m_gestureStart.value(drag.iDragCtrl).topLeft();
        // The pressed control's wanted top-left: grabbed at (5,3) with the cursor at (105,53) it
        // is (100,50), and from a start of (80,40) the delta is (20,10) before snapping.
        const QPoint to(cursor.x() - drag.iDownX, cursor.y() - drag.iDownY);
        moveSelection(snappedDelta(to - start));
    }
    repaint();
}

QPoint TLoginSetForm::snappedDelta(const QPoint &delta)
{
    // The moving group's box at the proposed place; guide targets are the background and every
    // visible control not being moved.
    QRect moving;
    for (const QRect &r : qAsConst(m_gestureStart))
        moving |= r;
    moving.translate(delta);
    QVector<QRect> targets{m_ui->Image1->geometry()};
    for (const Control &c : qAsConst(m_controls)) {
        if (!c.widget->isHidden() && !m_gestureStart.contains(c.number))
            targets << c.widget->geometry();
    }
    QPoint result = delta;
    // Alt is read from the keyboard state at each move, so pressing or releasing it mid-drag takes
    // effect at once.
    const bool free = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    if (gridEnabled() && m_settings.snapToGrid) {
        // The pressed control's corner goes to the nearest grid lines.
        const QPoint start = m_gestureStart.value(drag.iDragCtrl).topLeft();
        const QPoint corner = start + delta;
        result = QPoint(TDesignGrid::snap(corner.x(), m_settings.gridSize),
                        TDesignGrid::snap(corner.y(), m_settings.gridSize))
                 - start;
        // With grid snapping, guides are only drawn to show which edges the snapped group meets;
        // their offset is not applied.
        const DesignGuides::Result met = DesignGuides::snap(moving.translated(result - delta), targets, false, false);
        m_grid->setGuides(met.verticalLines, met.horizontalLines);
    } else if (!free) {
        const DesignGuides::Result snapped = DesignGuides::snap(moving, targets);
        // Without the grid, the guides' offset pulls the group onto nearby edges; holding Alt
        // turns this off and clears the guides.
        result += snapped.offset;
        m_grid->setGuides(snapped.verticalLines, snapped.horizontalLines);
    } else {
        m_grid->setGuides({}, {});
    }
    return result;
}

void TLoginSetForm::moveSelection(const QPoint &delta)
{
    for (auto it = m_gestureStart.cbegin(); it != m_gestureStart.cend(); ++it)
        controlNumbered(it.key())->widget->move(it.value().topLeft() + delta);
    fitToContents();
    refreshSelection();
}

void TLoginSetForm::dropControl(int number)
{
    drag.bDragCtrl = false;
    m_grid->setGuides({}, {});
    // The press took the control out of the selection, so its release stores nothing.
    if (m_pressIgnored) {
        m_pressIgnored = false;
        return;
    }
    DesignHistory::Step step = gestureStep();
    m_gestureStart.clear();
    // The released control is stored even when it did not move; a release on
    // a control that was not pressed is no move of the user's.
    bool listed = false;
    for (const DesignHistory::Change &c : qAsConst(step))
        listed = listed || c.number == number;
    // A control released without a snapshot entry is added as an unchanged change, which storeStep
    // still writes because its number is passed as always.
    if (!listed)
        step << DesignHistory::Change{number, controlBounds(number), controlBounds(number)};
    // A plain click that moved nothing picks the control out of a group.
    const bool moved = std::any_of(step.cbegin(), step.cend(),
                                   [](const DesignHistory::Change &c) { return c.from != c.to; });
    // A plain click that moved nothing within a group reduces the selection to the clicked
    // control; a Ctrl/Shift click keeps the group.
    if (!moved && !m_pressAdds)
        m_selection = {number};
    storeStep(step, number);
}

bool TLoginSetForm::resizable(int number) const
{
    // A button with a picture takes the picture's size wherever it is drawn.
    const Control *c = controlNumbered(number);
    if (!c)
        return false;
    const auto *image = qobject_cast<const TImage *>(c->widget);
    // Edit boxes, and picture buttons whose picture is null, can be resized, so btnLogin with a
    // loaded picture shows no handles.
    return !image || image->picture().isNull();
}

bool TLoginSetForm::startResize(const QPoint &at)
{
    // Handles exist only for a single resizable selected control; a press on one records the
    // handle, the press point and the start bounds.
    if (m_selection.size() != 1 || !resizable(m_selection.first()))
        return false;
    const int handle = DesignHandles::at(controlBounds(m_selection.first()), at);
    if (handle == DesignHandles::None)
        return false;
    m_resizing = m_selection.first();
    m_handle = handle;
    m_resizePress = at;
    beginGesture();
    return true;
}

bool TLoginSetForm::gestureEvent(QWidget *from, QMouseEvent *event)
{
    // Converted to dialog coordinates, in which every control geometry and handle test is made.
    const QPoint at = from == this ? event->pos() : from->mapTo(this, event->pos());
    if (isPress(event)) {
        // Right and middle presses go on to the ordinary handlers.
        if (event->button() != Qt::LeftButton)
            return false;
        if (startResize(at))
            return true;
        // The rubber band: with Ctrl/Shift on the background (a plain drag
        // there moves the window), or any drag beside it.
        if (from == this || (from == m_ui->Image1 && adds(event))) {
            m_banding = true;
            m_bandOrigin = at;
            // With Ctrl/Shift the band adds to the current selection; without them it starts from
            // nothing.
            m_bandBase = adds(event) ? m_selection : QVector<int>();
            bandTo(at);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        if (m_resizing) {
            const bool box = m_resizing == 4 || m_resizing == 5;
            // Boxes keep room for a line of text; a button without a picture stays findable.
            const QSize minimum = box ? QSize(24, 16) : QSize(8, 8);
            // Computed from the start bounds and the total pointer offset since the press, never
            // from the current size, so jitter does not add up.
            const QRect bounds = DesignHandles::resized(m_gestureStart.value(m_resizing),
                                                        DesignHandles::Handle(m_handle), at - m_resizePress, minimum);
            controlNumbered(m_resizing)->widget->setGeometry(bounds);
            fitToContents();
            refreshSelection();
            return true;
        }
        if (m_banding) {
            bandTo(at);
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    // A resize ends on release and becomes one history step.
    if (m_resizing) {
        m_resizing = 0;
        const DesignHistory::Step step = gestureStep();
        m_gestureStart.clear();
        ErrorGuard::run([&] { storeStep(step); });
        return true;
    }
    if (m_banding) {
        m_banding = false;
        m_grid->setRubberBand(QRect());
        return true;
    }
    return false;
}

void TLoginSetForm::bandTo(const QPoint &at)
{
    // The selection is rebuilt from the base on every move, so moving back shrinks it again;
    // dragging from (200,200) up-left to (50,50) gives a band from (50,50) to (200,200).
    const QRect band = QRect(m_bandOrigin, at).normalized();
    QVector<int> numbers = m_bandBase;
    for (const Control &c : qAsConst(m_controls)) {
        // A visible control is taken as soon as the band touches it even partly.
        if (!c.widget->isHidden() && band.intersects(c.widget->geometry()) && !numbers.contains(c.number))
            numbers << c.number;
    }
    m_grid->setRubberBand(band);
    setSelection(numbers);
}

void TLoginSetForm::storePosition(int number, const QRect &bounds, bool commit)
{
    const Control *c = controlNumbered(number);
    if (!c)
        return;
    // The widget moves before the write, so a failed write leaves it already moved; replay resets
    // it in that case. positionStored is emitted only after updateColumn returns.
    c->widget->setGeometry(bounds);
    m_dm->updateColumn(QStringLiteral("Update LOGIN_INFO Set %1 = :sLTWH where id=:sid").arg(QLatin1String(c->column)),
                       QStringLiteral("sLTWH"), PositionString::format(bounds), commit);
    emit positionStored(number, bounds);
}

QRect TLoginSetForm::controlBounds(int number) const
{
    const Control *c = controlNumbered(number);
    // A null QRect for a number with no control.
    return c ? c->widget->geometry() : QRect();
}

void TLoginSetForm::btnSetMouseUp()
{
    // ErrorGuard handles a failed database write inside the mouse handler, after storeStep has
    // recorded what was written.
    ErrorGuard::run([&] { dropControl(1); });
}
void TLoginSetForm::btnLoginMouseUp()
{
    ErrorGuard::run([&] { dropControl(2); });
}
void TLoginSetForm::btnCloseMouseUp()
{
    ErrorGuard::run([&] { dropControl(3); });
}
void TLoginSetForm::rzedit1MouseUp()
{
    ErrorGuard::run([&] { dropControl(4); });
}
void TLoginSetForm::rzEdit2MouseUp()
{
    ErrorGuard::run([&] { dropControl(5); });
}

void TLoginSetForm::FormMouseUp()
{
    // A release on the dialog itself ends a control drag without storing it; only the controls'
    // release handlers call dropControl.
    drag.bDragCtrl = false;
}

void TLoginSetForm::btnCloseClick()
{
    // The close picture only previews the login window's button: it does not close the designer.
    drag.bDragCtrl = false;
}

void TLoginSetForm::Image1MouseDown(QMouseEvent *event)
{
    // The press point inside Image1; because Image1 moves with the window, keeping this offset
    // under the cursor drags the window.
    drag.bDragForm = true;
    drag.iDownX = event->x();
    drag.iDownY = event->y();
}

void TLoginSetForm::Image1MouseMove(QMouseEvent *event)
{
    if (!drag.bDragForm || isMaximized())
        return;
    // Pressed at (10,10) and now at (25,12), the window moves 15 right and 2 down; maximised
    // windows stay put.
    move(x() + event->x() - drag.iDownX, y() + event->y() - drag.iDownY);
}

void TLoginSetForm::Image1MouseUp()
{
    drag.bDragForm = false;
}

void TLoginSetForm::N1Click()
{
    // Reached from the popup's first entry and from the strip's close button.
    close();
}
