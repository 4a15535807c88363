#include "oauth/OAuthTokenClient.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Server words in a message: one line, bounded.
QString shortened(const QString &text)
{
    QString line = text.simplified();
    if (line.size() > 300)
        line = line.left(300) + QStringLiteral("…");
    return line;
}

} // namespace

OAuthTokenClient::OAuthTokenClient(const QUrl &tokenUrl, const QString &clientId, const QString &clientSecret,
                                   QObject *parent)
    : QObject(parent)
    , m_tokenUrl(tokenUrl)
    , m_clientId(clientId)
    , m_clientSecret(clientSecret)
{
}

OAuthTokenClient::Result OAuthTokenClient::exchangeCode(const QString &code, const QString &verifier,
                                                        const QString &redirectUri, OAuthTokens *tokens, QString *error)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    form.addQueryItem(QStringLiteral("code_verifier"), verifier);
    return post(form, tokens, error);
}

OAuthTokenClient::Result OAuthTokenClient::refresh(const QString &refreshToken, OAuthTokens *tokens, QString *error)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    const Result result = post(form, tokens, error);
    if (result == Result::Ok && tokens->refreshToken.isEmpty())
        tokens->refreshToken = refreshToken;
    return result;
}

void OAuthTokenClient::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

OAuthTokenClient::Result OAuthTokenClient::post(QUrlQuery form, OAuthTokens *tokens, QString *error)
{
    form.addQueryItem(QStringLiteral("client_id"), m_clientId);
    if (!m_clientSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), m_clientSecret);
    QNetworkRequest request(m_tokenUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Form encoding: '+' and '&' inside values must be escaped, which
    // QUrlQuery leaves alone by default.
    QByteArray body;
    for (const auto &item : form.queryItems(QUrl::FullyDecoded)) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }

    m_cancelled = false;
    bool timedOut = false;
    bool tooLong = false;
    QByteArray replyBody;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply *reply = m_network.post(request, body);
    m_reply = reply;
    connect(&timer, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        replyBody += reply->read(MaxReplyBytes + 1 - replyBody.size());
        if (replyBody.size() > MaxReplyBytes) {
            tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    if (!tooLong && replyBody.size() <= MaxReplyBytes)
        replyBody += reply->read(MaxReplyBytes + 1 - replyBody.size());
    const QString host = m_tokenUrl.host();
    Result result = Result::Failed;
    if (m_cancelled) {
        *error = tr("Cancelled.");
        result = Result::Cancelled;
    } else if (timedOut) {
        *error = tr("The sign-in server %1 did not answer within %2 seconds.").arg(host).arg(TimeoutMs / 1000);
    } else if (tooLong || replyBody.size() > MaxReplyBytes) {
        *error = tr("The sign-in server %1 sent a reply longer than %2 KB.").arg(host).arg(MaxReplyBytes / 1024);
    } else {
        result = readReply(reply, replyBody, tokens, error);
    }
    reply->deleteLater();
    m_reply = nullptr;
    return result;
}

OAuthTokenClient::Result OAuthTokenClient::readReply(QNetworkReply *reply, const QByteArray &body, OAuthTokens *tokens,
                                                     QString *error)
{
    const QString host = m_tokenUrl.host();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    const QString code = json.value(QStringLiteral("error")).toString();
    if (!code.isEmpty()) {
        const QString description = json.value(QStringLiteral("error_description")).toString();
        *error = description.isEmpty()
                     ? tr("The sign-in server %1 refused: %2").arg(host, shortened(code))
                     : tr("The sign-in server %1 refused: %2 (%3)").arg(host, shortened(code), shortened(description));
        return code == QLatin1String("invalid_grant") ? Result::Refused : Result::Failed;
    }
    if (status == 0 && reply->error() != QNetworkReply::NoError) {
        *error = tr("Could not reach the sign-in server %1: %2").arg(host, reply->errorString());
        return Result::Failed;
    }
    if (status != 200) {
        *error = tr("The sign-in server %1 answered with HTTP %2 %3.")
                     .arg(host)
                     .arg(status)
                     .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return Result::Failed;
    }
    const QString accessToken = json.value(QStringLiteral("access_token")).toString();
    const QString type = json.value(QStringLiteral("token_type")).toString();
    if (accessToken.isEmpty() || type.compare(QLatin1String("bearer"), Qt::CaseInsensitive) != 0) {
        *error = tr("The sign-in server %1 sent no bearer access token.").arg(host);
        return Result::Failed;
    }
    // expires_in is a number, though some servers send it as a string.
    const QJsonValue expiresIn = json.value(QStringLiteral("expires_in"));
    const qint64 seconds = expiresIn.isString() ? expiresIn.toString().toLongLong() : qint64(expiresIn.toDouble());
    tokens->accessToken = accessToken;
    tokens->refreshToken = json.value(QStringLiteral("refresh_token")).toString();
    tokens->expiresAt = seconds > 0 ? QDateTime::currentDateTimeUtc().addSecs(seconds) : QDateTime();
    return Result::Ok;
}
