#pragma once

#include "SignInRecord.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <atomic>
#include <memory>

class LoginLook;
class TSoapConnection;
namespace Ui {
class TLoginDialog;
}

// The sign-in window of the login plug-in: user name and password, checked
// against the application server. A refusal or an unreachable server is
// shown in the window, whole (the window grows), and the user may try again;
// closing it declines. "设置" changes the server's address in Config.ini of
// programDir (default: the running program's directory). A plain "http://"
// address off this machine is warned about. The window keeps painting while
// it waits for the server, and closing it then cancels the sign-in.
class TLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginDialog(TSoapConnection *connection, QWidget *parent = nullptr,
                          const QString &programDir = QString());
    ~TLoginDialog() override;

    // Valid after the dialog was accepted.
    const SignInRecord &record() const { return m_record; }
    QString message() const { return m_message; }
    QString warning() const { return m_warning; }
    void showMessage(const QString &text);

    // Draws the window from the stored login look (the constructor does so
    // when LOGIN_INFO can be read).
    void applyLook(const LoginLook &look);

    // True while a sign-in waits for the server.
    bool signingIn() const { return m_signingIn; }

public slots:
    void btnLoginClick();
    void btnCloseClick();
    void btnSetClick();
    // While a sign-in waits, closing (the close button, Esc, the window's
    // close, a termination signal) cancels it; the window closes once the
    // request has ended, within a fraction of a second.
    void reject() override;

private:
    // Signs in on another thread while this one keeps the window painting.
    SignInRecord signInWaiting(const QString &user, const QString &password);
    // The design without messages: what layoutMessages() starts from.
    void captureLayout();
    void layoutMessages();
    void updateWarning();

    std::unique_ptr<Ui::TLoginDialog> ui;
    TSoapConnection *m_connection;
    QString m_programDir;
    SignInRecord m_record;
    QString m_message;
    QString m_warning;
    bool m_signingIn = false;
    bool m_closeWhenDone = false;
    std::atomic<bool> m_cancel{false};

    QSize m_baseSize;
    QRect m_band;                            // where the message lies in the design
    QList<QPair<QWidget *, QPoint>> m_below; // widgets under the band, at their designed places
    QRegion m_baseMask;
};
