/*
 * Starts the reference server as a separate process and checks how it handles accounts, speaking
 * SOAP through the client classes and raw HTTP over a bound socket. The offline user command adds,
 * lists, changes and removes accounts while the server is stopped; the tests then start the server
 * to see the effect. Three tests own a ServerProcess and terminate it before the command opens the
 * database again. The data-driven ITremlinSvr test shares m_demoServer across its rows.
 */
#include "FailureOf.h"
#include "ServerProcess.h"
#include "soap/HTTPRIO.h"
#include "soap/SoapConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

// Accounts of the reference server: the administrator's commands, the
// slowing of guessed passwords, and ITremlinSvr for signed-in users only.
class TestAccounts : public QObject
{
    Q_OBJECT

    ServerProcess m_demoServer;

    // signIn goes to this ISoapDM endpoint through TSoapConnection; signInFrom names the same path
    // in its hand-written request line.
    static QString dataAccess(const ServerProcess &server) { return server.baseUrl() + "/tremlinSvr.dll/soap/ISoapDM"; }

    // tremlinsvr --data DIR user ARGS, the password on standard input.
    static int userCommand(const QString &dataDir, const QStringList &arguments, const QByteArray &input,
                           QByteArray *output = nullptr)
    {
        QProcess process;
        process.start(ServerProcess::program(), QStringList{"--data", dataDir, "user"} + arguments);
        // The password reaches the command on standard input. Closing the channel gives the
        // command end of input, so it does not wait for more.
        process.write(input);
        process.closeWriteChannel();
        // -1 means the command did not finish within sixty seconds. It differs from both exit
        // codes the tests expect, 0 and 1.
        if (!process.waitForFinished(60000))
            return -1;
        // Output is read only when asked for; list prints one tab-separated line per account.
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitCode();
    }

    static QString signIn(const ServerProcess &server, const QString &user, const QString &password)
    {
        TSoapConnection conn;
        conn.setURL(dataAccess(server));
        // failureOf yields the text of whatever the call threw, so an empty string means the
        // server accepted the credentials.
        return failureOf([&] { conn.getRecords("prvSignIn", {{"UserName", user}, {"Password", password}}); });
    }

    // A sign-in sent from a chosen loopback address; returns the answer.
    static QByteArray signInFrom(const ServerProcess &server, const QHostAddress &from, const QByteArray &user,
                                 const QByteArray &password)
    {
        // The request is built by hand so the socket can be bound to the chosen loopback address
        // first; user and password are pasted into the XML unescaped.
        const QByteArray body =
            "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            "<soap:Body><n1:AS_GetRecords xmlns:n1=\"urn:Midas-IAppServerSOAP\"><ProviderName>prvSignIn"
            "</ProviderName><Params><UserName>"
            + user + "</UserName><Password>" + password
            + "</Password></Params></n1:AS_GetRecords></soap:Body></soap:Envelope>";
        QTcpSocket socket;
        socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
        if (!socket.waitForConnected(5000))
            return "not connected";
        // Connection: close makes the server end the stream, which ends the read loop. The answer
        // keeps the status line the tests look for.
        socket.write("POST /tremlinSvr.dll/soap/ISoapDM HTTP/1.1\r\nContent-Type: text/xml\r\nConnection: close\r\n"
                     "Content-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray answer;
        // Reads until ten seconds pass with nothing new, then takes what is left in the buffer.
        while (socket.waitForReadyRead(10000))
            answer += socket.readAll();
        return answer + socket.readAll();
    }

private slots:
    // With this ServerProcess setup, neither demo nor guest can sign in. Once the server is
    // stopped, list prints nothing at all.
    void installationStartsWithoutAccounts()
    {
        ServerProcess server(-1, {}, false);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(signIn(server, "demo", "demo").contains(QString::fromUtf8("用户名或密码不正确")));
        QVERIFY(signIn(server, "guest", "guest").contains(QString::fromUtf8("用户名或密码不正确")));
        QVERIFY(server.terminate());
        QByteArray listed;
        QCOMPARE(userCommand(server.dataDir(), {"list"}, {}, &listed), 0);
        QCOMPARE(listed, QByteArray());
    }

    void userCommandsEndToEnd()
    {
        ServerProcess server(-1, {}, false);
        const QString dir = server.dataDir();
        // The password is the input line without its newline, as the later sign-in with the same
        // text shows; rights are comma-separated.
        QCOMPARE(userCommand(dir, {"add", "alice", "md1,md10"}, "first secret\n"), 0);
        QCOMPARE(userCommand(dir, {"add", "bob"}, "bobs\n"), 0);
        // Each refused add below leaves no account behind, as the listing further on shows.
        QCOMPARE(userCommand(dir, {"add", "ALICE"}, "x\n"), 1);          // names match without regard to case
        QCOMPARE(userCommand(dir, {"add", "carol"}, "\n"), 1);           // no empty password
        QCOMPARE(userCommand(dir, {"add", "a\nb"}, "x\n"), 1);           // no control characters in names
        QCOMPARE(userCommand(dir, {"add", "dave", "r", "x"}, "x\n"), 1); // wrong shape
        QCOMPARE(userCommand(dir, {"passwd", "nobody"}, "x\n"), 1);
        // rights replaces the second account's empty list with md1.
        QCOMPARE(userCommand(dir, {"rights", "bob", "md1"}, {}), 0);

        QByteArray listed;
        QCOMPARE(userCommand(dir, {"list"}, {}, &listed), 0);
        // Each line holds the name, a number counting up in the order of adding, and the rights.
        QCOMPARE(listed, QByteArray("alice\t1\tmd1,md10\nbob\t2\tmd1\n"));
        // Only a slow hash is kept, never the password.
        QFile database(dir + "/tremlinsvr.fdb");
        // The raw database file must not contain the clear password but must contain an argon2id
        // hash marker.
        QVERIFY(database.open(QIODevice::ReadOnly));
        const QByteArray stored = database.readAll();
        QVERIFY(!stored.contains("first secret"));
        QVERIFY(stored.contains("$argon2id$"));
        database.close();

        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // One process per database: not while the server has it.
        QCOMPARE(userCommand(dir, {"add", "eve"}, "x\n"), 1);
        // Names match regardless of case, but passwords do not.
        QCOMPARE(signIn(server, "alice", "first secret"), QString());
        QCOMPARE(signIn(server, "Alice", "first secret"), QString());
        QVERIFY(!signIn(server, "alice", "First secret").isEmpty());
        QVERIFY(server.terminate());

        // With the server stopped again, the password change and the removal are made offline.
        // Removing an absent account fails with 1.
        QCOMPARE(userCommand(dir, {"passwd", "alice"}, "second\n"), 0);
        QCOMPARE(userCommand(dir, {"remove", "bob"}, {}), 0);
        QCOMPARE(userCommand(dir, {"remove", "bob"}, {}), 1);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // After the restart, the old password is refused, the new one works, and the removed
        // account can no longer sign in.
        QVERIFY(!signIn(server, "alice", "first secret").isEmpty());
        QCOMPARE(signIn(server, "alice", "second"), QString());
        QVERIFY(!signIn(server, "bob", "bobs").isEmpty());
    }

    void failedSignInsAreSlowedPerUserAndAddress()
    {
        // The default setup has demo/demo and guest/guest, which later succeed.
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QHostAddress here("127.0.0.1"), elsewhere("127.0.0.2");
        const QByteArray wrong = QString::fromUtf8("用户名或密码不正确").toUtf8();
        for (int i = 0; i < 6; ++i)
            QVERIFY(signInFrom(server, here, "guest", "wrong").contains(wrong));
        // Now the right password is not even looked at, for guest from
        // anywhere and for anyone from here; others are served.
        QVERIFY(signInFrom(server, here, "guest", "guest").contains("Too many failed sign-ins"));
        QVERIFY(signInFrom(server, elsewhere, "guest", "guest").contains("Too many failed sign-ins"));
        QVERIFY(signInFrom(server, here, "demo", "demo").contains("Too many failed sign-ins"));
        // A different user from a different address still gets a normal 200 answer.
        QVERIFY(signInFrom(server, elsewhere, "demo", "demo").contains("HTTP/1.1 200"));

        // The first delay is a second; a success then clears the record.
        QTest::qWait(1100);
        // The wait of 1100 ms covers the one-second delay with a margin.
        QVERIFY(signInFrom(server, here, "guest", "guest").contains("HTTP/1.1 200"));
        // After a success has cleared the record, one failure is not enough to refuse the right
        // password that follows.
        QVERIFY(signInFrom(server, here, "guest", "wrong").contains(wrong));
        QVERIFY(signInFrom(server, here, "guest", "guest").contains("HTTP/1.1 200"));
    }

    void itremlinSvrIsForSignedInUsers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failure"); // empty: stored
        // failure holds a piece of the expected error. With no credentials the message mentions
        // signed-in users. A wrong password and an unknown user get the same sign-in message, so
        // the two cannot be told apart.
        QTest::newRow("no credentials") << QString() << QString() << "signed-in users";
        QTest::newRow("wrong password") << "demo"
                                        << "nope" << QString::fromUtf8("用户名或密码不正确");
        QTest::newRow("unknown user") << "mallory"
                                      << "demo" << QString::fromUtf8("用户名或密码不正确");
        QTest::newRow("signed in") << "demo"
                                   << "demo" << QString();
    }

    void itremlinSvrIsForSignedInUsers()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, failure);
        ServerProcess &server = m_demoServer;
        // port() is zero until the shared server has started, so the first row to run starts it
        // and later rows reuse it.
        if (server.port() == 0)
            QVERIFY2(server.start(), qPrintable(server.errorString()));
        THTTPRIO rio;
        rio.setWSDLLocation(server.baseUrl() + "/tremlinsvr.dll/wsdl/ITremlinSvr");
        rio.setCredentials(user, password);
        QString name = "a.txt";
        // Both calls are tried with every row's credentials; a small Base64 payload is uploaded
        // under the name a.txt.
        const QString upFailure = failureOf([&] { rio.UpFile("eA==", "", name); });
        const QString deleteFailure = failureOf([&] { rio.DeleteFile("a.txt"); });
        if (failure.isEmpty()) {
            QCOMPARE(upFailure, QString());
            QCOMPARE(deleteFailure, QString());
        } else {
            QVERIFY2(upFailure.contains(failure), qPrintable(upFailure));
            QVERIFY2(deleteFailure.contains(failure), qPrintable(deleteFailure));
            // A refused upload must leave no file in the server's uploads folder.
            QVERIFY(!QFile::exists(server.uploadsDir() + "/a.txt"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
