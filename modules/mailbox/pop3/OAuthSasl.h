#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The client messages of the two OAuth 2.0 bearer-token mechanisms (before
// base64): XOAUTH2 as the large providers define it, and OAUTHBEARER of
// RFC 7628. Both send everything at once; any challenge that follows is an
// error report in JSON.
class OAuthSasl
{
    Q_DECLARE_TR_FUNCTIONS(OAuthSasl)
public:
    // "user=USER^Aauth=Bearer TOKEN^A^A"
    static QByteArray xoauth2(const QString &user, const QString &token);
    // "n,a=USER,^Ahost=HOST^Aport=PORT^Aauth=Bearer TOKEN^A^A"
    static QByteArray oauthBearer(const QString &user, const QString &host, int port, const QString &token);
    // OAUTHBEARER's reply to an error challenge (RFC 7628 3.2.3).
    static QByteArray errorAcknowledgement() { return QByteArray(1, '\x01'); }
    // The error challenge's "status" (and "scope" when given), for the
    // user; the challenge itself, cut short, when it is not such JSON.
    static QString describeError(const QByteArray &challenge);
};
