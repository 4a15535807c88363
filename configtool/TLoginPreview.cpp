/*
 * Shows a modeless preview of the login window. showLook reads the stored look from the database
 * and applies it to this dialog's own widgets. Each of the three buttons only closes the dialog.
 */
#include "TLoginPreview.h"
#include "ui_TLoginDialog.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "look/LoginLook.h"

TLoginPreview::TLoginPreview(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TLoginDialog)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("TLoginPreview"));
    for (QPushButton *button : {m_ui->btnSet, m_ui->btnLogin, m_ui->btnClose})
        connect(button, &QPushButton::clicked, this, &QDialog::close);
}

TLoginPreview::~TLoginPreview() = default;

void TLoginPreview::showLook(const QString &databaseFile, const QString &password, const QString &user)
{
    LoginLook look;
    // A failed read throws with the reader's error as its cause, so nothing is applied or shown.
    if (!look.readDatabase(databaseFile, password, user))
        throw Exception(
            ErrorText::withCause(tr("The login window cannot be previewed, because its stored look cannot be read."),
                                 look.error()));
    // The same targets as the plug-in's window: the same drawing.
    look.apply({this,
                m_ui->txtName,
                m_ui->txtPwd,
                m_ui->btnSet,
                m_ui->btnLogin,
                m_ui->btnClose,
                m_ui->lblMessage,
                {m_ui->lblTitle},
                m_ui->lblName,
                m_ui->lblPwd});
    setWindowTitle(tr("Preview of the login window"));
    // show, raise and activateWindow together bring an already open preview to the front on a
    // repeated call.
    show();
    raise();
    activateWindow();
}
