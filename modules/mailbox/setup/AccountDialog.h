#pragma once

#include "pop3/MailSettings.h"
#include "settings/IniFile.h"

#include <QDialog>

class Pop3Client;
class QAbstractButton;

namespace Ui {
class AccountDialog;
}

namespace zaskar {

// The account dialog of the "Setup" action: the POP3 server, security,
// sign-in method and user, a password for the keyring or a sign-in at
// Microsoft or Google, and a test of the connection with these values.
// OK writes the user's own Mail.ini (only the keys shown here; comments and
// other keys stay) and never a password or token: those go to the keyring,
// or for this session only when there is none.
//
// "Test connection" waits for the server in a local event loop: the dialog
// paints and its buttons work meanwhile. A second test, OK and the sign-in
// wait until it ends; Cancel, Esc and closing the window end the test
// first and close the dialog after it.
class AccountDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows the settings of `ini` and writes them there: the mailbox's own
    // is MailSettings::defaultFile().
    explicit AccountDialog(const TIniFile &ini, QWidget *parent = nullptr);
    ~AccountDialog() override;

    // The settings as the fields give them, checked: false and a message
    // naming the field when one is wrong.
    bool collect(MailSettings *settings, QString *error) const;
    bool testing() const { return m_testing; }
    // The text shown under "Test connection" (success or the error).
    QString resultText() const;

public slots:
    void accept() override;
    void reject() override;
    void testConnection();
    void cancelTest();
    // Stores the file's ServerPassword in the keyring, then empties it in the
    // user's Mail.ini (only after the keyring took it).
    void movePassword();
    // "microsoft" or "google": the preset's server, then the browser.
    void signIn(const QString &provider);

private:
    void fill();
    void securityChanged();
    void updateNotes();
    void showResult(const QString &text, bool ok);
    void probeKeyring();
    bool storePassword(const MailSettings &s, QString *error);
    void carryPassword(const MailSettings &s);
    void setTesting(bool on);
    bool save(QString *error);

    Ui::AccountDialog *m_ui;
    TIniFile m_ini;
    MailSettings m_loaded;
    // The provider and application id of a sign-in in this dialog (or the
    // file's), written on OK.
    QString m_oauthProvider;
    QString m_oauthClientId;
    QString m_oauthClientSecret;
    bool m_stopRequested = false;
    QString m_previousSecurity;
    Pop3Client *m_client = nullptr;
    bool m_testing = false;
    bool m_closeAfterTest = false;
};

} // namespace zaskar
