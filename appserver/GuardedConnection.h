#pragma once

#include "HttpRequestScreen.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

class ConnectionGate;
class QLocalSocket;
class QSslSocket;

// One client connection as the gate sees it: idle, receiving a request
// (read under the limits and a deadline for the whole request), waiting
// for the SOAP library's answer (which it copies back), or closing after a
// refusal. While a request is being answered the client's further bytes
// stay in a small socket buffer, so a client cannot push more than that.
class GuardedConnection : public QObject
{
    Q_OBJECT
public:
    explicit GuardedConnection(ConnectionGate *gate);
    ~GuardedConnection() override;

    void start(qintptr socketDescriptor);
    // Waiting for a request that has not begun: may be closed to make room.
    bool isIdle() const;
    // Closes at once; the gate drops the connection.
    void abort();

private:
    enum class Phase { Idle, Receiving, Forwarding, Closing };

    void readClient();
    void screened(HttpRequestScreen::State state);
    void refuse(int status, const QByteArray &reason);
    void forward();
    void readLibrary();
    void finishResponse();
    void closeLibrary();
    void timedOut();
    void releaseReserved();
    QString peerText() const;

    ConnectionGate *m_gate;
    QSslSocket *m_socket;
    QLocalSocket *m_library = nullptr;
    qintptr m_libraryDescriptor = -1;
    HttpRequestScreen m_screen;
    QTimer m_timer;
    Phase m_phase = Phase::Idle;
    QHostAddress m_peer;
    qint64 m_reserved = 0;
    QByteArray m_responseHead;
    qint64 m_responseLeft = -1; // body bytes of the answer still to copy; -1 before its head
    bool m_closeAfter = false;
    bool m_gone = false;
};
