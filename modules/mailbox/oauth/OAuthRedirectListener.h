#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrlQuery>

class QTcpSocket;

// The loopback end of an OAuth 2.0 redirect (RFC 8252 section 7.3): listens
// on 127.0.0.1 on a free port, reads the one request the browser sends to
// redirectUri() and answers it with a small page. Requests are bounded in
// size and time; anything but a GET of the redirect path gets 404.
class OAuthRedirectListener : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRequestBytes = 16 * 1024;
    static constexpr int RequestTimeoutMs = 10000;

    explicit OAuthRedirectListener(QObject *parent = nullptr);

    bool listen(QString *error);
    // http://127.0.0.1:<port>/
    QString redirectUri() const;
    // The page the browser shows after the redirect (plain text, escaped).
    void setPageText(const QString &title, const QString &text);

signals:
    // The query of the redirect (code and state, or error and
    // error_description). Emitted once.
    void redirected(const QUrlQuery &query);

private:
    void accept();
    void read(QTcpSocket *socket);
    static void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &html);

    QTcpServer m_server;
    QString m_title;
    QString m_text;
    bool m_done = false;
};
