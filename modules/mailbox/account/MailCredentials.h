#pragma once

#include "oauth/OAuthTokens.h"

#include <QCoreApplication>
#include <QString>

class MailSettings;
class Pop3Client;
class QWidget;

// What a Pop3Client needs to sign in for the given settings, and the sign-in
// itself. A password comes from ServerPassword when that is set, else from
// the keyring, else from the user (asked once, kept for the session in
// memory). An OAuth access token comes from this session, else is renewed
// with the refresh token in the keyring, else from a sign-in in the browser;
// refresh tokens go to the keyring, or stay in memory when there is none.
// Everything here may show a window over parent and waits in local event
// loops: call it from the UI thread, never from a worker.
class MailCredentials
{
    Q_DECLARE_TR_FUNCTIONS(MailCredentials)
public:
    // An access token expiring within this many seconds is renewed first.
    static constexpr int RenewBeforeSeconds = 60;

    // OAuthProvider is set, or Auth names xoauth2 or oauthbearer.
    static bool usesOAuth(const MailSettings &s);
    // Sets the user and the password or access token (and for OAuth the
    // method) on client, then client->connectToServer(). When the server
    // refuses an access token, renews it and tries once more. Raises
    // Exception with the cause, Pop3Cancelled when the user cancels.
    static void connect(const MailSettings &s, Pop3Client *client, QWidget *parent);

    // The password for s (see above); raises Pop3Cancelled when the user
    // cancels the question.
    static QString password(const MailSettings &s, QWidget *parent);
    // A valid access token for s; forceRenew skips the one this session has.
    static QString accessToken(const MailSettings &s, QWidget *parent, bool forceRenew = false);

    // Keeps a password for this session only (no keyring, or the user chose so).
    static void rememberForSession(const MailSettings &s, const QString &password);
    // Keeps the tokens of a sign-in: the access token for this session, the
    // refresh token in the keyring (in memory when there is none). False
    // with the keyring's message when it refused (the tokens are then kept
    // in memory for the session).
    static bool keepTokens(const MailSettings &s, const OAuthTokens &tokens, QString *error);
    // Forgets what this session keeps in memory (and that the missing
    // keyring was already reported).
    static void forgetSession();

private:
    static void noticeKeyring(const QString &message, QWidget *parent);
};
