/*
 * Drives the reference server with raw sockets that break each of its limits: body size, header
 * size, request time, idle time and connection count. It then checks the HTTP status the server
 * answers and that a normal client is still served. connectToServer opens the raw sockets,
 * statusOf reads one whole answer from one of them, and normalClientServed makes an ordinary data
 * call through TSoapConnection. All tests share the one server started in initTestCase.
 */
#include "ServerProcess.h"
#include "soap/SoapConnection.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

// Hostile clients against the running reference server: each is refused
// or closed with its HTTP status, the server lives on, and a normal client
// is served meanwhile.
class TestServerLimits : public QObject
{
    Q_OBJECT

    ServerProcess m_server{-1,
                           {"--max-body", "1000000", "--max-header", "8192", "--request-timeout", "2", "--idle-timeout",
                            "3", "--max-connections", "1000"}};

    // A null from leaves the local address to the system. A nullptr result means there was no
    // connection within 5 s, and callers turn that into a QVERIFY failure.
    std::unique_ptr<QTcpSocket> connectToServer(const QHostAddress &from = QHostAddress())
    {
        auto socket = std::make_unique<QTcpSocket>();
        if (!from.isNull())
            socket->bind(from);
        socket->connectToHost(QHostAddress::LocalHost, quint16(m_server.port()));
        if (!socket->waitForConnected(5000))
            return nullptr;
        return socket;
    }

    // The status of the next whole answer on the socket (its body read
    // too); 0 when it closed or stayed silent within the time.
    static int statusOf(QTcpSocket &socket, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        QByteArray data;
        int end = -1;
        qint64 length = -1;
        while (timer.elapsed() < timeoutMs) {
            data += socket.readAll();
            if (end < 0 && (end = data.indexOf("\r\n\r\n")) >= 0) {
                // Content-Length counts only if it lies before the blank line. 15 is the length of
                // "content-length:", so "Content-Length: 42\r\n" yields 42. Without the header,
                // length stays 0 and the answer ends with its head.
                const int at = data.toLower().indexOf("content-length:");
                length = at >= 0 && at < end
                             ? data.mid(at + 15, data.indexOf("\r\n", at) - at - 15).trimmed().toLongLong()
                             : 0;
            }
            // Reading the whole body lets the next call on a kept-alive socket start at the next
            // status line.
            if (end >= 0 && data.size() >= end + 4 + length)
                break;
            // Silence on an open socket only retries until timeoutMs; a closed socket stops the
            // loop at once.
            if (!socket.waitForReadyRead(200) && socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        if (!data.startsWith("HTTP/1.1 ") || end < 0)
            return 0;
        // The status is the three digits after "HTTP/1.1 ", e.g. 431.
        return data.mid(9, 3).toInt();
    }

    // A real client's call, as Brastel makes it.
    bool normalClientServed()
    {
        // Any exception, a 5 s time-out included, is logged and counts as not served, so the
        // caller's QVERIFY reports it.
        TSoapConnection conn;
        conn.setURL(m_server.baseUrl() + "/tremlinSvr.dll/soap/ISoapDM");
        conn.setTimeout(5000);
        try {
            return !conn.getRecords("prvMdChientSel").isEmpty();
        } catch (const std::exception &e) {
            qWarning("normal client: %s", e.what());
            return false;
        }
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void deepNestingIsRefusedBeforeParsing()
    {
        auto socket = connectToServer();
        QVERIFY(socket);
        // About 210 KB, the request that once overflowed the parser's stack.
        const QByteArray body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                + QByteArray("<a>").repeated(30000) + QByteArray("</a>").repeated(30000)
                                + "</soap:Body></soap:Envelope>";
        socket->write("POST /tremlinSvr.dll/soap/ISoapDM HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The body is within the 1000000-byte body limit, so the 400 must come from the nesting
        // and not from the size.
        QCOMPARE(statusOf(*socket), 400);
        QVERIFY(normalClientServed());
    }

    void oversizedBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        // The declared length alone is far over the 1000000-byte limit, so the 413 must come from
        // the head with no body sent. In the second row, 9000 bytes in one header line pass the
        // 8192-byte head limit, which gives 431.
        QTest::newRow("declared length") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 4294967296\r\n\r\n") << 413;
        QTest::newRow("head") << QByteArray("POST /x HTTP/1.1\r\nX-Pad: " + QByteArray(9000, 'p') + "\r\n\r\n") << 431;
    }

    void oversizedBodiesAreRefused()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        auto socket = connectToServer();
        QVERIFY(socket);
        socket->write(head);
        QCOMPARE(statusOf(*socket), status);
        QVERIFY(normalClientServed());
    }

    void endlessChunkedBodyIsCutOffAtTheLimit()
    {
        auto socket = connectToServer();
        QVERIFY(socket);
        socket->write("POST /tremlinSvr.dll/soap/ISoapDM HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
        // The size line is hexadecimal: 10000 is 65536 bytes, so the 1000000-byte limit is crossed
        // within the 16th chunk.
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
        // 64 MB at most, far past the 1 MB limit; the server answers long before.
        int status = 0;
        for (int i = 0; i < 1024 && socket->state() == QAbstractSocket::ConnectedState; ++i) {
            socket->write(chunk);
            socket->waitForBytesWritten(1000);
            // A 1 ms wait after each write picks up the answer as soon as the server sends it.
            if (socket->bytesAvailable() || socket->waitForReadyRead(1)) {
                status = statusOf(*socket);
                break;
            }
        }
        // This is reached when the server closed the socket before the loop saw its answer.
        if (status == 0)
            status = statusOf(*socket);
        QCOMPARE(status, 413);
        QVERIFY(normalClientServed());
    }

    void slowRequestTimesOut()
    {
        auto socket = connectToServer();
        QVERIFY(socket);
        // Of the 100 bytes promised, 3 come here and one more per round. Each round lasts at least
        // a second, so the body never completes within 8 s and only the 2 s request time-out can
        // end it.
        socket->write("POST /tremlinSvr.dll/soap/ISoapDM HTTP/1.1\r\nContent-Length: 100\r\n\r\n<a>");
        QElapsedTimer timer;
        timer.start();
        // A byte a second keeps the connection busy, not alive: the
        // deadline is for the whole request.
        bool normalServed = false;
        int status = 0;
        while (timer.elapsed() < 8000 && status == 0) {
            socket->write("x");
            if (!normalServed)
                normalServed = normalClientServed();
            if (socket->waitForReadyRead(1000))
                status = statusOf(*socket);
        }
        QCOMPARE(status, 408);
        // At least 1.5 s must pass, so an early refusal cannot pass for the time-out.
        QVERIFY(timer.elapsed() >= 1500);
        QVERIFY(normalServed);
    }

    void idleConnectionsAreCappedAndClosed()
    {
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        // This opens 1100 connections, 100 over the 1000-connection cap, and each one must still
        // connect.
        for (int i = 0; i < 1100; ++i) {
            auto socket = connectToServer();
            QVERIFY2(socket, qPrintable(QString::number(i)));
            idle.push_back(std::move(socket));
        }
        // Over the cap the oldest idle connections made room: a client is served at once.
        QVERIFY(normalClientServed());
        QCoreApplication::processEvents();
        int closed = 0;
        for (auto &socket : idle) {
            // A zero wait lets each socket take in a pending close, so its state is current when
            // counted.
            socket->waitForReadyRead(0);
            closed += socket->state() != QAbstractSocket::ConnectedState;
        }
        QVERIFY2(closed >= 100, qPrintable(QString::number(closed)));

        // After the idle time-out none is left open.
        QTest::qWait(4500);
        closed = 0;
        for (auto &socket : idle) {
            socket->waitForReadyRead(0);
            closed += socket->state() != QAbstractSocket::ConnectedState;
        }
        QCOMPARE(closed, 1100);
        QVERIFY(normalClientServed());
    }

    void keepAliveServesSeveralRequests()
    {
        auto socket = connectToServer();
        QVERIFY(socket);
        for (int i = 0; i < 3; ++i) {
            // Each of the three requests on one socket must get 200, so the connection has to stay
            // open between answers.
            socket->write("GET /tremlinsvr.dll/wsdl/ITremlinSvr HTTP/1.1\r\nHost: x\r\n\r\n");
            QCOMPARE(statusOf(*socket), 200);
        }
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "tst_serverlimits.moc"
