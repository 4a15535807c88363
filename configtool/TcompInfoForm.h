#pragma once

#include "TPageForm.h"

#include <memory>

class TDM;
class QLineEdit;
namespace Ui {
class TcompInfoForm;
}

// Company page: application name and publisher line of the main window.
// The boxes show the stored values when the page is first shown.
class TcompInfoForm : public TPageForm
{
    Q_OBJECT
public:
    explicit TcompInfoForm(TDM *dm, QWidget *parent = nullptr);
    ~TcompInfoForm() override;

    Ui::TcompInfoForm *ui() const { return m_ui.get(); }

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void FormShow() override;

private:
    void apply(QLineEdit *box, const char *statement, const char *param);

    std::unique_ptr<Ui::TcompInfoForm> m_ui;
    TDM *m_dm;
};
