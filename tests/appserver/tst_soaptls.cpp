/*
 * Starts three reference servers serving HTTPS on loopback. Their certificates are made by the
 * test in a temporary directory: a good self-signed one, an expired one and one for another host
 * name. TSoapConnection and THTTPRIO are pointed at these servers and at FakeHttpServer. signIn
 * makes a full data-access call, so any TLS failure surfaces as its exception, read through
 * failureOf. Trust is given through the CA file set on each client; error messages are checked for
 * the address, the reason and, where a certificate was presented, its SHA-256 fingerprint.
 */
#include "soap/ClientDataSet.h"
#include "app/Exception.h"
#include "FailureOf.h"
#include "FakeHttpServer.h"
#include "soap/HTTPRIO.h"
#include "ServerProcess.h"
#include "soap/SoapConnection.h"
#include "TestCertificate.h"
#include "soap/TlsTrust.h"

#include <QFile>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// SoapConn and mainHTTPRIO against the reference server serving HTTPS on
// loopback with certificates made by the test, and against servers that get
// TLS wrong in every way a network can.
class TestSoapTls : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and before the servers, so destruction runs the other way: servers
    // first, then certificates, then the directory holding their files.
    TestCertificate m_good, m_expired, m_otherHost;
    std::unique_ptr<ServerProcess> m_secure, m_expiredServer, m_otherHostServer;

    static QString dataAccess(const QString &base) { return base + "/tremlinSvr.dll/soap/ISoapDM"; }
    static QString wsdl(const QString &base) { return base + "/tremlinsvr.dll/wsdl/ITremlinSvr"; }

    static QString fingerprintOf(const TestCertificate &certificate)
    {
        // The fingerprint of the first certificate in the file, the same text the error messages
        // must contain.
        return TlsTrust::sha256Fingerprint(TlsTrust::readCertificates(certificate.certificateFile()).first());
    }

    static QString signIn(const QString &address, const QString &caFile, int timeoutMs = 60000)
    {
        TSoapConnection connection;
        connection.setURL(address);
        connection.setCaFile(caFile);
        connection.setTimeout(timeoutMs);
        TClientDataSet answer;
        answer.loadFromDataPacket(connection.getRecords("prvSignIn", {{"UserName", "demo"}, {"Password", "demo"}}));
        // The sign-in answer has one row, and its WelcomeHead is the result.
        return answer.asString("WelcomeHead");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_good.make(m_dir.path(), "server"), qPrintable(m_good.errorString()));
        QVERIFY2(m_expired.make(m_dir.path(), "expired", {"IP:127.0.0.1"}, TestCertificate::Validity::Expired),
                 qPrintable(m_expired.errorString()));
        QVERIFY2(m_otherHost.make(m_dir.path(), "other", {"DNS:other.example"}), qPrintable(m_otherHost.errorString()));
        // Each server runs with the arguments its certificate provides; only m_secure's scheme is
        // checked below.
        m_secure.reset(new ServerProcess(-1, m_good.serverArguments()));
        m_expiredServer.reset(new ServerProcess(-1, m_expired.serverArguments()));
        m_otherHostServer.reset(new ServerProcess(-1, m_otherHost.serverArguments()));
        for (ServerProcess *server : {m_secure.get(), m_expiredServer.get(), m_otherHostServer.get()})
            QVERIFY2(server->start(), qPrintable(server->errorString()));
        QVERIFY(m_secure->baseUrl().startsWith("https://"));
    }

    // Sign-in, catalogue and UpFile over TLS, trusted through CAFile.
    void trustedThroughCaFile()
    {
        QCOMPARE(signIn(dataAccess(m_secure->baseUrl()), m_good.certificateFile()), QString("演示用户"));

        TSoapConnection connection;
        connection.setURL(dataAccess(m_secure->baseUrl()));
        connection.setCaFile(m_good.certificateFile());
        TClientDataSet catalogue;
        catalogue.setRemoteServer(&connection);
        catalogue.setProviderName("prvMdChientSel");
        catalogue.open();
        QVERIFY(catalogue.recordCount() >= 10);

        THTTPRIO rio;
        rio.setWSDLLocation(wsdl(m_secure->baseUrl()));
        rio.setCaFile(m_good.certificateFile());
        rio.setCredentials("demo", "demo");
        QString name = "secure.txt";
        // An empty SaveDir is the upload directory itself.
        QVERIFY(rio.UpFile(QString::fromLatin1(QByteArray("over TLS").toBase64()), "", name));
        QCOMPARE(name, QString("secure.txt"));
        // The invoker's address comes from the WSDL and must keep https.
        QVERIFY2(rio.url().startsWith("https://127.0.0.1:"), qPrintable(rio.url()));
        QFile stored(m_secure->uploadsDir() + "/secure.txt");
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray("over TLS"));
        // Deleting the file leaves the upload directory as it was for later tests.
        QVERIFY(rio.DeleteFile("secure.txt"));
    }

    // Without CAFile the self-signed server is refused, and the user is
    // shown what to check: reason, subject, issuer and fingerprint.
    void untrustedServerIsNamedByItsFingerprint()
    {
        const QString fingerprint = fingerprintOf(m_good);
        // With an empty CA file, both clients must refuse the self-signed server and give the same
        // details.
        const QString signInFailure = failureOf([&] { signIn(dataAccess(m_secure->baseUrl()), QString()); });
        THTTPRIO rio;
        rio.setWSDLLocation(wsdl(m_secure->baseUrl()));
        QString name = "never.txt";
        const QString invokerFailure = failureOf([&] { rio.UpFile("eA==", "", name); });
        for (const QString &message : {signInFailure, invokerFailure}) {
            QVERIFY2(message.contains(fingerprint), qPrintable(message));
            QVERIFY2(message.contains("issuer is not trusted"), qPrintable(message));
            QVERIFY2(message.contains("CN=server"), qPrintable(message));
            QVERIFY2(message.contains("CAFile"), qPrintable(message));
        }
        // The refused upload must leave no file behind.
        QVERIFY(!QFile::exists(m_secure->uploadsDir() + "/never.txt"));
    }

    void refusedConnection_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("expected"); // empty: the address is all that is certain
        QTest::addColumn<bool>("fingerprint");
        QTest::newRow("expired certificate") << "expired"
                                             << "https"
                                             << "has expired" << true;
        QTest::newRow("certificate of another host") << "other"
                                                     << "https"
                                                     << "another host name" << true;
        QTest::newRow("HTTP server behind https") << "http"
                                                  << "https"
                                                  << "No secure connection" << false;
        QTest::newRow("TLS server behind http") << "secure"
                                                << "http"
                                                << "must begin with https://" << false;
        QTest::newRow("handshake stalls") << "silent"
                                          << "https"
                                          << "" << false;
        QTest::newRow("drop during handshake") << "dropping"
                                               << "https"
                                               << "" << false;
    }

    // Each fault ends in a clear error within the time-out, for the sign-in
    // connection and for the invoker (its WSDL read) alike.
    void refusedConnection()
    {
        QFETCH(QString, server);
        QFETCH(QString, scheme);
        QFETCH(QString, expected);
        QFETCH(bool, fingerprint);

        // An HTTP server answers a TLS handshake with an error page.
        FakeHttpServer fake(server == "http" ? FakeHttpServer::reply(400, "text/html", "<h1>Bad request</h1>")
                                             : QByteArray());
        // Only the silent fake leaves the first bytes unanswered, so its handshake waits until the
        // 3 s time-out.
        fake.setAnswerFirstBytes(server != "silent");
        QString base, caFile;
        const TestCertificate *certificate = nullptr;
        if (server == "expired") {
            base = m_expiredServer->baseUrl();
            certificate = &m_expired;
        } else if (server == "other") {
            base = m_otherHostServer->baseUrl();
            certificate = &m_otherHost;
        } else if (server == "secure") {
            base = m_secure->baseUrl();
            certificate = &m_good;
        } else {
            // The http, silent and dropping rows use the fake; the others point at a real server.
            QVERIFY(fake.startListening() > 0);
            base = fake.baseUrl();
        }
        base.replace(QRegularExpression("^https?"), scheme);
        if (certificate)
            caFile = certificate->certificateFile(); // trusted: only the named fault remains

        // Both clients get a 3000 ms time-out, which bounds the rows where the handshake stalls.
        const QString signInFailure = failureOf([&] { signIn(dataAccess(base), caFile, 3000); });
        THTTPRIO rio;
        rio.setWSDLLocation(wsdl(base));
        rio.setCaFile(caFile);
        rio.setTimeout(3000);
        QString name = "never.txt";
        const QString invokerFailure = failureOf([&] { rio.UpFile("eA==", "", name); });
        for (const QString &message : {signInFailure, invokerFailure}) {
            // Both messages must name the address and the expected reason, and also the
            // fingerprint where the row's server presents a certificate.
            QVERIFY2(message.contains(base), qPrintable(message));
            QVERIFY2(message.contains(expected), qPrintable(message));
            if (fingerprint)
                QVERIFY2(message.contains(fingerprintOf(*certificate)), qPrintable(message));
        }
        // The server goes on after a request in clear.
        if (server == "secure")
            QCOMPARE(signIn(dataAccess(m_secure->baseUrl()), m_good.certificateFile()), QString("演示用户"));
    }

    void unreadableCaFileIsReported()
    {
        // none.pem is never created in the temporary directory, and the message must name it.
        const QString message = failureOf([&] { signIn(dataAccess(m_secure->baseUrl()), m_dir.filePath("none.pem")); });
        QVERIFY2(message.contains("none.pem"), qPrintable(message));
    }
};

QTEST_MAIN(TestSoapTls)
#include "tst_soaptls.moc"
