/*
 * Exercises TSoapConnection, TClientDataSet and THTTPRIO over loopback HTTP. The targets are the
 * reference server started by ServerProcess and FakeHttpServer, which answers with a canned reply,
 * optionally trickled, to produce faults the real server won't. RemoteDataSet wires a connection
 * to a dataset, so opening the dataset sends AS_GetRecords for its provider through that
 * connection. Failures are read through failureOf, which yields the thrown message and is empty
 * when nothing was thrown. Most tests share m_server; those that kill, terminate or resize a
 * server start their own.
 */
#include "soap/ClientDataSet.h"
#include "datapacket/DataPacketWriter.h"
#include "app/Exception.h"
#include "FailureOf.h"
#include "FakeHttpServer.h"
#include "soap/HTTPRIO.h"
#include "pictures/PictureLoader.h"
#include "ServerProcess.h"
#include "soap/SoapConnection.h"
#include "soap/SoapTransfer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTcpServer>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

// A connection and a dataset on one of its providers, as the shell wires them.
struct RemoteDataSet
{
    // Declared before cds, so it is built first and destroyed last, outliving the dataset that
    // holds its address.
    TSoapConnection conn;
    TClientDataSet cds;
    RemoteDataSet(const QString &url, const QString &provider)
    {
        conn.setURL(url);
        cds.setRemoteServer(&conn);
        cds.setProviderName(provider);
    }
};

// SoapConn, cdsMdChientSel and mainHTTPRIO against the reference server over
// loopback HTTP, and against canned replies for faults it won't produce.
class TestSoapClient : public QObject
{
    Q_OBJECT

    ServerProcess m_server;

    QString dataAccessUrl(const QString &base) const { return base + "/tremlinSvr.dll/soap/ISoapDM"; }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void catalogueComesWholeInServerOrder()
    {
        RemoteDataSet remote(dataAccessUrl(m_server.baseUrl()), "prvMdChientSel");
        TClientDataSet &cds = remote.cds;
        cds.open();
        QVERIFY(remote.conn.connected());
        QVERIFY(cds.recordCount() >= 10);
        // Names are checked here upper-cased, while the accessors below use other cases, such as
        // objname for OBJname. These checks therefore hold only if field lookup ignores case.
        for (const char *f : {"id", "cap", "OBJname", "fid", "type", "fmmodal", "onbar", "ico"})
            QVERIFY2(cds.fieldExists(QString::fromLatin1(f).toUpper()), f);

        QSet<int> seen;
        bool mailbox = false, nullIcon = false, bigIcon = false;
        int controls = 0;
        for (cds.first(); !cds.eof(); cds.next()) {
            const int id = cds.asInteger("id"), fid = cds.asInteger("fid");
            // Rows must come in server order: a row's fid is 0 or the id of a row already read.
            // Only type 2 rows are exempt.
            QVERIFY2(fid == 0 || seen.contains(fid) || cds.asInteger("type") == 2, qPrintable(QString::number(id)));
            seen.insert(id);
            if (cds.asString("objname") == "Zaskar.dll") {
                mailbox = true;
                QCOMPARE(cds.asInteger("type"), 1);
                QCOMPARE(cds.asInteger("onbar"), 1);
                QCOMPARE(cds.asString("cap"), QString::fromUtf8("邮箱"));
            }
            // Type 2 rows under id 10 are counted, and the reference catalogue must have six.
            if (cds.asInteger("type") == 2 && cds.asInteger("fid") == 10)
                ++controls;
            if (cds.isNull("ico")) {
                nullIcon = true;
                continue;
            }
            // Each non-null icon must be a BMP, starting with "BM", that PictureLoader decodes to
            // 24×24 or 48×48. At least one 48×48 icon must appear.
            const QImage icon = PictureLoader::load(cds.asBytes("ico"));
            QVERIFY(cds.asBytes("ico").startsWith("BM"));
            bigIcon = bigIcon || icon.size() == QSize(48, 48);
            QVERIFY(icon.size() == QSize(24, 24) || icon.size() == QSize(48, 48));
        }
        QVERIFY(mailbox);
        QVERIFY(nullIcon);
        QVERIFY(bigIcon);
        QCOMPARE(controls, 6);
    }

    void generatedCatalogueHasTheDocumentedShape()
    {
        // This server generates 60 rows; the loop checks their pattern by row index, counted from
        // 0.
        ServerProcess server(60);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        RemoteDataSet remote(dataAccessUrl(server.baseUrl()), "prvMdChientSel");
        TClientDataSet &cds = remote.cds;
        cds.open();
        QCOMPARE(cds.recordCount(), 60);
        QList<int> types;
        int row = 0;
        for (cds.first(); !cds.eof(); cds.next(), ++row) {
            QCOMPARE(cds.asInteger("id"), row + 1);
            types << cds.asInteger("type");
            // Icons repeat every 50 rows and the rest every 10. Row 13 has no icon, and rows 7 and
            // 57 have 48-pixel icons. Row 57 also has 57 % 10 = 7 ≥ 4, so its fid is 50 + 2 = 52,
            // the id of row 51, which row % 10 == 1 makes a Zaskar.dll row.
            if (row % 50 == 13)
                QVERIFY(cds.isNull("ico"));
            else
                QCOMPARE(PictureLoader::load(cds.asBytes("ico")).width(), row % 50 == 7 ? 48 : 24);
            if (row % 10 == 1)
                QCOMPARE(cds.asString("OBJname"), QString("Zaskar.dll"));
            if (row % 10 >= 4)
                QCOMPARE(cds.asInteger("fid"), row / 10 * 10 + 2);
        }
        // The first ten rows are one type 0 row, three type 1 rows, then six type 2 rows whose fid
        // is 2.
        QCOMPARE(types.mid(0, 10), QList<int>({0, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
    }

    void providerErrorCarriesTheServersMessage()
    {
        RemoteDataSet remote(dataAccessUrl(m_server.baseUrl()), "prvNoSuch");
        TClientDataSet &cds = remote.cds;
        // The unknown provider's error must carry the server's exact text and leave the dataset
        // closed.
        const QString message = failureOf([&] { cds.open(); });
        QCOMPARE(message, QString("Provider \"prvNoSuch\" not found"));
        QVERIFY(!cds.isActive());
        // The server goes on serving.
        cds.setProviderName("prvMdChientSel");
        cds.open();
        QVERIFY(cds.recordCount() > 0);
    }

    void signInProvider_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        // User names match in any case, but passwords must match exactly: the wrong-password row
        // differs only in case.
        QTest::newRow("demo") << "demo"
                              << "demo" << true;
        QTest::newRow("name in other case") << "DEMO"
                                            << "demo" << true;
        QTest::newRow("wrong password") << "demo"
                                        << "Demo" << false;
        QTest::newRow("unknown user") << "nobody"
                                      << "demo" << false;
    }

    void signInProvider()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TSoapConnection conn;
        conn.setURL(dataAccessUrl(m_server.baseUrl()));
        QByteArray packet;
        const QString message = failureOf([&] {
            // getRecords sends named parameters and returns the raw data packet, which a
            // standalone dataset reads below through loadFromDataPacket instead of open().
            packet = conn.getRecords("prvSignIn", {{"UserName", user}, {"Password", password}});
        });
        if (!accepted) {
            // A refusal is an exception carrying the server's message, not an empty packet.
            QCOMPARE(message, QString::fromUtf8("用户名或密码不正确"));
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        TClientDataSet cds;
        cds.loadFromDataPacket(packet);
        QCOMPARE(cds.recordCount(), 1);
        QCOMPARE(cds.asString("WelcomeHead"), QString::fromUtf8("演示用户"));
        QVERIFY(cds.asString("Rights").contains("md10"));
    }

    void faultsNameTheirCause_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("cause");
        const QByteArray envelope = "<?xml version=\"1.0\"?><soap:Envelope "
                                    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>%1"
                                    "</soap:Body></soap:Envelope>";
        // The envelope is copied before replace, which changes its target in place, so each row
        // starts from the untouched template.
        auto soap = [&](const QByteArray &body) { return QByteArray(envelope).replace("%1", body); };
        // Wraps a data packet the way a good reply carries it: Base64 inside
        // AS_GetRecordsResponse/return.
        auto packetReply = [&](const QByteArray &packet) {
            return FakeHttpServer::reply(200, "text/xml",
                                         soap("<AS_GetRecordsResponse><return>" + packet.toBase64()
                                              + "</return></AS_GetRecordsResponse>"));
        };
        QTest::newRow("http 404") << FakeHttpServer::reply(404, "text/html", "<html>gone</html>")
                                  << "is not a SOAP message";
        // With no body, the message ends with the generic advice and then the HTTP reason phrase,
        // here Not Found. The 503 row ends with Service Unavailable the same way.
        QTest::newRow("http 404, no body") << FakeHttpServer::reply(404, "text/html", "")
                                           << "answered with an error. Check the keys of section \"Server\" in "
                                              "Config.ini, or ask the server's administrator.\nNot Found";
        QTest::newRow("http 503, no body")
            << FakeHttpServer::reply(503, "text/html", "") << "administrator.\nService Unavailable";
        QTest::newRow("http 500 fault")
            << FakeHttpServer::reply(500, "text/xml",
                                     soap("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Database is "
                                          "down</faultstring></soap:Fault>"))
            << "Database is down";
        QTest::newRow("not soap") << FakeHttpServer::reply(200, "text/plain", "hello, world")
                                  << "is not a SOAP message";
        QTest::newRow("no data packet") << FakeHttpServer::reply(200, "text/xml", soap("<AS_GetRecordsResponse/>"))
                                        << "carries no data packet";
        QTest::newRow("not base64") << FakeHttpServer::reply(
            200, "text/xml", soap("<AS_GetRecordsResponse><return>***</return></AS_GetRecordsResponse>"))
                                    << "not valid Base64";
        TDataPacketWriter w;
        w.addField("id", TFieldType::Integer);
        w.addRow({1});
        const QByteArray good = w.packet();
        // The last 20 bytes of a valid one-field, one-row packet are cut off, and the message must
        // say the packet is truncated.
        QTest::newRow("truncated packet") << packetReply(good.left(good.size() - 20)) << "truncated";
        QTest::newRow("unknown field type") << packetReply(
            "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"bcd\"/></FIELDS></METADATA>"
            "<ROWDATA/></DATAPACKET>") << "\"bcd\"";
        // The row has an ico attribute that the metadata never declares, and the message must name
        // it.
        QTest::newRow("row against metadata")
            << packetReply("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                           "<ROWDATA><ROW id=\"1\" ico=\"AA==\"/></ROWDATA></DATAPACKET>")
            << "\"ico\"";
    }

    void faultsNameTheirCause()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, cause);
        // The fake answers every request with reply and keeps the request it got, which is read
        // back below.
        FakeHttpServer fake(reply);
        QVERIFY(fake.startListening() > 0);
        RemoteDataSet remote(fake.baseUrl() + "/soap", "prvMdChientSel");
        remote.conn.setTimeout(10000);
        TClientDataSet &cds = remote.cds;
        const QString message = failureOf([&] { cds.open(); });
        QVERIFY2(!message.isEmpty(), "no error");
        QVERIFY2(message.contains(cause), qPrintable(message));
        QVERIFY(!cds.isActive());
        // What went over the wire: the provider, whole, in an RPC envelope.
        const QByteArray request = fake.lastRequest();
        // The request is checked even though the reply failed. It must carry the SOAPAction header
        // (compared lower-cased), the whole provider name and a Count of -1.
        QVERIFY(request.toLower().contains("soapaction: \"urn:midas-iappserversoap#as_getrecords\""));
        QVERIFY(request.contains(">prvMdChientSel</ProviderName>"));
        QVERIFY(request.contains(">-1</Count>"));
    }

    void replyOverTheLimitIsRefused()
    {
        RemoteDataSet remote(dataAccessUrl(m_server.baseUrl()), "prvMdChientSel");
        // 16 KiB must be below the catalogue's reply size, since the call has to be refused.
        // Setting 0 afterwards restores the default, and the same objects then open.
        remote.conn.setMaxReplySize(qint64(16) * 1024);
        const QString message = failureOf([&] { remote.cds.open(); });
        QVERIFY2(message.contains("larger than the limit") && message.contains("MaxReplyMB"), qPrintable(message));
        QVERIFY(!remote.cds.isActive());
        remote.conn.setMaxReplySize(0); // back to the default
        remote.cds.open();
        QVERIFY(remote.cds.recordCount() > 0);
    }

    // A server that takes the request and then says nothing, and one that
    // breaks off in the middle of its reply.
    void silentOrBrokenServer()
    {
        // The listener takes connections but never reads or writes, so only the 300 ms time-out
        // can end the call, reported as 0.3 s.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        TSoapConnection conn;
        conn.setURL(QString("http://127.0.0.1:%1/soap").arg(silent.serverPort()));
        conn.setTimeout(300);
        QElapsedTimer timer;
        timer.start();
        QString message = failureOf([&] { conn.fetchPacket("prvMdChientSel"); });
        QVERIFY2(message.contains("cannot be reached")
                     && message.contains("no answer to AS_GetRecords(\"prvMdChientSel\") within 0.3 s"),
                 qPrintable(message));
        QVERIFY(timer.elapsed() < 10000);

        // A 200 reply whose 4000-byte body loses its last 1000 bytes, so fewer bytes arrive than
        // its header promises. This too must be reported as unreachable.
        QByteArray cut = FakeHttpServer::reply(200, "text/xml", QByteArray(4000, ' '));
        cut.chop(1000);
        FakeHttpServer fake(cut);
        QVERIFY(fake.startListening() > 0);
        conn.setURL(fake.baseUrl() + "/soap");
        message = failureOf([&] { conn.fetchPacket("prvMdChientSel"); });
        QVERIFY2(message.contains("cannot be reached"), qPrintable(message));
    }

    // A server that trickles its reply a byte at a time never falls silent;
    // the whole call still ends at the deadline, naming the server and the call.
    void tricklingServerMeetsTheDeadline_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("data access") << "AS_GetRecords(\"prvMdChientSel\")";
        QTest::newRow("WSDL") << "the request for its WSDL";
        QTest::newRow("ITremlinSvr") << "DeleteFile";
    }

    void tricklingServerMeetsTheDeadline()
    {
        QFETCH(QString, call);
        FakeHttpServer fake(FakeHttpServer::reply(200, "text/xml", QByteArray(2000, ' ')));
        // The reply arrives slowly but never stops, so the 60 s wait for data never runs out. Only
        // the 1.5 s deadline on the whole call can end it.
        fake.setTrickle(100);
        QVERIFY(fake.startListening() > 0);
        const QString address = fake.baseUrl() + "/soap";
        QElapsedTimer timer;
        timer.start();
        QString message;
        // The data-access row goes through TSoapConnection, the others through THTTPRIO. Given a
        // URL, DeleteFile's own call trickles; given a WSDL location, the WSDL read trickles
        // first.
        if (call.startsWith("AS_")) {
            TSoapConnection conn;
            conn.setURL(address);
            conn.setTimeout(60000);
            conn.setDeadline(1500);
            message = failureOf([&] { conn.fetchPacket("prvMdChientSel"); });
        } else {
            THTTPRIO rio;
            rio.setTimeout(60000);
            rio.setDeadline(1500);
            if (call == "DeleteFile")
                rio.setURL(address);
            else
                rio.setWSDLLocation(address);
            message = failureOf([&] { rio.DeleteFile("a.txt"); });
        }
        // The call must end within 3 s after the deadline. Its message must name the address and
        // the call, and quote "Timeout".
        QVERIFY2(timer.elapsed() < 1500 + 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(message.contains(QString("at %1 did not finish answering %2 within 1.5 s").arg(address, call))
                     && message.contains("\"Timeout\""),
                 qPrintable(message));
    }

    // Esc while an ITremlinSvr call waits gives it up at once, naming the call.
    void escapeGivesUpAnInvokerCall()
    {
        FakeHttpServer fake(FakeHttpServer::reply(200, "text/xml", QByteArray(2000, ' ')));
        fake.setTrickle(100);
        QVERIFY(fake.startListening() > 0);
        THTTPRIO rio;
        rio.setURL(fake.baseUrl() + "/soap");
        // A 60 s deadline means only Esc can end the call quickly.
        rio.setDeadline(60000);
        QObject receiver;
        // After 300 ms an Esc press is posted to an object unrelated to rio, so the call can only
        // see it by dispatching events while it waits.
        QTimer::singleShot(300, &receiver, [&receiver] {
            QCoreApplication::postEvent(&receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        QElapsedTimer timer;
        timer.start();
        const QString message = failureOf([&] { rio.DeleteFile("a.txt"); });
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(message == QString("DeleteFile at %1/soap was given up (Esc).").arg(fake.baseUrl()),
                 qPrintable(message));
    }

    // A prefetched packet is what open() reads, once; its failure is raised
    // by open(), as a fetch there would raise it.
    void prefetchIsTakenByTheNextOpen()
    {
        RemoteDataSet remote(dataAccessUrl(m_server.baseUrl()), "prvMdChientSel");
        remote.cds.open();
        const int rows = remote.cds.recordCount();
        remote.cds.close();
        // prefetch starts the fetch ahead of time; the next open() must give the same rows as the
        // plain open above.
        remote.cds.prefetch();
        remote.cds.open();
        QCOMPARE(remote.cds.recordCount(), rows);

        // The preparing step sees the packet before open() takes it; its
        // exception costs nothing but the head start.
        remote.cds.close();
        // Atomic, so the test's read is well defined whichever thread runs the callback; -1 would
        // show that it never ran.
        std::atomic<int> preparedRows{-1};
        remote.cds.prefetch([&](const TDataPacket &packet) { preparedRows = packet.rowCount(); });
        remote.cds.open();
        QCOMPARE(preparedRows.load(), rows);
        remote.cds.close();
        // A throwing preparation step must not spoil the open, which still gives all rows.
        remote.cds.prefetch([](const TDataPacket &) { throw std::runtime_error("preparation failed"); });
        remote.cds.open();
        QCOMPARE(remote.cds.recordCount(), rows);

        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        RemoteDataSet gone(dataAccessUrl(server.baseUrl()), "prvMdChientSel");
        // The server is killed before prefetch, so the fetch fails. prefetch itself must not
        // throw; the error has to come out of open() as the usual unreachable message.
        server.kill();
        gone.cds.prefetch();
        const QString message = failureOf([&] { gone.cds.open(); });
        QVERIFY2(message.contains("cannot be reached"), qPrintable(message));
        QVERIFY(!gone.cds.isActive());

        // Dropped unread: the dataset waits for its fetch.
        auto owner = std::make_unique<RemoteDataSet>(dataAccessUrl(m_server.baseUrl()), "prvMdChientSel");
        owner->cds.prefetch();
        // The test passes only if destroying the pair with its fetch still in flight returns.
        owner.reset();
    }

    // A cancel flag ends a call to a silent server at once, with its own
    // exception, long before the time-out.
    void cancelEndsAWaitingCall()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TSoapConnection conn;
        conn.setURL(QString("http://127.0.0.1:%1/soap").arg(silent.serverPort()));
        conn.setTimeout(60000);
        // Set from another thread after 300 ms, far before the 60 s time-out.
        std::atomic<bool> cancel{false};
        conn.setCancelFlag(&cancel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });
        QElapsedTimer clock;
        clock.start();
        bool cancelled = false;
        try {
            conn.getRecords("prvMdChientSel");
        } catch (const SoapTransfer::Cancelled &e) {
            cancelled = e.message().contains("cancelled");
        } catch (const std::exception &) {
        }
        // Joined before the checks, because a failing QVERIFY returns, and destroying a joinable
        // std::thread calls std::terminate.
        canceller.join();
        QVERIFY(cancelled);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    void killedServerIsReportedUnreachable()
    {
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        RemoteDataSet remote(dataAccessUrl(server.baseUrl()), "prvMdChientSel");
        TClientDataSet &cds = remote.cds;
        cds.open();
        // The first open proves the server answered. After the kill, the same dataset's failure
        // must name its URL and a refused connection.
        cds.close();
        server.kill();
        const QString message = failureOf([&] { cds.open(); });
        QVERIFY2(message.contains("cannot be reached") && message.contains(remote.conn.url()), qPrintable(message));
        QVERIFY2(message.contains("refused", Qt::CaseInsensitive), qPrintable(message));
    }

    void serverEndsOnTerminate_data()
    {
        QTest::addColumn<bool>("afterRequest");
        QTest::newRow("idle") << false;
        QTest::newRow("after a request") << true;
    }

    void serverEndsOnTerminate()
    {
        QFETCH(bool, afterRequest);
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TSoapConnection conn;
        conn.setURL(dataAccessUrl(server.baseUrl()));
        if (afterRequest)
            QVERIFY(!conn.getRecords("prvMdChientSel").isEmpty());
        // terminate must succeed both on an idle server and on one that has just served a request.
        QVERIFY(server.terminate());
    }

    void upFileAndDeleteFileRoundTrip()
    {
        THTTPRIO rio;
        rio.setWSDLLocation(m_server.baseUrl() + "/tremlinsvr.dll/wsdl/ITremlinSvr");
        rio.setCredentials("demo", "demo");
        bool eventsRan = false;
        // Fires only if events are dispatched during UpFile, which eventsRan checks after the
        // call.
        QTimer::singleShot(0, [&] { eventsRan = true; });
        int posted = 0;
        connect(&rio, &THTTPRIO::postingData, [&] { ++posted; });

        // The explicit length keeps the embedded NUL. The three characters take 9 bytes of UTF-8,
        // CRLF 2, "line two" 8, the NUL 1 and "end" 3, which makes 23.
        const QByteArray content("第一行\r\nline two\0end", 23);
        QString name = "note.txt";
        QVERIFY(rio.UpFile(QString::fromLatin1(content.toBase64()), "docs", name));
        QVERIFY(eventsRan);
        QVERIFY(posted >= 1);
        // Once the WSDL has been read, url() holds the SOAP endpoint it names.
        QCOMPARE(rio.url(), m_server.baseUrl() + "/tremlinsvr.dll/soap/ITremlinSvr");
        // name is passed by reference and comes back as the stored name; a free name stays as
        // given.
        QCOMPARE(name, QString("note.txt"));
        QFile stored(m_server.uploadsDir() + "/docs/note.txt");
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), content);

        QString second = "note.txt";
        QVERIFY(rio.UpFile(QString::fromLatin1(QByteArray("x").toBase64()), "docs", second));
        // A second upload under a taken name is stored as note(1).txt and leaves the first file
        // alone.
        QCOMPARE(second, QString("note(1).txt"));

        QVERIFY(rio.DeleteFile("docs/note.txt"));
        QVERIFY(!QFile::exists(stored.fileName()));
        // Deleting a missing file returns false instead of throwing, and a backslash works as a
        // separator.
        QVERIFY(!rio.DeleteFile("docs/note.txt"));
        QVERIFY(rio.DeleteFile("docs\\note(1).txt"));
    }

    void namesThatLeaveTheDirectoryAreRefused_data()
    {
        QTest::addColumn<QString>("saveDir");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("dot-dot name") << "docs"
                                      << "../../escaped.txt";
        QTest::newRow("dot-dot dir") << "../.."
                                     << "escaped.txt";
        QTest::newRow("backslash dir") << "..\\.."
                                       << "escaped.txt";
        // The server's own data directory, given as an absolute path.
        QTest::newRow("absolute dir") << m_server.dataDir() << "escaped.txt";
        QTest::newRow("empty name") << "docs"
                                    << "";
    }

    void namesThatLeaveTheDirectoryAreRefused()
    {
        QFETCH(QString, saveDir);
        QFETCH(QString, fileName);
        THTTPRIO rio;
        rio.setWSDLLocation(m_server.baseUrl() + "/tremlinsvr.dll/wsdl/ITremlinSvr");
        rio.setCredentials("demo", "demo");
        QString name = fileName;
        // Each row must fail with a message and leave name as given. escaped.txt must appear
        // neither in the data directory nor in its parent.
        const QString message = failureOf([&] { rio.UpFile("eA==", saveDir, name); });
        QVERIFY2(!message.isEmpty(), "accepted");
        QCOMPARE(name, fileName);
        QVERIFY(!QFile::exists(m_server.dataDir() + "/escaped.txt"));
        QVERIFY(!QFile::exists(QFileInfo(m_server.dataDir()).path() + "/escaped.txt"));
    }

    void deleteOutsideTheDirectoryIsRefused()
    {
        THTTPRIO rio;
        rio.setWSDLLocation(m_server.baseUrl() + "/tremlinsvr.dll/wsdl/ITremlinSvr");
        rio.setCredentials("demo", "demo");
        // The path climbs from the upload directory to the database file in the data directory,
        // which must still exist after the refusal.
        const QString message = failureOf([&] { rio.DeleteFile("../tremlinsvr.fdb"); });
        QVERIFY2(message.contains("leaves the upload directory"), qPrintable(message));
        QVERIFY(QFile::exists(m_server.dataDir() + "/tremlinsvr.fdb"));
    }

    void unreadableWsdlIsReported()
    {
        THTTPRIO rio;
        rio.setWSDLLocation(m_server.baseUrl() + "/no/such/wsdl");
        QString name = "a.txt";
        const QString message = failureOf([&] { rio.UpFile("eA==", "", name); });
        QVERIFY2(message.startsWith("Cannot read the WSDL at " + rio.wsdlLocation()), qPrintable(message));
    }

    void oversizedWsdlIsRefused()
    {
        // A body one byte over THTTPRIO::MaxWsdlBytes must be refused with a size message.
        FakeHttpServer fake(FakeHttpServer::reply(200, "text/xml", QByteArray(THTTPRIO::MaxWsdlBytes + 1, ' ')));
        QVERIFY(fake.startListening() > 0);
        THTTPRIO rio;
        rio.setWSDLLocation(fake.baseUrl() + "/wsdl");
        QString name = "a.txt";
        const QString message = failureOf([&] { rio.UpFile("eA==", "", name); });
        QVERIFY2(message.contains("larger than 4 MB"), qPrintable(message));
    }

    // Refused before the SOAP library reads it.
    void malformedRequestIsRefusedAndTheServerGoesOn()
    {
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(dataAccessUrl(m_server.baseUrl())));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
        request.setRawHeader("SOAPAction", "\"urn:Midas-IAppServerSOAP#AS_GetRecords\"");
        // A raw post of broken XML with the data-access SOAPAction: the server must answer 400 and
        // then serve a normal call below.
        QNetworkReply *reply = nam.post(request, QByteArray("<soap:Envelope><unclosed"));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // Runs the event loop until the reply finishes, for up to 10 s.
        QVERIFY(done.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
        QVERIFY(reply->readAll().contains("Malformed XML"));
        // The reply belongs to the caller, so it is released here.
        reply->deleteLater();

        TSoapConnection conn;
        conn.setURL(dataAccessUrl(m_server.baseUrl()));
        QVERIFY(!conn.getRecords("prvMdChientSel").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSoapClient)
#include "tst_soapclient.moc"
