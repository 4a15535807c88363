#pragma once

#include "oauth/OAuthTokens.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

class QNetworkReply;

// One request to an OAuth 2.0 token endpoint (RFC 6749 section 4.1.3 and 6):
// the authorization code for tokens, or a refresh token for a new access
// token. Waits in a local event loop, at most TimeoutMs, for a reply of at
// most MaxReplyBytes; TLS is verified as Qt does by default and nothing
// relaxes it. Blocks the caller (window events go on); one request at a time.
class OAuthTokenClient : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        Ok,
        // The endpoint refused the grant (invalid_grant): sign in again.
        Refused,
        Failed,
        Cancelled,
    };
    static constexpr int TimeoutMs = 30000;
    static constexpr int MaxReplyBytes = 64 * 1024;

    // clientSecret: empty for public clients; Google's desktop clients have one
    // that is not secret but must be sent.
    OAuthTokenClient(const QUrl &tokenUrl, const QString &clientId, const QString &clientSecret,
                     QObject *parent = nullptr);

    Result exchangeCode(const QString &code, const QString &verifier, const QString &redirectUri, OAuthTokens *tokens,
                        QString *error);
    // A reply without a new refresh token keeps the one given.
    Result refresh(const QString &refreshToken, OAuthTokens *tokens, QString *error);

public slots:
    // Ends the current wait with Result::Cancelled.
    void cancel();

private:
    Result post(QUrlQuery form, OAuthTokens *tokens, QString *error);
    Result readReply(QNetworkReply *reply, const QByteArray &body, OAuthTokens *tokens, QString *error);

    QUrl m_tokenUrl;
    QString m_clientId;
    QString m_clientSecret;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};
