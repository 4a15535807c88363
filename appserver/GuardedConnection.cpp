/*
 * Drives one client connection through its phases. readClient feeds the client's bytes to an
 * HttpRequestScreen, reserving them against the gate's shared budget. forward hands a complete
 * request to the SOAP library over a new Unix socket pair. readLibrary copies back the answer's
 * head and its Content-Length body bytes, and finishResponse then closes or moves on to the next
 * pipelined request. One single-shot timer carries each phase's deadline, and abort tears
 * everything down and reports to the gate.
 */
#include "GuardedConnection.h"

#include "ConnectionGate.h"

#include <QLocalSocket>
#include <QSslSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 ReadChunk = qint64(64) * 1024;
// An answer's head from the SOAP library is a few lines.
constexpr int MaxResponseHead = 64 * 1024;
// A refused client gets this long to take the error answer.
constexpr int LingerMs = 5000;

// Only Basic credentials are read; the decoded pair is split at its first colon, so a password may
// contain colons, and a pair without one leaves hasCredentials false.
RequestContext contextOf(const HttpRequestScreen &screen, const QHostAddress &peer)
{
    RequestContext context;
    context.peer = peer;
    const QByteArray authorization = screen.header("authorization");
    if (authorization.left(6).toLower() == "basic ") {
        const QByteArray pair = QByteArray::fromBase64(authorization.mid(6).trimmed());
        const int colon = pair.indexOf(':');
        if (colon >= 0) {
            context.hasCredentials = true;
            context.user = QString::fromUtf8(pair.left(colon));
            context.password = QString::fromUtf8(pair.mid(colon + 1));
        }
    }
    return context;
}

} // namespace

GuardedConnection::GuardedConnection(ConnectionGate *gate)
    : QObject(gate)
    , m_gate(gate)
    , m_socket(new QSslSocket(this))
    , m_screen(gate->limits())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GuardedConnection::timedOut);
    connect(m_socket, &QIODevice::readyRead, this, &GuardedConnection::readClient);
    connect(m_socket, &QAbstractSocket::disconnected, this, &GuardedConnection::abort);
    // start() without an argument reuses the last interval, so each write the client takes renews
    // the answer's silence deadline.
    connect(m_socket, &QIODevice::bytesWritten, this, [this] {
        if (m_phase == Phase::Forwarding)
            m_timer.start(); // the client is taking the answer
    });
}

GuardedConnection::~GuardedConnection()
{
    // Covers a connection deleted by the gate without passing through abort.
    releaseReserved();
    if (m_libraryDescriptor >= 0)
        m_gate->forget(m_libraryDescriptor);
}

void GuardedConnection::start(qintptr socketDescriptor)
{
    // Without a bound Qt would read all a client sends while its request
    // is being answered.
    m_socket->setReadBufferSize(ReadChunk);
    // On failure the descriptor is closed here and the connection is dropped at once through
    // abort.
    if (!m_socket->setSocketDescriptor(socketDescriptor)) {
        ::close(int(socketDescriptor));
        abort();
        return;
    }
    m_peer = m_socket->peerAddress();
    m_timer.start(m_gate->limits().idleTimeoutMs);
    if (m_gate->usesTls()) {
        m_socket->setSslConfiguration(m_gate->tlsConfiguration());
        connect(m_socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
                &GuardedConnection::abort);
        m_socket->startServerEncryption();
    }
}

bool GuardedConnection::isIdle() const
{
    return m_phase == Phase::Idle && !m_screen.started();
}

QString GuardedConnection::peerText() const
{
    return m_peer.isNull() ? QStringLiteral("-") : m_peer.toString();
}

void GuardedConnection::readClient()
{
    // m_gone stops the loop once abort has run from within; in Forwarding and Closing the client's
    // bytes stay in the socket's bounded buffer.
    while (!m_gone && (m_phase == Phase::Idle || m_phase == Phase::Receiving) && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(ReadChunk);
        if (bytes.isEmpty())
            return;
        if (m_phase == Phase::Idle) {
            m_phase = Phase::Receiving;
            m_timer.start(m_gate->limits().requestTimeoutMs); // for the whole request, not per read
        }
        // Every byte read counts against the gate's total until the request is answered or
        // refused.
        if (!m_gate->reserve(bytes.size())) {
            refuse(503, "Service Unavailable");
            return;
        }
        m_reserved += bytes.size();
        screened(m_screen.feed(bytes));
    }
}

void GuardedConnection::screened(HttpRequestScreen::State state)
{
    if (state == HttpRequestScreen::State::Refused)
        refuse(m_screen.status(), m_screen.reason());
    else if (state == HttpRequestScreen::State::Complete)
        forward();
}

void GuardedConnection::refuse(int status, const QByteArray &reason)
{
    m_gate->log(QStringLiteral("%1 refused: %2 %3").arg(peerText()).arg(status).arg(QString::fromLatin1(reason)));
    // For 408 the body is "Request Timeout" plus a newline, 16 bytes, which Content-Length states.
    const QByteArray body = reason + '\n';
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                    + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\n\r\n" + body);
    // Closing stops readClient; if the client is still there when the linger timer fires, timedOut
    // aborts.
    m_phase = Phase::Closing;
    releaseReserved();
    m_timer.start(LingerMs);
    m_socket->disconnectFromHost();
}

void GuardedConnection::forward()
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        refuse(503, "Service Unavailable");
        return;
    }
    // pair[0] stays here as m_library. pair[1] is the library's end and keys the request's context
    // in the gate until closeLibrary or the destructor forgets it.
    m_library = new QLocalSocket(this);
    if (!m_library->setSocketDescriptor(pair[0])) {
        ::close(pair[0]);
        ::close(pair[1]);
        refuse(503, "Service Unavailable");
        return;
    }
    connect(m_library, &QLocalSocket::readyRead, this, &GuardedConnection::readLibrary);
    connect(m_library, &QLocalSocket::disconnected, this, [this] {
        if (m_phase == Phase::Forwarding)
            abort(); // the library ended the exchange without a whole answer
    });
    m_phase = Phase::Forwarding;
    m_closeAfter = m_screen.closeRequested();
    m_responseHead.clear();
    m_responseLeft = -1;
    // Answers may wait for the sign-in delay; the bound is on silence.
    m_timer.start(2 * m_gate->limits().requestTimeoutMs);
    m_libraryDescriptor = pair[1];
    m_gate->handOver(pair[1], contextOf(m_screen, m_peer));
    // The authorization header is dropped from the forwarded request; the library gets the
    // credentials only through the context stored by handOver.
    m_library->write(m_screen.forwarded({QByteArrayLiteral("authorization")}));
}

void GuardedConnection::readLibrary()
{
    if (m_phase != Phase::Forwarding)
        return;
    // Restarts the silence deadline with its last interval.
    m_timer.start();
    QByteArray bytes = m_library->readAll();
    if (m_responseLeft < 0) {
        m_responseHead += bytes;
        const int end = m_responseHead.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_responseHead.size() > MaxResponseHead)
                abort();
            return;
        }
        // head keeps its last line's CRLF so a Connection header can go before the closing blank
        // line: with "\r\n\r\n" at 40, head is bytes 0 to 41 and the body starts at 44.
        QByteArray head = m_responseHead.left(end + 2);
        bytes = m_responseHead.mid(end + 4);
        m_responseHead.clear();
        m_responseLeft = 0;
        // mid(15) skips "content-length:"; without that header m_responseLeft stays 0 and the
        // answer ends with its head.
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                m_responseLeft = line.mid(15).trimmed().toLongLong();
        }
        if (m_closeAfter)
            head += "Connection: close\r\n";
        m_socket->write(head + "\r\n");
    }
    // Bytes past the stated length are not copied to the client.
    const qint64 take = qMin<qint64>(bytes.size(), m_responseLeft);
    m_socket->write(bytes.constData(), take);
    m_responseLeft -= take;
    if (m_responseLeft == 0)
        finishResponse();
}

void GuardedConnection::closeLibrary()
{
    if (m_library) {
        // Disconnected first so aborting the local socket does not run the disconnected handler,
        // which would abort the client connection.
        m_library->disconnect(this);
        m_library->abort();
        m_library->deleteLater();
        m_library = nullptr;
    }
    if (m_libraryDescriptor >= 0) {
        m_gate->forget(m_libraryDescriptor);
        m_libraryDescriptor = -1;
    }
}

void GuardedConnection::finishResponse()
{
    closeLibrary();
    releaseReserved();
    if (m_closeAfter) {
        m_phase = Phase::Closing;
        m_timer.start(LingerMs);
        m_socket->disconnectFromHost();
        return;
    }
    m_phase = Phase::Idle;
    m_timer.start(m_gate->limits().idleTimeoutMs);
    // next() keeps what the client sent after the answered request; if that starts a request, its
    // held bytes are reserved anew and its state acted on at once, which may forward it straight
    // away.
    const HttpRequestScreen::State state = m_screen.next();
    if (m_screen.started()) {
        m_phase = Phase::Receiving;
        m_timer.start(m_gate->limits().requestTimeoutMs);
        m_reserved = m_screen.heldBytes();
        if (!m_gate->reserve(m_reserved)) {
            m_reserved = 0;
            refuse(503, "Service Unavailable");
            return;
        }
        screened(state);
    }
    // Then reads what Qt buffered meanwhile; readClient does nothing unless the phase is Idle or
    // Receiving.
    readClient();
}

void GuardedConnection::timedOut()
{
    // Only Receiving gets an answer (408); an idle connection past its deadline or a closing one
    // past its linger is just dropped.
    if (m_phase == Phase::Receiving) {
        refuse(408, "Request Timeout");
        return;
    }
    if (m_phase == Phase::Forwarding)
        m_gate->log(QStringLiteral("%1 closed: the answer was not taken in time").arg(peerText()));
    abort();
}

void GuardedConnection::releaseReserved()
{
    m_gate->release(m_reserved);
    m_reserved = 0;
}

void GuardedConnection::abort()
{
    // Later calls do nothing, so the gate's closed() runs only once for this object.
    if (m_gone)
        return;
    m_gone = true;
    m_timer.stop();
    closeLibrary();
    releaseReserved();
    // Disconnected first so the socket's abort cannot re-enter through the disconnected signal.
    m_socket->disconnect(this);
    m_socket->abort();
    m_gate->closed(this);
}
