#include "app/Exception.h"
#include "FakePop3Server.h"
#include "pop3/OAuthSasl.h"
#include "pop3/Pop3AuthRefused.h"
#include "pop3/Pop3Authenticator.h"
#include "pop3/Pop3Client.h"

#include <QTcpServer>
#include <QtTest>

namespace {

// A transcript's stand-ins for what depends on the fake's port or is long.
const QByteArray PortBearer = "{OAUTHBEARER}";
const QByteArray LongBearer = "{LONG-XOAUTH2}";
const QString LongToken(300, QLatin1Char('x'));

const QByteArray Greeting = "S: +OK ready\n";
const QByteArray NoCapa = "C: CAPA\nS: -ERR\n";

QByteArray capa(const QByteArray &sasl)
{
    return "C: CAPA\nS: +OK\nS: USER\nS: SASL " + sasl + "\nS: .\n";
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The sign-in methods against a scripted server: the bytes each one sends,
// what auto chooses, and the errors of the exchange.
class TestPop3Auth : public QObject
{
    Q_OBJECT
private slots:
    void autoChoice_data();
    void autoChoice();
    void apopTimestamp_data();
    void apopTimestamp();
    void oauthBearerFraming();
    void exchange_data();
    void exchange();
};

void TestPop3Auth::autoChoice_data()
{
    QTest::addColumn<QByteArray>("sasl");
    QTest::addColumn<bool>("apop");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("token");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("allowClearText");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("clearTextSkipped");
    const QByteArray all = "PLAIN LOGIN CRAM-MD5 SCRAM-SHA-256";
    QTest::newRow("strongest") << all << true << false << false << true << false << "scram-sha-256" << false;
    QTest::newRow("cram-md5 before apop")
        << QByteArray("PLAIN CRAM-MD5") << true << false << false << true << false << "cram-md5" << false;
    QTest::newRow("apop over plain text")
        << QByteArray("PLAIN LOGIN") << true << false << false << true << false << "apop" << false;
    QTest::newRow("plain over tls") << QByteArray("LOGIN PLAIN") << false << true << false << true << false << "plain"
                                    << false;
    QTest::newRow("login over tls") << QByteArray("LOGIN") << false << true << false << true << false << "login"
                                    << false;
    QTest::newRow("user over tls") << QByteArray() << false << true << false << true << false << "user" << false;
    QTest::newRow("clear text over plain text")
        << QByteArray("PLAIN LOGIN") << false << false << false << true << false << "" << true;
    QTest::newRow("clear text allowed") << QByteArray("PLAIN LOGIN") << false << false << false << true << true
                                        << "plain" << false;
    QTest::newRow("unknown mechanisms") << QByteArray("NTLM GSSAPI") << false << false << false << true << false << ""
                                        << true;
    QTest::newRow("token: oauthbearer first") << QByteArray("XOAUTH2 SCRAM-SHA-256 OAUTHBEARER") << false << true
                                              << true << false << false << "oauthbearer" << false;
    QTest::newRow("token: xoauth2") << QByteArray("PLAIN XOAUTH2") << false << true << true << false << false
                                    << "xoauth2" << false;
    QTest::newRow("token over plain text")
        << QByteArray("XOAUTH2") << false << false << true << false << false << "" << true;
    QTest::newRow("token, no oauth offered")
        << QByteArray("PLAIN") << false << true << true << false << false << "" << false;
    QTest::newRow("no token, no oauth") << QByteArray("XOAUTH2 OAUTHBEARER") << false << true << false << true << false
                                        << "user" << false;
}

void TestPop3Auth::autoChoice()
{
    QFETCH(QByteArray, sasl);
    QFETCH(bool, apop);
    QFETCH(bool, encrypted);
    QFETCH(bool, token);
    QFETCH(bool, password);
    QFETCH(bool, allowClearText);
    QFETCH(QString, chosen);
    QFETCH(bool, clearTextSkipped);
    Pop3Authenticator::Offer offer;
    offer.sasl = sasl.isEmpty() ? QByteArrayList() : sasl.split(' ');
    offer.apopTimestamp = apop ? QByteArray("<1.2@host>") : QByteArray();
    offer.encrypted = encrypted;
    Pop3Authenticator::Account account;
    account.user = QStringLiteral("joe");
    account.password = password ? QStringLiteral("secret") : QString();
    account.accessToken = token ? QStringLiteral("tok") : QString();
    bool skipped = false;
    QCOMPARE(Pop3Authenticator::chooseAuto(offer, account, allowClearText, &skipped), chosen);
    QCOMPARE(skipped, clearTextSkipped);
}

void TestPop3Auth::apopTimestamp_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("timestamp");
    QTest::newRow("RFC 1939") << QByteArray("+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>")
                              << QByteArray("<1896.697170952@dbc.mtview.ca.us>");
    QTest::newRow("none") << QByteArray("+OK ready") << QByteArray();
    QTest::newRow("no @") << QByteArray("+OK <1896.697170952>") << QByteArray();
    QTest::newRow("space inside") << QByteArray("+OK <a b@c>") << QByteArray();
    QTest::newRow("control character") << QByteArray("+OK <a\x01@c>") << QByteArray();
    QTest::newRow("unterminated") << QByteArray("+OK <a@c") << QByteArray();
    QTest::newRow("overlong") << "+OK <" + QByteArray(300, 'a') + "@c>" << QByteArray();
}

void TestPop3Auth::apopTimestamp()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, timestamp);
    QCOMPARE(Pop3Authenticator::apopTimestamp(greeting), timestamp);
}

// RFC 7628 with an authorization identity that needs escaping (RFC 5801).
void TestPop3Auth::oauthBearerFraming()
{
    QCOMPARE(OAuthSasl::oauthBearer(QStringLiteral("joe,x=1"), QStringLiteral("pop.example.com"), 995,
                                    QStringLiteral("tok")),
             QByteArray("n,a=joe=2Cx=3D1,\x01host=pop.example.com\x01port=995\x01"
                        "auth=Bearer tok\x01\x01"));
}

void TestPop3Auth::exchange_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("allowClearText");
    QTest::addColumn<QByteArray>("transcript");
    // The method that signed in; empty when the sign-in fails with `error`.
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("refused");
    const QString joe = QStringLiteral("joe");
    const QString secret = QStringLiteral("secret");
    const QString none;

    QTest::newRow("plain, initial response") << joe << secret << none << "plain" << false
                                             << Greeting + capa("PLAIN") + "C: AUTH PLAIN AGpvZQBzZWNyZXQ=\nS: +OK\n"
                                             << "plain"
                                             << "" << false;
    // RFC 2195's example exchange.
    QTest::newRow("auto: cram-md5 over plain text")
        << "tim"
        << "tanstaaftanstaaf" << none << "auto" << false
        << Greeting + capa("PLAIN LOGIN CRAM-MD5")
               + "C: AUTH CRAM-MD5\nS: + PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\n"
                 "C: dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\nS: +OK\n"
        << "cram-md5"
        << "" << false;
    // RFC 1939's example.
    QTest::newRow("auto: apop") << "mrose"
                                << "tanstaaf" << none << "auto" << false
                                << "S: +OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\n" + NoCapa
                                       + "C: APOP mrose c4c9334bac560ecc979e58001b3e22fb\nS: +OK\n"
                                << "apop"
                                << "" << false;
    QTest::newRow("login")
        << joe << secret << none << "login" << false
        << Greeting + capa("LOGIN")
               + "C: AUTH LOGIN\nS: + VXNlcm5hbWU6\nC: am9l\nS: + UGFzc3dvcmQ6\nC: c2VjcmV0\nS: +OK\n"
        << "login"
        << "" << false;
    QTest::newRow("user named: clear text allowed")
        << joe << secret << none << "user" << false
        << Greeting + NoCapa + "C: USER joe\nS: +OK\nC: PASS secret\nS: +OK\n"
        << "user"
        << "" << false;
    QTest::newRow("auto: clear text refused over plain text")
        << joe << secret << none << "auto" << false << Greeting + capa("PLAIN LOGIN") << ""
        << "would send the password in clear text, so the mailbox did not sign in. Set Security=starttls, or "
           "Security=ssl with ServerPort=995, in section [Pop3] of Mail.ini. To send the password in clear text "
           "all the same, write Security=none or Auth=user there."
        << false;
    QTest::newRow("auto: clear text allowed")
        << joe << secret << none << "auto" << true
        << Greeting + capa("LOGIN PLAIN") + "C: AUTH PLAIN AGpvZQBzZWNyZXQ=\nS: +OK\n"
        << "plain"
        << "" << false;
    QTest::newRow("refused")
        << "tim"
        << "tanstaaftanstaaf" << none << "cram-md5" << false
        << Greeting + capa("CRAM-MD5")
               + "C: AUTH CRAM-MD5\nS: + PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\n"
                 "C: dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\n"
                 "S: -ERR [AUTH] Authentication failed.\n"
        << ""
        << "did not accept the user name or the password (sign-in method cram-md5). Correct them with "
           "\"Setup\" (or ServerUser, ServerPassword and Auth in section [Pop3] of Mail.ini), "
           "then check mail again.\n[AUTH] Authentication failed."
        << true;
    QTest::newRow("not offered") << joe << secret << none << "scram-sha-256" << false << Greeting + capa("PLAIN") << ""
                                 << "does not offer the sign-in method scram-sha-256 that Auth names in section [Pop3] "
                                    "of Mail.ini; it offers: PLAIN USER."
                                 << false;
    QTest::newRow("mailbox in use") << joe << secret << none << "user" << false
                                    << Greeting + NoCapa
                                           + "C: USER joe\nS: +OK\nC: PASS secret\nS: -ERR [IN-USE] locked\n"
                                    << ""
                                    << "try again later.\n[IN-USE] locked" << false;
    QTest::newRow("+OK before the mechanism ends")
        << joe << secret << none << "login" << false << Greeting + capa("LOGIN") + "C: AUTH LOGIN\nS: +OK\n"
        << ""
        << "accepted the sign-in with login before it was complete" << false;
    QTest::newRow("malformed challenge") << joe << secret << none << "login" << false
                                         << Greeting + capa("LOGIN") + "C: AUTH LOGIN\nS: + V*X\nC: *\nS: -ERR\n"
                                         << ""
                                         << "sent an unreadable challenge during the sign-in with login" << false;
    QTest::newRow("overlong challenge") << joe << secret << none << "login" << false
                                        << Greeting + capa("LOGIN") + "C: AUTH LOGIN\nS: + " + QByteArray(20000, 'A')
                                               + "\n"
                                        << ""
                                        << "sent a line longer than 16384 bytes" << false;
    QByteArray rounds = Greeting + capa("XOAUTH2") + "C: AUTH XOAUTH2 dXNlcj1qb2UBYXV0aD1CZWFyZXIgdG9rAQE=\n";
    for (int i = 0; i < Pop3Authenticator::MaxRoundTrips; ++i)
        rounds += "S: + e30=\nC: \n";
    QTest::newRow("too many round trips") << joe << none << "tok"
                                          << "xoauth2" << false << rounds + "S: + e30=\nC: *\nS: -ERR\n"
                                          << ""
                                          << "asked for more than 8 rounds during the sign-in with xoauth2" << false;
    QTest::newRow("xoauth2 framing") << joe << none << "tok"
                                     << "xoauth2" << false
                                     << Greeting + capa("XOAUTH2")
                                            + "C: AUTH XOAUTH2 dXNlcj1qb2UBYXV0aD1CZWFyZXIgdG9rAQE=\nS: +OK\n"
                                     << "xoauth2"
                                     << "" << false;
    // A long token does not fit the AUTH line (RFC 5034: 255 octets).
    QTest::newRow("long token after the prompt")
        << joe << none << LongToken << "xoauth2" << false
        << Greeting + capa("XOAUTH2") + "C: AUTH XOAUTH2\nS: +\nC: " + LongBearer + "\nS: +OK\n"
        << "xoauth2"
        << "" << false;
    // {"status":"invalid_token","scope":"https://mail.example.com/"}; the client answers ^A.
    QTest::newRow("oauthbearer error")
        << joe << none << "tok"
        << "oauthbearer" << false
        << Greeting + capa("OAUTHBEARER") + "C: AUTH OAUTHBEARER " + PortBearer
               + "\nS: + eyJzdGF0dXMiOiJpbnZhbGlkX3Rva2VuIiwic2NvcGUiOiJodHRwczovL21haWwuZXhhbXBsZS5jb20vIn0=\n"
                 "C: AQ==\nS: -ERR [AUTH] Invalid token.\n"
        << ""
        << "did not accept the access token (sign-in method oauthbearer). Sign in to the mail provider again, and "
           "check ServerUser and Auth in section [Pop3] of Mail.ini.\n[AUTH] Invalid token. (status invalid_token, "
           "scope https://mail.example.com/)"
        << true;
}

void TestPop3Auth::exchange()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, token);
    QFETCH(QString, method);
    QFETCH(bool, allowClearText);
    QFETCH(QByteArray, transcript);
    QFETCH(QString, used);
    QFETCH(QString, error);
    QFETCH(bool, refused);

    const quint16 port = freePort();
    transcript.replace(PortBearer, QByteArray("n,a=joe,\x01host=127.0.0.1\x01port=" + QByteArray::number(port) + "\x01"
                                              + "auth=Bearer tok\x01\x01")
                                       .toBase64());
    transcript.replace(LongBearer,
                       QByteArray("user=joe\x01" + ("auth=Bearer " + LongToken.toLatin1()) + "\x01\x01").toBase64());
    if (!used.isEmpty())
        transcript += "C: QUIT\nS: +OK\n";
    FakePop3Server server(transcript);
    QCOMPARE(server.start(port), port);

    Pop3Client client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.setUserName(user);
    client.setPassword(password);
    client.setAccessToken(token);
    client.setAuthMethod(method);
    client.setAllowClearText(allowClearText);
    QString message;
    bool wasRefused = false;
    try {
        client.connectToServer();
        QCOMPARE(client.authMethodUsed(), used);
        client.disconnectFromServer();
    } catch (const Pop3AuthRefused &e) {
        wasRefused = true;
        message = e.message();
    } catch (const Exception &e) {
        message = e.message();
    }
    if (used.isEmpty()) {
        QVERIFY2(message.contains(error), qPrintable(message));
        QCOMPARE(wasRefused, refused);
        QVERIFY(!client.connected());
    } else {
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

QTEST_GUILESS_MAIN(TestPop3Auth)
#include "tst_pop3auth.moc"
