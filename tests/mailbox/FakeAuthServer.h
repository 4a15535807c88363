#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

class QTcpSocket;

// A small OAuth 2.0 authorization server on 127.0.0.1, port 0, in the
// caller's thread (it answers while the code under test waits in its event
// loop). GET /authorize redirects to the redirect_uri with a code and the
// state; POST /token trades a code (checking the PKCE verifier against the
// S256 challenge) or a refresh token for tokens; POST /introspect answers a
// mail server's question about an access token (RFC 7662).
class FakeAuthServer : public QObject
{
    Q_OBJECT
public:
    enum class Authorize {
        Grant,
        // Redirects with a state other than the one asked for.
        WrongState,
        // Redirects with error=access_denied.
        Deny,
        // Keeps a challenge other than the client's, so the verifier fails.
        WrongChallenge,
    };

    FakeAuthServer();
    quint16 start();
    QUrl url(const QString &path) const;

    Authorize authorize = Authorize::Grant;
    // Seconds the access tokens live (expires_in).
    int expiresIn = 3600;
    // The account the tokens belong to (introspection's "username").
    QString user = QStringLiteral("joe@example.test");
    // When set, /token answers with this status and body instead.
    int tokenStatus = 0;
    QByteArray tokenBody;

    // What the client sent: the last authorize query, each token grant_type
    // in order, the introspected tokens.
    QUrlQuery lastAuthorize;
    QStringList grants;
    QStringList introspected;

    bool isValidAccessToken(const QString &token) const { return m_accessTokens.contains(token); }
    void revokeRefreshTokens() { m_refreshTokens.clear(); }
    void revokeAccessTokens() { m_accessTokens.clear(); }

private:
    void read(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const QByteArray &method, const QUrl &target, const QByteArray &body);
    QByteArray token(const QUrlQuery &form, int *status);
    QByteArray issue();

    QTcpServer m_server;
    QHash<QString, QString> m_challenges; // code -> challenge
    QHash<QString, QString> m_redirects;  // code -> redirect_uri
    QSet<QString> m_accessTokens;
    QSet<QString> m_refreshTokens;
    int m_serial = 0;
};
