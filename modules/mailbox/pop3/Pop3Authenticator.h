#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

class Pop3Connection;

// Chooses the sign-in method of a POP3 session and runs it on the
// connection, after the greeting and CAPA: USER/PASS and APOP of RFC 1939,
// and the AUTH command of RFC 5034 with the password mechanisms of GNU SASL
// (SaslSession) or an OAuth access token (OAuthSasl). Raises Pop3AuthRefused
// when the server refuses the credentials and Exception for everything else;
// the caller closes the connection. Waits like Pop3Connection does.
//
// "auto" takes the first of oauthbearer, xoauth2 (both only with an access
// token), scram-sha-256, cram-md5, apop, plain, login, user that the server
// offers and this client supports; over an unencrypted connection it skips
// the methods that send the secret in clear (user, plain, login and the two
// OAuth ones) unless clear text is allowed. A method named explicitly is
// used as named, or fails when the server does not offer it.
class Pop3Authenticator
{
    Q_DECLARE_TR_FUNCTIONS(Pop3Authenticator)
public:
    // The longest "+ challenge" line read; longer drops the connection.
    static constexpr int MaxChallengeLength = 16384;
    // Challenges answered in one exchange (SCRAM needs two).
    static constexpr int MaxRoundTrips = 8;
    // RFC 5034: an AUTH command with its initial response fits in this.
    static constexpr int MaxAuthCommandLength = 255;

    // What the server offers, from its greeting and CAPA.
    struct Offer
    {
        QByteArrayList sasl;      // CAPA's SASL line, upper case
        QByteArray apopTimestamp; // the greeting's "<...@...>", empty when none
        bool encrypted = false;
    };
    struct Account
    {
        QString user;
        QString password;
        QString accessToken;
        QString host;
        int port = 0;
    };

    // "auto" and the methods, in the order documented for "Auth".
    static QStringList methodNames();
    // text trimmed and lower-cased is one of methodNames().
    static bool isMethodName(const QString &text);
    // Raises the error naming Auth when text is no method name.
    static void checkMethodName(const QString &text, const QString &settingsFile);
    // xoauth2 or oauthbearer: signs in with an access token, not a password.
    static bool isOAuthMethod(const QString &method);
    // The method sends the password or token readable by anyone on the path.
    static bool sendsSecretInClear(const QString &method);
    // The APOP timestamp of a greeting, empty when there is none or it is malformed.
    static QByteArray apopTimestamp(const QByteArray &greeting);
    // auto's choice, empty when nothing fits; *clearTextSkipped tells whether
    // a clear-text method was passed over because the connection is plain.
    static QString chooseAuto(const Offer &offer, const Account &account, bool allowClearText, bool *clearTextSkipped);

    Pop3Authenticator(Pop3Connection &connection, const Account &account);

    // Signs in with method (a name of methodNames()); returns the method used.
    QString signIn(const QString &method, const Offer &offer, bool allowClearText);

private:
    static bool offered(const QString &method, const Offer &offer);
    static QString offerText(const Offer &offer);
    void signInUser();
    void signInApop(const QByteArray &timestamp);
    void signInSasl(const QString &method);
    // One reply line; verb names the command in time-out messages.
    QByteArray readReply(const QByteArray &verb);
    void send(const QByteArray &line, const QByteArray &verb);
    // Sends "*", reads the server's answer and raises message.
    [[noreturn]] void abandon(const QString &message);
    [[noreturn]] void refused(const QString &method, const QByteArray &status, const QString &detail = QString());
    [[noreturn]] void unexpected(const QByteArray &line);

    Pop3Connection &m_connection;
    Account m_account;
};
