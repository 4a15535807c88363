#pragma once

#include "TPageForm.h"

#include <QVector>

#include <memory>

class TDM;
class TLoginSetForm;
class TLoginPreview;
class TOpenDialog;
class PictureClearButton;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class TLoginForm;
}

// Login screen page: the background, style and button pictures of the
// login window (row 1 of LOGIN_INFO). The background waits for "应用"
// ("未应用" shows beside its path meanwhile); the rest commits when chosen.
// "设计" opens the layout designer. The number boxes show the stored
// positions; a typed row waits, like the background, for "应用", which
// stores its position string and commits.
class TLoginForm : public TPageForm
{
    Q_OBJECT
public:
    explicit TLoginForm(TDM *dm, QWidget *parent = nullptr);
    ~TLoginForm() override;

    // The designer "设计" opens; it is created after the pages.
    void setDesigner(TLoginSetForm *designer);

    Ui::TLoginForm *ui() const { return m_ui.get(); }
    QPushButton *previewButton() const { return m_previewButton; }
    TLoginPreview *preview() const { return m_preview; }
    QLabel *pendingLabel() const { return m_pending; }
    // A number box was typed into and "应用" has not stored it yet.
    bool hasTypedPositions() const;
    bool hasUnappliedChanges() const override { return hasTypedPositions(); }
    void writeUnappliedChanges() override;
    void dropUnappliedChanges() override;
    // "清除" of the background and of the settings, login and close pictures.
    QVector<PictureClearButton *> clearButtons() const { return m_clearButtons; }

public slots:
    void BitBtn4Click();
    void BitBtn5Click();
    void rdBtnStdClick();
    void rdbtnShaClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn6Click();
    // "预览": the login window as the login plug-in draws it from the stored row.
    void btnPreviewClick();

protected:
    void FormShow() override;

private:
    struct PositionRow
    {
        const char *column;
        QVector<QLineEdit *> boxes; // Left, Top (, Width, Height)
        int control;                // the designer's number of the control
        QSize size;                 // stored size, for the rows without size boxes
        bool edited = false;
    };
    struct PictureRow
    {
        const char *column;
        bool background; // waits for "应用", shows its path
    };

    void choosePicture(const PictureRow &row);
    void writeStyle(int flag);
    // Reads the position columns of the open select into the boxes.
    void showPositions(bool keepEdited = false);
    // The typed bounds of a row; throws when a box is not a whole number.
    QRect typedBounds(const PositionRow &row) const;
    // Control 1 to 5 was stored at bounds: its boxes show them.
    void showStored(int control, const QRect &bounds);
    void updatePending();
    void addClearButton(QPushButton *browse, const char *column);

    std::unique_ptr<Ui::TLoginForm> m_ui;
    std::unique_ptr<TOpenDialog> m_openBmp;
    TDM *m_dm;
    TLoginSetForm *m_designer = nullptr;
    QVector<PositionRow> m_positions;
    QVector<PictureClearButton *> m_clearButtons;
    QLabel *m_pending = nullptr;
    QPushButton *m_previewButton = nullptr;
    TLoginPreview *m_preview = nullptr;
};
