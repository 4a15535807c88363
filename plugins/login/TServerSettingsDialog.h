#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The login window's "设置": the application server's base address. OK
// accepts only an address the shell can use and keeps the dialog open with
// the reason otherwise; the caller writes the accepted url().
class TServerSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TServerSettingsDialog(const QString &url, QWidget *parent = nullptr);

    // The checked address, valid after the dialog was accepted.
    const QString &url() const { return m_url; }

public slots:
    void accept() override;

private:
    QLineEdit *txtUrl;
    QLabel *lblError;
    QString m_url;
};
