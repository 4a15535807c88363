#pragma once

#include "RequestContext.h"
#include "ServerLimits.h"

#include <QHash>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <list>

class GuardedConnection;

// Takes every client connection before the SOAP library does. Each one is
// read by a GuardedConnection under the limits; a complete, accepted
// request is handed to the library on a local socket pair, and its answer
// copied back. Over the connection cap the oldest idle connection makes
// room; when none is idle the newcomer gets 503.
class ConnectionGate : public QObject
{
    Q_OBJECT
public:
    // handOver gives the library its end of a socket pair.
    ConnectionGate(const ServerLimits &limits, std::function<void(qintptr)> handOver, QObject *parent = nullptr);
    ~ConnectionGate() override;

    void setTls(const QSslConfiguration &configuration);
    bool usesTls() const { return m_tls; }
    const ServerLimits &limits() const { return m_limits; }

    void accept(qintptr socketDescriptor);
    int connectionCount() const { return int(m_connections.size()); }

    // For the server object: what is known of the request on this
    // descriptor (the library's end of the pair).
    RequestContext contextOf(qintptr libraryDescriptor) const;

    // Used by GuardedConnection.
    void handOver(qintptr libraryDescriptor, const RequestContext &context);
    void forget(qintptr libraryDescriptor);
    bool reserve(qint64 bytes);
    void release(qint64 bytes);
    void closed(GuardedConnection *connection);
    const QSslConfiguration &tlsConfiguration() const { return m_tlsConfiguration; }
    void log(const QString &line) { emit logLine(line); }

signals:
    // A refused or dropped request, for the server's log.
    void logLine(const QString &line);

private:
    ServerLimits m_limits;
    std::function<void(qintptr)> m_handOver;
    bool m_tls = false;
    QSslConfiguration m_tlsConfiguration;
    std::list<GuardedConnection *> m_connections; // oldest first
    QHash<qintptr, RequestContext> m_contexts;
    qint64 m_buffered = 0;
};
