#pragma once

#include "TPageForm.h"

#include <memory>

class TDM;
class TOpenDialog;
class PictureClearButton;
class QLabel;
namespace Ui {
class TicoForm;
}

// Icon page: the application icon of the main window, from an .ico file.
// The stored icon shows beside the path from the page's first showing on.
class TicoForm : public TPageForm
{
    Q_OBJECT
public:
    explicit TicoForm(TDM *dm, QWidget *parent = nullptr);
    ~TicoForm() override;

    Ui::TicoForm *ui() const { return m_ui.get(); }
    static constexpr int IconSize = 32;
    QLabel *imgIco() const { return m_imgIco; }
    PictureClearButton *clearButton() const { return m_clear; }

public slots:
    void BitBtn5Click();
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    void showIcon(const QByteArray &bytes);

    std::unique_ptr<Ui::TicoForm> m_ui;
    std::unique_ptr<TOpenDialog> m_openIco;
    TDM *m_dm;
    QLabel *m_imgIco;
    PictureClearButton *m_clear;
};
