#pragma once

#include <QDialog>
#include <QVector>

#include <memory>

class TDM;
class TDesignGrid;
class TImage;
class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
namespace Ui {
class TLoginSetForm;
}

// The login layout designer: a preview of the login window at its real
// size. Dragging the two boxes or the three button pictures over the
// background stores the dropped control's bounds at once (one committed
// update per release); dragging the background moves the window. The last
// pressed control is selected: the arrow keys move it by 1 pixel (10 with
// Shift) and its release stores it. Drags snap to the grid while it shows.
// Every stored move can be undone and redone, each step one committed
// update. A tool strip in the top-right corner offers the grid, undo, redo
// and closing; the context menu offers the same.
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
    // string stored with the statement of a drop. Throws on failure.
    void storePosition(int number, const QRect &bounds);
    QRect controlBounds(int number) const;

    // The selected control's number (0: none).
    int selectedControl() const { return m_selected; }
    bool gridEnabled() const;
    void setGridEnabled(bool on);
    QAction *gridAction() const { return m_actGrid; }
    QAction *undoAction() const { return m_actUndo; }
    QAction *redoAction() const { return m_actRedo; }
    QAction *closeAction() const { return m_actClose; }
    QWidget *toolStrip() const { return m_tools; }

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

    struct Move
    {
        int number;
        QRect from;
        QRect to;
    };
    void createTools();
    void select(int number);
    // Stores a move made by the user and remembers it for undo.
    void commitMove(int number, const QRect &from);
    // Undo and redo: the control goes to bounds and is stored; on failure
    // it goes back and the history stays as it was.
    bool replay(const Move &move, bool backwards);
    void updateHistoryActions();

    std::unique_ptr<Ui::TLoginSetForm> m_ui;
    TDM *m_dm;
    QMenu *m_popup;
    QVector<Control> m_controls;
    QObject *m_pressedOn = nullptr;

    TDesignGrid *m_grid = nullptr;
    QWidget *m_tools = nullptr;
    QAction *m_actGrid = nullptr;
    QAction *m_actUndo = nullptr;
    QAction *m_actRedo = nullptr;
    QAction *m_actClose = nullptr;
    int m_selected = 0;
    QRect m_pressBounds; // the pressed control's bounds at the press
    bool m_keyMoving = false;
    QRect m_keyStart; // the selected control's bounds at the first arrow key
    QVector<Move> m_undo;
    QVector<Move> m_redo;
};
