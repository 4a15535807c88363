#pragma once

#include "DesignHistory.h"
#include "DesignerSettings.h"

#include <QDialog>
#include <QMap>
#include <QVector>

#include <memory>

class TDM;
class TDesignGrid;
class TImage;
class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QMouseEvent;
namespace Ui {
class TLoginSetForm;
}

// The login layout designer: a preview of the login window at its real
// size. Dragging the two boxes or the three button pictures over the
// background stores the dropped controls' bounds at once (one committed
// update per control); dragging the background moves the window. Controls
// are selected by a press, Ctrl/Shift-click or a rubber band (Ctrl/Shift-
// drag on the background, or any drag beside it) and move together with
// the mouse or the arrow keys (1 pixel, 10 with Shift). A control selected
// alone has resize handles when its size counts. Drags snap to the grid
// while it shows and snapping is on, otherwise to alignment guides (Alt
// drags freely). The selection can be aligned and distributed. Every
// gesture is one step of undo and redo.
class TLoginSetForm : public QDialog
{
    Q_OBJECT
public:
    // The drag state of the single designer (1 btnSet, 2 btnLogin,
    // 3 btnClose, 4 rzedit1, 5 rzEdit2).
    struct DragState
    {
        bool bDragCtrl = false;
        int iDragCtrl = 0;
        int iDownX = 0;
        int iDownY = 0;
        bool bDragForm = false;
    };
    static const DragState &dragState();

    explicit TLoginSetForm(TDM *dm, QWidget *parent = nullptr);
    ~TLoginSetForm() override;

    Ui::TLoginSetForm *ui() const { return m_ui.get(); }
    QMenu *PopupMenu1() const { return m_popup; }

    // The opener's preparation from the stored BGFLG: shaped style when 1,
    // close picture shown and background transparent when not 0.
    void prepare(int bgflg);
    // Client area around the visible controls, from the client origin.
    void fitToContents();

    // Control 1 to 5 (as in the drag state) placed at bounds, its position
    // string stored with the statement of a drop, committed unless told
    // not to. Throws on failure.
    void storePosition(int number, const QRect &bounds, bool commit = true);
    QRect controlBounds(int number) const;

    // The selected control's number when one is selected alone (0: otherwise).
    int selectedControl() const { return m_selection.size() == 1 ? m_selection.first() : 0; }
    QVector<int> selection() const { return m_selection; }
    void setSelection(const QVector<int> &numbers);
    // The bounding box of the selection, as the status line shows it.
    QRect selectionBounds() const;
    QLabel *statusLine() const { return m_status; }
    TDesignGrid *overlay() const { return m_grid; }

    bool gridEnabled() const;
    void setGridEnabled(bool on);
    int gridSize() const { return m_settings.gridSize; }
    void setGridSize(int pixels);
    bool snapToGrid() const { return m_settings.snapToGrid; }
    void setSnapToGrid(bool on);

    enum class Arrange { Left, Right, Top, Bottom, CentreHorizontal, CentreVertical, DistributeH, DistributeV };
    // Stores the new bounds of the selection as one step (nothing for too few controls).
    void arrange(Arrange how);
    QAction *arrangeAction(Arrange how) const { return m_actArrange.value(int(how)); }

    QAction *gridAction() const { return m_actGrid; }
    QAction *snapAction() const { return m_actSnap; }
    QAction *undoAction() const { return m_actUndo; }
    QAction *redoAction() const { return m_actRedo; }
    QAction *closeAction() const { return m_actClose; }
    QWidget *toolStrip() const { return m_tools; }

signals:
    // A control's position string was written (committed or not).
    void positionStored(int number, const QRect &bounds);

public slots:
    void FormCreate();
    void FormShow();
    void btnSetMouseDown(QMouseEvent *event);
    void btnLoginMouseDown(QMouseEvent *event);
    void btnCloseMouseDown(QMouseEvent *event);
    void rzedit1MouseDown(QMouseEvent *event);
    void rzEdit2MouseDown(QMouseEvent *event);
    void FormMouseMove();
    void btnSetMouseUp();
    void btnLoginMouseUp();
    void btnCloseMouseUp();
    void rzedit1MouseUp();
    void rzEdit2MouseUp();
    void FormMouseUp();
    void btnCloseClick();
    void Image1MouseDown(QMouseEvent *event);
    void Image1MouseMove(QMouseEvent *event);
    void Image1MouseUp();
    void N1Click();
    void undoMove();
    void redoMove();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Control
    {
        QWidget *widget;
        int number;
        const char *column;     // as the update statement spells it
        const char *readColumn; // as the loading spells it
        void (TLoginSetForm::*down)(QMouseEvent *);
        void (TLoginSetForm::*up)();
    };

    const Control *controlOf(const QObject *widget) const;
    const Control *controlNumbered(int number) const;
    void pressOn(int number, QMouseEvent *event);
    void dropControl(int number);
    void load();
    void popupAt(QMouseEvent *event);
    void placeLabels();

    void createTools();
    void createArrangeActions(QMenu *menu);
    void refreshSelection();
    // The selection's bounds now, against those at the gesture's start.
    DesignHistory::Step gestureStep() const;
    void beginGesture();
    // Stores every change (and control always, even unchanged) and remembers
    // what was stored as one step; throws on the first failure.
    void storeStep(const DesignHistory::Step &step, int always = 0);
    // Undo and redo: the controls go to their bounds and are stored; on
    // failure the failed one goes back and the history stays as it was.
    bool replay(const DesignHistory::Step &step, bool backwards);
    void updateHistoryActions();
    // The pressed control's move, snapped to the grid or to the guides.
    QPoint snappedDelta(const QPoint &delta);
    void moveSelection(const QPoint &delta);

    // Gestures of the designer's own: resizing and the rubber band. True
    // when the event was one of theirs.
    bool gestureEvent(QWidget *from, QMouseEvent *event);
    bool resizable(int number) const;
    bool startResize(const QPoint &at);
    void bandTo(const QPoint &at);

    std::unique_ptr<Ui::TLoginSetForm> m_ui;
    TDM *m_dm;
    QMenu *m_popup;
    QVector<Control> m_controls;
    QObject *m_pressedOn = nullptr;

    TDesignGrid *m_grid = nullptr;
    QWidget *m_tools = nullptr;
    QLabel *m_status = nullptr;
    QMap<QWidget *, QLabel *> m_labels; // box, its label
    QAction *m_actGrid = nullptr;
    QAction *m_actSnap = nullptr;
    QActionGroup *m_gridSizes = nullptr;
    QMap<int, QAction *> m_actArrange;
    QAction *m_actUndo = nullptr;
    QAction *m_actRedo = nullptr;
    QAction *m_actClose = nullptr;
    DesignerSettings m_settings;
    DesignHistory m_history;

    QVector<int> m_selection;
    QMap<int, QRect> m_gestureStart; // the selection's bounds when the gesture began
    bool m_pressIgnored = false;     // a Ctrl/Shift-click that took a control out
    bool m_pressAdds = false;        // the last press on a control was a Ctrl/Shift-click
    bool m_keyMoving = false;
    int m_resizing = 0;
    int m_handle = -1;
    QPoint m_resizePress;
    bool m_banding = false;
    QPoint m_bandOrigin;
    QVector<int> m_bandBase;
};
