#pragma once

#include "base/TDllForm.h"

class QLabel;
class QLineEdit;

namespace moduletemplate {

// The template's form: the SDK's tool bar (its buttons shown as the rights
// list grants them), the parameters Brastel passed, and a file sent to the
// application server with UpFile and removed again with DeleteFile.
class TemplateForm : public tremlin::TDllForm
{
    Q_OBJECT
public:
    explicit TemplateForm(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chooseFile();
    void upload();
    void removeUploaded();
    void report(const QString &text);

    QLabel *m_parameters;
    QLineEdit *m_file;
    QLabel *m_result;
    QString m_uploaded; // the server's name of the last file sent
};

} // namespace moduletemplate
