/*
 * Lets the user edit the application server's base address and closes with OK only once
 * ServerAddress::normalise accepts the text. url() then returns the normalised form, not the typed
 * one. Cancel closes without changing m_url.
 */
#include "TServerSettingsDialog.h"

#include "ServerAddress.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TServerSettingsDialog::TServerSettingsDialog(const QString &url, QWidget *parent)
    : QDialog(parent)
    , txtUrl(new QLineEdit(url, this))
    , lblError(new QLabel(this))
{
    setObjectName(QStringLiteral("TServerSettingsDialog"));
    setWindowTitle(tr("Application server"));
    txtUrl->setObjectName(QStringLiteral("txtUrl"));
    txtUrl->setMinimumWidth(360);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblError->hide();
    auto *caption = new QLabel(tr("Address of the application server (https:// keeps the password private):"), this);
    caption->setWordWrap(true);
    caption->setBuddy(txtUrl);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TServerSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TServerSettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(txtUrl);
    layout->addWidget(lblError);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog take its layout's size hint each time, so showing the red
    // error label enlarges the window instead of squeezing the other rows.
    layout->setSizeConstraint(QLayout::SetFixedSize); // grows with the error text
}

void TServerSettingsDialog::accept()
{
    QString error;
    const QString address = ServerAddress::normalise(txtUrl->text(), &error);
    // An empty result is taken as a refusal, and error holds the reason. Returning before
    // QDialog::accept keeps the dialog open with the text selected so the user can retype it.
    if (address.isEmpty()) {
        lblError->setText(error);
        lblError->show();
        txtUrl->setFocus();
        txtUrl->selectAll();
        return;
    }
    m_url = address;
    QDialog::accept();
}
