#include "FakeAuthServer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace {

QByteArray errorJson(const char *code, const char *description)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), QLatin1String(code)},
                                     {QStringLiteral("error_description"), QLatin1String(description)}})
        .toJson(QJsonDocument::Compact);
}

// application/x-www-form-urlencoded: '+' is a space.
QUrlQuery formOf(QByteArray body)
{
    body.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(body));
}

QString value(const QUrlQuery &q, const char *key)
{
    return q.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

} // namespace

FakeAuthServer::FakeAuthServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

quint16 FakeAuthServer::start()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    return m_server.serverPort();
}

QUrl FakeAuthServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FakeAuthServer::read(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = request.left(end);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (request.size() < end + 4 + length)
        return;
    const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
    handle(socket, words.value(0), QUrl::fromEncoded(words.value(1)), request.mid(end + 4, length));
}

void FakeAuthServer::handle(QTcpSocket *socket, const QByteArray &method, const QUrl &target, const QByteArray &body)
{
    int status = 200;
    QByteArray reply;
    QByteArray extraHeaders = "Content-Type: application/json\r\n";
    const QString path = target.path();
    if (method == "GET" && path == QLatin1String("/authorize")) {
        const QUrlQuery q(target);
        lastAuthorize = q;
        const QString code = QStringLiteral("code-%1").arg(++m_serial);
        m_challenges.insert(code, authorize == Authorize::WrongChallenge ? QStringLiteral("not-the-challenge")
                                                                         : value(q, "code_challenge"));
        m_redirects.insert(code, value(q, "redirect_uri"));
        QUrl back(value(q, "redirect_uri"));
        QUrlQuery answer;
        if (authorize == Authorize::Deny) {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
            answer.addQueryItem(QStringLiteral("error_description"), QStringLiteral("The user said no"));
        } else {
            answer.addQueryItem(QStringLiteral("code"), code);
        }
        answer.addQueryItem(QStringLiteral("state"),
                            authorize == Authorize::WrongState ? QStringLiteral("forged") : value(q, "state"));
        back.setQuery(answer);
        status = 302;
        extraHeaders = "Location: " + back.toEncoded() + "\r\n";
    } else if (method == "POST" && path == QLatin1String("/token")) {
        reply = token(formOf(body), &status);
    } else if (method == "POST" && path == QLatin1String("/introspect")) {
        const QString accessToken = value(formOf(body), "token");
        introspected << accessToken;
        QJsonObject o{{QStringLiteral("active"), m_accessTokens.contains(accessToken)}};
        if (m_accessTokens.contains(accessToken))
            o.insert(QStringLiteral("username"), user);
        reply = QJsonDocument(o).toJson(QJsonDocument::Compact);
    } else {
        status = 404;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\n" + extraHeaders
                  + "Content-Length: " + QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
    socket->disconnectFromHost();
}

QByteArray FakeAuthServer::token(const QUrlQuery &form, int *status)
{
    const QString grant = value(form, "grant_type");
    grants << grant;
    if (tokenStatus != 0) {
        *status = tokenStatus;
        return tokenBody;
    }
    *status = 400;
    if (grant == QLatin1String("authorization_code")) {
        const QString code = value(form, "code");
        if (!m_challenges.contains(code) || m_redirects.value(code) != value(form, "redirect_uri"))
            return errorJson("invalid_grant", "Unknown code or redirect_uri");
        const QByteArray verifier = value(form, "code_verifier").toLatin1();
        const QString challenge = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (verifier.size() < 43 || m_challenges.take(code) != challenge)
            return errorJson("invalid_grant", "PKCE verification failed");
    } else if (grant == QLatin1String("refresh_token")) {
        if (!m_refreshTokens.contains(value(form, "refresh_token")))
            return errorJson("invalid_grant", "The refresh token has expired");
    } else {
        return errorJson("unsupported_grant_type", "No such grant");
    }
    *status = 200;
    return issue();
}

QByteArray FakeAuthServer::issue()
{
    const QString access = QStringLiteral("access-%1").arg(++m_serial);
    const QString refresh = QStringLiteral("refresh-%1").arg(++m_serial);
    m_accessTokens.insert(access);
    m_refreshTokens.insert(refresh);
    return QJsonDocument(QJsonObject{{QStringLiteral("access_token"), access},
                                     {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                     {QStringLiteral("expires_in"), expiresIn},
                                     {QStringLiteral("refresh_token"), refresh}})
        .toJson(QJsonDocument::Compact);
}
