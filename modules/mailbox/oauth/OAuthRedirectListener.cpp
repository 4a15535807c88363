#include "oauth/OAuthRedirectListener.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
constexpr char RequestProperty[] = "zaskarRequest";
}

OAuthRedirectListener::OAuthRedirectListener(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &OAuthRedirectListener::accept);
}

bool OAuthRedirectListener::listen(QString *error)
{
    if (m_server.listen(QHostAddress::LocalHost, 0))
        return true;
    *error = m_server.errorString();
    return false;
}

QString OAuthRedirectListener::redirectUri() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void OAuthRedirectListener::setPageText(const QString &title, const QString &text)
{
    m_title = title;
    m_text = text;
}

void OAuthRedirectListener::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // A connection that sends nothing (a browser's speculative one) is dropped.
        QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void OAuthRedirectListener::read(QTcpSocket *socket)
{
    QByteArray request = socket->property(RequestProperty).toByteArray();
    request += socket->read(MaxRequestBytes + 1 - request.size());
    if (request.size() > MaxRequestBytes) {
        answer(socket, "431 Request Header Fields Too Large", QByteArray());
        return;
    }
    socket->setProperty(RequestProperty, request);
    if (!request.contains("\r\n\r\n") && !request.contains("\n\n"))
        return;
    // "GET /?code=...&state=... HTTP/1.1"
    const QList<QByteArray> words = request.left(request.indexOf('\n')).trimmed().split(' ');
    const QUrl target = words.size() == 3 ? QUrl::fromEncoded(words[1]) : QUrl();
    // Only the provider's redirect carries a state: anything else (a
    // browser's own request for the page, a stray local client) must not end
    // the sign-in.
    if (words.size() != 3 || words[0] != "GET" || target.path() != QLatin1String("/")
        || !QUrlQuery(target).hasQueryItem(QStringLiteral("state"))) {
        answer(socket, "404 Not Found", QByteArray());
        return;
    }
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body><h1>%1</h1><p>%2</p></body></html>")
                             .arg(m_title.toHtmlEscaped(), m_text.toHtmlEscaped());
    answer(socket, "200 OK", html.toUtf8());
    if (m_done)
        return;
    m_done = true;
    m_server.close();
    // Queued: a receiver may wait in an event loop, which must not delete
    // this socket under its own readyRead.
    const QUrlQuery query(target);
    QMetaObject::invokeMethod(
        this, [this, query] { emit redirected(query); }, Qt::QueuedConnection);
}

void OAuthRedirectListener::answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &html)
{
    socket->write("HTTP/1.1 " + status
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(html.size())
                  + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + html);
    socket->disconnectFromHost();
}
