#include "app/Exception.h"
#include "FakePop3Server.h"
#include "pop3/Pop3Client.h"

#include <QTcpServer>
#include <QtTest>

namespace {

const QByteArray Login = "S: +OK ready\n"
                         "C: CAPA\n"
                         "S: -ERR unknown command\n"
                         "C: USER joe\n"
                         "S: +OK\n"
                         "C: PASS secret\n"
                         "S: +OK logged in\n";

void setUp(Pop3Client &client, quint16 port)
{
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.setUserName(QStringLiteral("joe"));
    client.setPassword(QStringLiteral("secret"));
    // The fake speaks plain text; the clear-text rule has its own tests.
    client.setAllowClearText(true);
}

// The message of the exception the call raises, or a marker when none.
template<typename F>
QString errorOf(F &&call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

class TestPop3Client : public QObject
{
    Q_OBJECT
private slots:
    void checkExchange();
    void retrieveUnstuffsAndDeletes();
    void refusals_data();
    void refusals();
    void unreadableSizes();
    void faultsDropTheConnection_data();
    void faultsDropTheConnection();
    void connectErrors();
    void tlsAgainstPlainServer_data();
    void tlsAgainstPlainServer();
    void startTlsNeedsStls_data();
    void startTlsNeedsStls();
    void boundedReplies_data();
    void boundedReplies();
    void silentServer_data();
    void silentServer();
    void tricklingServer_data();
    void tricklingServer();
    void uniqueIds();
};

void TestPop3Client::checkExchange()
{
    FakePop3Server server(Login
                          + "C: STAT\n"
                            "S: +OK 2 320\n"
                            "C: LIST\n"
                            "S: +OK 2 messages\n"
                            "S: 1 120\n"
                            "S: 2 200\n"
                            "S: .\n"
                            "C: TOP 2 0\n"
                            "S: +OK\n"
                            "S: Subject: two\n"
                            "S: ..hidden dot\n"
                            "S: \n"
                            "S: .\n"
                            "C: LIST 2\n"
                            "S: +OK 2 200\n"
                            "C: QUIT\n"
                            "S: +OK bye\n");
    Pop3Client client;
    setUp(client, server.start());
    client.connectToServer();
    QVERIFY(client.connected());
    QCOMPARE(client.messageCount(), 2);
    QCOMPARE(client.mailboxSize(), qint64(320));
    QCOMPARE(client.headers(2), QByteArray("Subject: two\r\n.hidden dot\r\n\r\n"));
    QCOMPARE(client.messageSize(2), qint64(200));
    client.disconnectFromServer();
    QVERIFY(!client.connected());
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

void TestPop3Client::retrieveUnstuffsAndDeletes()
{
    // A big body in one burst, with stuffed dots and a lone dot inside.
    QByteArray body;
    for (int i = 0; i < 20000; ++i)
        body += "line " + QByteArray::number(i) + "\r\n";
    FakePop3Server server(Login + "C: RETR 1\nS: +OK\n");
    server.replyRaw("From: a@b\r\n\r\n" + body + "..\r\n...x\r\n.\r\n");
    server.addTranscript("C: DELE 1\nS: +OK deleted\nC: QUIT\nS: +OK\n");
    Pop3Client client;
    setUp(client, server.start());
    client.connectToServer();
    QCOMPARE(client.retrieve(1), "From: a@b\r\n\r\n" + body + ".\r\n..x\r\n");
    client.deleteMessage(1);
    client.disconnectFromServer();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

void TestPop3Client::refusals_data()
{
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stillConnected");
    QTest::newRow("greeting") << QByteArray("S: -ERR too busy\n") << "too busy" << false;
    // A refused sign-in names the settings to correct, then the server's words (HOST: the fake's address).
    const QString signIn = QStringLiteral(
        "The POP3 server HOST did not accept the user name or the password (sign-in method user). "
        "Correct them with \"Setup\" (or ServerUser, ServerPassword and Auth in section [Pop3] of Mail.ini), then "
        "check mail again.\n");
    QTest::newRow("user") << QByteArray("S: +OK\nC: CAPA\nS: -ERR\nC: USER joe\nS: -ERR no such user\n")
                          << signIn + "no such user" << false;
    QTest::newRow("password") << QByteArray(
        "S: +OK\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS secret\nS: -ERR [AUTH] Authentication failed.\n")
                              << signIn + "[AUTH] Authentication failed." << false;
    QTest::newRow("bare -ERR") << QByteArray("S: +OK\nC: CAPA\nS: -ERR\nC: USER joe\nS: -ERR\n")
                               << signIn + "The POP3 server refused the command (-ERR)." << false;
    QTest::newRow("retrieve") << Login + "C: RETR 9\nS: -ERR no such message\n"
                              << "no such message" << true;
    QTest::newRow("delete") << Login + "C: DELE 9\nS: -ERR no such message\n"
                            << "no such message" << true;
    QTest::newRow("quit") << Login + "C: QUIT\nS: -ERR could not remove\n"
                          << "could not remove" << false;
}

void TestPop3Client::refusals()
{
    QFETCH(QByteArray, transcript);
    QFETCH(QString, message);
    QFETCH(bool, stillConnected);
    FakePop3Server server(transcript);
    Pop3Client client;
    const quint16 port = server.start();
    setUp(client, port);
    message.replace(QLatin1String("HOST"), QStringLiteral("127.0.0.1:%1").arg(port));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString error = errorOf([&] {
        client.connectToServer();
        if (tag == QLatin1String("retrieve"))
            client.retrieve(9);
        else if (tag == QLatin1String("delete"))
            client.deleteMessage(9);
        else if (tag == QLatin1String("quit"))
            client.disconnectFromServer();
    });
    QCOMPARE(error, message);
    QCOMPARE(client.connected(), stillConnected);
    client.setHost(QString()); // the destructor must not talk to the server
    if (stillConnected)
        QVERIFY(errorOf([&] { client.connectToServer(); }).startsWith(QLatin1String("No POP3 server is set.")));
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

void TestPop3Client::unreadableSizes()
{
    FakePop3Server server(Login
                          + "C: LIST\nS: -ERR not now\n"
                            "C: LIST\nS: +OK\nS: 1 abc\nS: 2 10\nS: .\n"
                            "C: LIST 1\nS: -ERR no such message\n"
                            "C: LIST 2\nS: +OK 2\n"
                            "C: LIST 2\nS: +OK 2 77\n"
                            "C: STAT\nS: +OK 0 0\n"
                            "C: LIST\nS: +OK\nS: .\n"
                            "C: QUIT\nS: +OK\n");
    Pop3Client client;
    setUp(client, server.start());
    client.connectToServer();
    QCOMPARE(client.mailboxSize(), qint64(-1));
    QCOMPARE(client.mailboxSize(), qint64(-1));
    QCOMPARE(client.messageSize(1), qint64(-1));
    QCOMPARE(client.messageSize(2), qint64(-1));
    QCOMPARE(client.messageSize(2), qint64(77));
    QCOMPARE(client.messageCount(), 0);
    QCOMPARE(client.mailboxSize(), qint64(0));
    client.disconnectFromServer();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

void TestPop3Client::faultsDropTheConnection_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage status") << QByteArray("HELLO THERE\r\n") << "Unexpected reply of the POP3 server";
    QTest::newRow("over-long status") << QByteArray(Pop3Client::MaxLineLength + 1, 'x') + "\r\n"
                                      << "line longer than 65536 bytes";
    QTest::newRow("over-long unterminated")
        << QByteArray(Pop3Client::MaxLineLength + 100, 'x') << "line longer than 65536 bytes";
    QTest::newRow("over-long header line") << "+OK\r\nSubject: " + QByteArray(70000, 'y') + "\r\n.\r\n"
                                           << "line longer than 65536 bytes";
    QTest::newRow("dropped mid-reply") << QByteArray("+OK\r\nSubject: x\r\n") << "lost";
    QTest::newRow("garbage count") << QByteArray("+OK many\r\n") << "to STAT";
}

void TestPop3Client::faultsDropTheConnection()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    const bool stat = reply.startsWith("+OK many");
    FakePop3Server server(Login + (stat ? "C: STAT\n" : "C: TOP 1 0\n"));
    server.replyRaw(reply);
    server.addClose();
    Pop3Client client;
    setUp(client, server.start());
    client.connectToServer();
    const QString error = errorOf([&] { stat ? void(client.messageCount()) : void(client.headers(1)); });
    QVERIFY2(error.contains(message), qPrintable(error));
    if (!stat)
        QVERIFY(!client.connected());
    QVERIFY(server.finish());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.problems()));
}

void TestPop3Client::connectErrors()
{
    // A port nobody listens on: take a free one and close it again.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    Pop3Client client;
    setUp(client, port);
    // The messages send the user to the file the settings came from.
    const QString file = QStringLiteral("/home/joe/.config/tremlin/Mail.ini");
    client.setSettingsFile(file);
    const QString refused = errorOf([&] { client.connectToServer(); });
    QVERIFY2(refused.startsWith(QStringLiteral("Cannot connect to the POP3 server 127.0.0.1:%1. Check ServerName and "
                                               "ServerPort in section [Pop3] of %2 and")
                                    .arg(port)
                                    .arg(file)),
             qPrintable(refused));
    QVERIFY(refused.contains(QLatin1String("refused"), Qt::CaseInsensitive));
    QVERIFY(!client.connected());

    client.setHost(QStringLiteral("  "));
    QCOMPARE(errorOf([&] { client.connectToServer(); }),
             QStringLiteral("No POP3 server is set. Give its address as ServerName, and ServerPort, ServerUser and "
                            "ServerPassword, in section [Pop3] of %1.")
                 .arg(file));
    QCOMPARE(errorOf([&] { client.messageCount(); }), QStringLiteral("Not connected to the POP3 server."));
    client.disconnectFromServer(); // no connection: nothing happens
}

// "ssl" pointed at a plain-text port: a server that greets in plain text
// fails the handshake, a silent one ends it after ReadTimeout.
void TestPop3Client::tlsAgainstPlainServer_data()
{
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<QString>("message");
    QTest::newRow("plain greeting") << QByteArray("S: +OK ready\n")
                                    << "The secure connection to the POP3 server 127.0.0.1:%1 failed.";
    QTest::newRow("silent") << QByteArray()
                            << "The secure connection to the POP3 server 127.0.0.1:%1 was not set up within 1 s.";
}

void TestPop3Client::tlsAgainstPlainServer()
{
    QFETCH(QByteArray, transcript);
    QFETCH(QString, message);
    // The silent server takes the connection and never reads or answers.
    QTcpServer silent;
    FakePop3Server server(transcript);
    Pop3Client client;
    if (transcript.isEmpty()) {
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        setUp(client, silent.serverPort());
    } else {
        setUp(client, server.start());
    }
    client.setSecurity(Pop3Client::Security::Ssl);
    client.setReadTimeout(1);
    QElapsedTimer timer;
    timer.start();
    const QString error = errorOf([&] { client.connectToServer(); });
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY2(error.startsWith(message.arg(client.port())), qPrintable(error));
    QVERIFY(!client.connected());
    if (transcript.isEmpty())
        return;
    QVERIFY(server.finish());
    // Nothing but the handshake went out: no USER, no password.
    for (const QByteArray &line : server.received())
        QVERIFY2(!line.contains("USER") && !line.contains("PASS"), line.constData());
}

// With "starttls" the password never goes out unless STLS was offered.
void TestPop3Client::startTlsNeedsStls_data()
{
    QTest::addColumn<QByteArray>("capa");
    QTest::newRow("no CAPA") << QByteArray("S: -ERR unknown command\n");
    QTest::newRow("no STLS") << QByteArray("S: +OK\nS: UIDL\nS: USER\nS: .\n");
}

void TestPop3Client::startTlsNeedsStls()
{
    QFETCH(QByteArray, capa);
    FakePop3Server server("S: +OK ready\nC: CAPA\n" + capa);
    Pop3Client client;
    setUp(client, server.start());
    client.setSecurity(Pop3Client::Security::StartTls);
    const QString error = errorOf([&] { client.connectToServer(); });
    QVERIFY2(error.contains("does not offer STLS"), qPrintable(error));
    QVERIFY(!client.connected());
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

void TestPop3Client::boundedReplies_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QByteArray endless;
    while (endless.size() <= Pop3Client::MaxHeaderBytes)
        endless += "X-Filler: " + QByteArray(100, 'f') + "\r\n";
    QTest::newRow("TOP that never ends") << QByteArray("TOP 1 0") << "+OK\r\n" + endless
                                         << "more than 1048576 bytes in reply to TOP 1 0";
    // LIST said 100 octets: the bound is 100 + 12 + 64 KiB.
    QTest::newRow("RETR beyond its size")
        << QByteArray("RETR 1") << "+OK\r\n" + QByteArray(70000, 'r').replace(60000, 2, "\r\n") << "in reply to RETR 1";
}

void TestPop3Client::boundedReplies()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    FakePop3Server server(Login + "C: " + command + "\n");
    server.replyRaw(reply + "\r\n");
    Pop3Client client;
    setUp(client, server.start());
    client.connectToServer();
    const QString error = errorOf(
        [&] { command == "RETR 1" ? void(client.retrieve(1, 100)) : void(client.headers(1)); });
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!client.connected());
    QVERIFY(server.finish());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.problems()));
}

// A server that goes silent: the wait ends after ReadTimeout, the message
// names the command, and no QUIT goes out (nothing may be deleted).
void TestPop3Client::silentServer_data()
{
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<QString>("waitingFor");
    QTest::newRow("no greeting") << QByteArray() << "waiting for the greeting";
    QTest::newRow("after the greeting") << QByteArray("S: +OK\nC: CAPA\n") << "the reply to CAPA";
    QTest::newRow("in the middle of LIST") << Login + "C: LIST\nS: +OK\nS: 1 100\n"
                                           << "the reply to LIST";
    QTest::newRow("in the middle of TOP") << Login + "C: TOP 1 0\nS: +OK\nS: Subject: x\n"
                                          << "the reply to TOP 1 0";
}

void TestPop3Client::silentServer()
{
    QFETCH(QByteArray, transcript);
    QFETCH(QString, waitingFor);
    FakePop3Server server(transcript);
    Pop3Client client;
    setUp(client, server.start());
    client.setReadTimeout(1);
    QElapsedTimer timer;
    timer.start();
    const QString error = errorOf([&] {
        client.connectToServer();
        if (transcript.contains("LIST"))
            client.mailboxSize();
        else
            client.headers(1);
    });
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(error.contains(QStringLiteral("127.0.0.1:%1 did not answer within 1 s").arg(client.port()))
                 && error.contains(waitingFor),
             qPrintable(error));
    QVERIFY(!client.connected());
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
    QVERIFY(!server.received().contains("QUIT"));
}

// A server that sends a byte now and then never falls silent, yet the reply
// is cut once ReadTimeout has passed at less than 1 KB/s.
void TestPop3Client::tricklingServer_data()
{
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<QByteArray>("trickle");
    QTest::addColumn<QString>("waitingFor");
    QTest::newRow("greeting") << QByteArray() << QByteArray("+OK a very slow hello from the server\r\n")
                              << "with the reply to the greeting";
    QTest::newRow("RETR body") << Login + "C: RETR 1\nS: +OK\n"
                               << QByteArray("Subject: slow\r\n\r\n").append(200, 'x') << "with the reply to RETR 1";
}

void TestPop3Client::tricklingServer()
{
    QFETCH(QByteArray, transcript);
    QFETCH(QByteArray, trickle);
    QFETCH(QString, waitingFor);
    FakePop3Server server(transcript);
    server.replySlowly(trickle, 200);
    Pop3Client client;
    setUp(client, server.start());
    client.setReadTimeout(2);
    QElapsedTimer timer;
    timer.start();
    const QString error = errorOf([&] {
        client.connectToServer();
        client.retrieve(1);
    });
    QVERIFY2(timer.elapsed() >= 2000 && timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(error.contains(QStringLiteral("127.0.0.1:%1 was too slow").arg(client.port()))
                 && error.contains(waitingFor) && error.contains(QLatin1String("after 2 s")),
             qPrintable(error));
    QVERIFY(!client.connected());
    QVERIFY(server.finish());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.problems()));
    QVERIFY(!server.received().contains("QUIT"));
}

void TestPop3Client::uniqueIds()
{
    FakePop3Server server(Login
                          + "C: UIDL\nS: +OK\nS: 1 aa\nS: 2 b.b\nS: .\n"
                            "C: UIDL\nS: +OK\nS: 1 aa\nS: 1 bb\nS: .\n");
    Pop3Client client;
    setUp(client, server.start());
    client.connectToServer();
    QCOMPARE(client.uniqueIds(), (QMap<int, QByteArray>{{1, "aa"}, {2, "b.b"}}));
    const QString error = errorOf([&] { client.uniqueIds(); });
    QVERIFY2(error.contains("unreadable UIDL line: 1 bb"), qPrintable(error));
    client.setHost(QString());
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

QTEST_GUILESS_MAIN(TestPop3Client)
#include "tst_pop3client.moc"
