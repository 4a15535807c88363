#include "pop3/Pop3Connection.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "pop3/Pop3Cancelled.h"
#include "soap/TlsTrust.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>

namespace {

// Qt reads ahead of us while a wait runs; this keeps a flooding server from
// filling memory before the reply's own bound is checked.
constexpr qint64 SocketReadBuffer = qint64(4) * 1024 * 1024;

} // namespace

Pop3Connection::Pop3Connection() = default;

bool Pop3Connection::parseSecurity(const QString &text, Security *security)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("none") || t.isEmpty())
        *security = Security::None;
    else if (t == QLatin1String("ssl"))
        *security = Security::Ssl;
    else if (t == QLatin1String("starttls"))
        *security = Security::StartTls;
    else
        return false;
    return true;
}

Pop3Connection::~Pop3Connection()
{
    close();
}

QString Pop3Connection::serverName() const
{
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

bool Pop3Connection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool Pop3Connection::isEncrypted() const
{
    return m_socket && m_socket->isEncrypted();
}

bool Pop3Connection::hasBufferedData() const
{
    return m_bufferPos < m_buffer.size() || (m_socket && m_socket->bytesAvailable() > 0);
}

void Pop3Connection::close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    m_buffer.clear();
    m_bufferPos = 0;
}

void Pop3Connection::cancel()
{
    m_cancelled = true;
    wake();
}

void Pop3Connection::wake()
{
    if (m_loop)
        m_loop->quit();
}

void Pop3Connection::open(const QString &host, int port, Security security, const QString &caFile)
{
    close();
    m_host = host;
    m_port = port;
    m_caFile = caFile;
    m_cancelled = false;
    m_sslErrors.clear();
    m_peerCertificate = QSslCertificate();

    m_socket = std::make_unique<QSslSocket>();
    m_socket->setReadBufferSize(SocketReadBuffer);
    if (security != Security::None)
        m_socket->setSslConfiguration(TlsTrust::clientConfiguration(caFile));
    QSslSocket *socket = m_socket.get();
    auto wakeUp = [this] { wake(); };
    QObject::connect(socket, &QSslSocket::connected, socket, wakeUp);
    QObject::connect(socket, &QSslSocket::encrypted, socket, wakeUp);
    QObject::connect(socket, &QSslSocket::readyRead, socket, wakeUp);
    QObject::connect(socket, &QSslSocket::bytesWritten, socket, wakeUp);
    QObject::connect(socket, &QSslSocket::disconnected, socket, wakeUp);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, wakeUp);
    // Never ignored: the handshake fails, and the reason is kept for the user.
    QObject::connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
                     [this, socket](const QList<QSslError> &errors) {
                         m_sslErrors = errors;
                         m_peerCertificate = socket->peerCertificate();
                         wake();
                     });

    if (security == Security::Ssl) {
        m_socket->connectToHostEncrypted(host, quint16(port));
        waitFor(Wait::Connected, ConnectTimeoutMs, QByteArray());
        waitFor(Wait::Encrypted, m_readTimeoutS * 1000, QByteArray());
    } else {
        m_socket->connectToHost(host, quint16(port));
        waitFor(Wait::Connected, ConnectTimeoutMs, QByteArray());
    }
}

void Pop3Connection::startTls()
{
    m_socket->startClientEncryption();
    waitFor(Wait::Encrypted, m_readTimeoutS * 1000, QByteArray());
}

bool Pop3Connection::reached(Wait what) const
{
    switch (what) {
    case Wait::Connected:
        return m_socket->state() == QAbstractSocket::ConnectedState;
    case Wait::Encrypted:
        return m_socket->isEncrypted();
    case Wait::Data:
        return m_socket->bytesAvailable() > 0;
    case Wait::Written:
        return m_socket->bytesToWrite() == 0;
    }
    return false;
}

void Pop3Connection::waitFor(Wait what, int timeoutMs, const QByteArray &command)
{
    if (!m_socket)
        throw Exception(tr("Not connected to the POP3 server."));
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse one may end early, before the reply's limit
    QObject::connect(&timer, &QTimer::timeout, [this] { wake(); });
    if (timeoutMs > 0)
        timer.start(timeoutMs);
    QEventLoop loop;
    bool timedOut = false;
    while (!reached(what) && !m_cancelled) {
        if (timeoutMs > 0 && !timer.isActive()) {
            timedOut = true;
            break;
        }
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            break;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    if (m_cancelled) {
        close();
        throw Pop3Cancelled(
            tr("Cancelled; the connection to the POP3 server %1 was closed without QUIT.").arg(serverName()));
    }
    if (reached(what))
        return;

    // A data wait may be shortened by the reply's limit; the silence allowed is the time-out.
    const int seconds = what == Wait::Data ? m_readTimeoutS : timeoutMs / 1000;
    if (what == Wait::Connected) {
        const QString reason = timedOut ? tr("no answer within %1 s").arg(seconds) : m_socket->errorString();
        close();
        throw Exception(ErrorText::withCause(
            tr("Cannot connect to the POP3 server %1. Check ServerName and ServerPort in section [Pop3] of %2 "
               "and that the server is running, then check mail again.")
                .arg(serverName(), settingsFile()),
            reason));
    }
    if (what == Wait::Encrypted) {
        if (timedOut)
            fail(tr("The secure connection to the POP3 server %1 was not set up within %2 s. "
                    "Check that Security in section [Pop3] of %3 matches the server's port.")
                     .arg(serverName())
                     .arg(seconds)
                     .arg(settingsFile()));
        if (!m_sslErrors.isEmpty())
            fail(ErrorText::withCause(tr("The POP3 server %1 cannot be trusted, so the mailbox did not log in. "
                                         "If you trust this certificate, put it or its issuer into the file "
                                         "named by CAFile in section [Pop3] of %2.")
                                          .arg(serverName(), settingsFile()),
                                      TlsTrust::describeFailure(m_sslErrors, m_peerCertificate)));
        fail(ErrorText::withCause(tr("The secure connection to the POP3 server %1 failed. "
                                     "Check that Security in section [Pop3] of %2 matches the server's port.")
                                      .arg(serverName(), settingsFile()),
                                  m_socket->errorString()));
    }
    // A wait cut short by the reply's limit; a (nearly) full one is silence.
    if (timedOut && what == Wait::Data && m_replyWaitShortened && replyTooSlow())
        failSlow(command);
    if (timedOut) {
        const QString waitingFor = command.isEmpty() ? tr("the greeting")
                                                     : tr("the reply to %1").arg(QString::fromLatin1(command));
        fail(tr("The POP3 server %1 did not answer within %2 s (waiting for %3). "
                "The connection was closed without QUIT; try again later or raise ReadTimeout in section [Pop3] "
                "of %4.")
                 .arg(serverName())
                 .arg(seconds)
                 .arg(waitingFor, settingsFile()));
    }
    failLost();
}

QString Pop3Connection::settingsFile() const
{
    return m_settingsFile.isEmpty() ? QStringLiteral("Mail.ini") : m_settingsFile;
}

void Pop3Connection::startReply()
{
    m_replyClock.start();
    m_replyBytes = 0;
}

bool Pop3Connection::replyTooSlow() const
{
    if (m_readTimeoutS == 0 || !m_replyClock.isValid())
        return false;
    const qint64 elapsedMs = m_replyClock.elapsed();
    return elapsedMs >= qint64(m_readTimeoutS) * 1000 && m_replyBytes * 1000 < MinReplyBytesPerS * elapsedMs;
}

int Pop3Connection::replyWaitMs(const QByteArray &command)
{
    m_replyWaitShortened = false;
    const qint64 silenceMs = qint64(m_readTimeoutS) * 1000;
    if (m_readTimeoutS == 0 || !m_replyClock.isValid())
        return int(silenceMs);
    if (replyTooSlow())
        failSlow(command);
    // With no further byte, the reply turns too slow at this point.
    const qint64 limitMs = qMax(silenceMs, m_replyBytes * 1000 / MinReplyBytesPerS + 1);
    const qint64 waitMs = qBound(qint64(1), limitMs - m_replyClock.elapsed(), silenceMs);
    // Nearly a whole read time-out without a byte reads as silence.
    m_replyWaitShortened = waitMs < silenceMs * 9 / 10;
    return int(waitMs);
}

void Pop3Connection::failSlow(const QByteArray &command)
{
    fail(tr("The POP3 server %1 was too slow with the reply to %2: it had not finished after %3 s and less "
            "than 1 KB a second arrived. The connection was closed without QUIT; try again later or raise "
            "ReadTimeout in section [Pop3] of %4.")
             .arg(serverName(), command.isEmpty() ? tr("the greeting") : QString::fromLatin1(command))
             .arg(m_replyClock.elapsed() / 1000)
             .arg(settingsFile()));
}

void Pop3Connection::fail(const QString &message)
{
    close();
    throw Exception(message);
}

void Pop3Connection::failLost()
{
    fail(tr("Connection to the POP3 server %1 lost: %2").arg(serverName(), m_socket->errorString()));
}

void Pop3Connection::send(const QByteArray &data, const QByteArray &command)
{
    if (!isOpen())
        throw Exception(tr("Not connected to the POP3 server."));
    if (m_socket->write(data) != data.size())
        failLost();
    // Straight to the socket; wait only when it cannot take it all at once.
    m_socket->flush();
    if (m_socket->bytesToWrite() > 0)
        waitFor(Wait::Written, m_readTimeoutS * 1000, command);
}

QByteArray Pop3Connection::readLine(int maxLength, const QByteArray &command)
{
    for (;;) {
        const int eol = m_buffer.indexOf('\n', m_bufferPos);
        if (eol >= 0) {
            int end = eol;
            if (end > m_bufferPos && m_buffer.at(end - 1) == '\r')
                --end;
            if (end - m_bufferPos > maxLength)
                break;
            QByteArray line = m_buffer.mid(m_bufferPos, end - m_bufferPos);
            m_bufferPos = eol + 1;
            return line;
        }
        if (m_buffer.size() - m_bufferPos > maxLength + 1)
            break;
        if (m_bufferPos > 0) {
            m_buffer.remove(0, m_bufferPos);
            m_bufferPos = 0;
        }
        if (!m_socket)
            throw Exception(tr("Not connected to the POP3 server."));
        if (m_socket->bytesAvailable() == 0)
            waitFor(Wait::Data, replyWaitMs(command), command);
        const qint64 before = m_buffer.size();
        m_buffer.append(m_socket->read(SocketReadBuffer));
        m_replyBytes += m_buffer.size() - before;
    }
    fail(tr("The POP3 server sent a line longer than %1 bytes.").arg(maxLength));
}
