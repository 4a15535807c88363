/*
 * Admits client sockets, keeps the live GuardedConnection objects in arrival order, and holds what
 * they share: a byte budget that all buffered request data is reserved against, and a table from
 * the library's socket-pair descriptor to that request's context. A connection passes its request
 * on through handOver and reports its end through closed.
 */
#include "ConnectionGate.h"

#include "GuardedConnection.h"

#include <cerrno>
#include <unistd.h>

ConnectionGate::ConnectionGate(const ServerLimits &limits, std::function<void(qintptr)> handOver, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handOver(std::move(handOver))
{
}

ConnectionGate::~ConnectionGate()
{
    // Before the members go: a connection's destructor still reports to the gate.
    m_connections.clear();
    // Connection destructors call forget on m_contexts, so they must run here while that table
    // still exists.
    qDeleteAll(findChildren<GuardedConnection *>(QString(), Qt::FindDirectChildrenOnly));
}

void ConnectionGate::setTls(const QSslConfiguration &configuration)
{
    m_tlsConfiguration = configuration;
    m_tls = true;
}

void ConnectionGate::accept(qintptr socketDescriptor)
{
    if (int(m_connections.size()) >= m_limits.maxConnections) {
        // The list is oldest first, so the first idle entry found is the longest-waiting one; at
        // most one is evicted per newcomer.
        for (GuardedConnection *c : m_connections) {
            if (c->isIdle()) {
                c->abort(); // calls closed(), which takes it from the list
                break;
            }
        }
    }
    if (int(m_connections.size()) >= m_limits.maxConnections) {
        // No object for a connection that is turned away: a short answer
        // written straight to the new socket, which has room for it.
        static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n"
                                   "Retry-After: 5\r\n\r\n";
        // Under TLS the client expects encrypted bytes, so the socket is only closed.
        if (!m_tls)
            (void)!::write(int(socketDescriptor), busy, sizeof(busy) - 1);
        ::close(int(socketDescriptor));
        return;
    }
    auto *connection = new GuardedConnection(this);
    m_connections.push_back(connection);
    connection->start(socketDescriptor);
}

void ConnectionGate::closed(GuardedConnection *connection)
{
    m_connections.remove(connection);
    connection->deleteLater();
}

RequestContext ConnectionGate::contextOf(qintptr libraryDescriptor) const
{
    return m_contexts.value(libraryDescriptor);
}

void ConnectionGate::handOver(qintptr libraryDescriptor, const RequestContext &context)
{
    // Stored before the callback so the library's side can already look the descriptor up;
    // contextOf gives a default RequestContext for an unknown one.
    m_contexts.insert(libraryDescriptor, context);
    m_handOver(libraryDescriptor);
}

void ConnectionGate::forget(qintptr libraryDescriptor)
{
    m_contexts.remove(libraryDescriptor);
}

bool ConnectionGate::reserve(qint64 bytes)
{
    // The total covers all connections: with maxBufferedBytes 1000 and 900 held, a 200-byte
    // reservation fails.
    if (m_buffered + bytes > m_limits.maxBufferedBytes)
        return false;
    m_buffered += bytes;
    return true;
}

void ConnectionGate::release(qint64 bytes)
{
    m_buffered -= bytes;
}
