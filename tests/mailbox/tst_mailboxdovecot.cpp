#include "DialogAnswerer.h"
#include "FakeAuthServer.h"
#include "account/MailCredentials.h"
#include "app/ErrorBox.h"
#include "pop3/MailSettings.h"
#include "base/ModuleState.h"
#include "pop3/Pop3Client.h"
#include "soap/TlsTrust.h"
#include "TDllForm1.h"
#include "TEmailContentForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tremlin;
using namespace zaskar;

// The mailbox against a real POP3 server on loopback, filled with the
// script's sample messages (oldest first: GB2312 subject, UTF-8 subject,
// two attachments, plain).
class TestMailboxDovecot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkRetrieveDeleteCheckAgain();
    void overTls_data();
    void overTls();
    void untrustedCertificate();
    void anotherClientDeletes();
    void signInMethods_data();
    void signInMethods();
    void oauthSignIn_data();
    void oauthSignIn();

private:
    void writeMailIni(const QByteArray &port, const QByteArray &security, const QString &caFile);
    QStringList serverIds(Pop3Client::Security security = Pop3Client::Security::StartTls);
    void setUpClient(Pop3Client &client, Pop3Client::Security security);
    // Shows the form (which reads Mail.ini) and checks mail.
    void checkMail(TDllForm1 &form);
    bool script(const QStringList &args, QByteArray *out = nullptr);
    QTreeWidget *list(TDllForm1 &form) const { return form.findChild<QTreeWidget *>("lvHeaders"); }
    QStringList subjects(TDllForm1 &form) const;

    QTemporaryDir m_dir;
    QString m_serverDir;
    QString m_tlsDir;
    QByteArray m_port;
    QByteArray m_tlsPort;
    QByteArray m_pop3sPort;
    QString m_certificate;
    QStringList m_errors;
    QStringList m_rights{"1=BtnNew,", "2=BtnDelete,"};
    bool m_started = false;
    bool m_tlsStarted = false;
    // A plain-text server offering every password mechanism.
    QString m_saslDir;
    QByteArray m_saslPort;
    bool m_saslStarted = false;
};

bool TestMailboxDovecot::script(const QStringList &args, QByteArray *out)
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{TREMLIN_SOURCE_DIR "/scripts/mailbox-server.sh"} + args);
    if (!p.waitForFinished(30000))
        return false;
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    if (p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return p.exitCode() == 0;
}

void TestMailboxDovecot::initTestCase()
{
    if (QStandardPaths::findExecutable("dovecot", {"/usr/sbin", "/usr/bin", "/sbin"}).isEmpty())
        QSKIP("dovecot is not installed");
    // The server's own users must reach its folder.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther));
    m_serverDir = m_dir.filePath("server");
    QVERIFY(script({"start", m_serverDir, "--user", "zaskar", "--password", "pa ss"}, &m_port));
    m_started = true;
    m_tlsDir = m_dir.filePath("tls");
    QByteArray tlsLine;
    QVERIFY(script({"start", m_tlsDir, "--user", "zaskar", "--password", "pa ss", "--tls"}, &tlsLine));
    m_tlsStarted = true;
    const QList<QByteArray> fields = tlsLine.split(' ');
    QCOMPARE(fields.size(), 3);
    m_tlsPort = fields[0];
    m_pop3sPort = fields[1];
    m_certificate = QString::fromLocal8Bit(fields[2]);
    QVERIFY(QFile::exists(m_certificate));
    m_saslDir = m_dir.filePath("sasl");
    QVERIFY(script({"start", m_saslDir, "--user", "zaskar", "--password", "pa ss", "--auth",
                    "plain login cram-md5 scram-sha-256 apop"},
                   &m_saslPort));
    m_saslStarted = true;
    writeMailIni(m_port, "none", QString());
    MailSettings::setDirectory(m_dir.path());
    ErrorBox::setPresenter([this](ErrorBox::Kind, const QString &, const QString &text) { m_errors << text; });
    ModuleState::instance().store(nullptr, nullptr, TUserInfo{}, &m_rights, nullptr);
}

void TestMailboxDovecot::writeMailIni(const QByteArray &port, const QByteArray &security, const QString &caFile)
{
    QFile ini(m_dir.filePath("Mail.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Pop3]\nServerName=127.0.0.1\nServerPort=" + port + "\nServerUser=zaskar\nServerPassword=pa ss\n"
              + "Security=" + security + "\nCAFile=" + caFile.toUtf8() + "\nReadTimeout=20\n");
}

void TestMailboxDovecot::checkMail(TDllForm1 &form)
{
    m_errors.clear();
    form.show();
    form.findChild<QAction *>("CheckMail")->trigger();
}

void TestMailboxDovecot::setUpClient(Pop3Client &client, Pop3Client::Security security)
{
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort((security == Pop3Client::Security::Ssl ? m_pop3sPort : m_tlsPort).toInt());
    client.setUserName(QStringLiteral("zaskar"));
    client.setPassword(QStringLiteral("pa ss"));
    client.setSecurity(security);
    client.setCaFile(m_certificate);
}

// The unique ids on the TLS server, oldest first, seen by a session of its own.
QStringList TestMailboxDovecot::serverIds(Pop3Client::Security security)
{
    Pop3Client client;
    setUpClient(client, security);
    client.connectToServer();
    if (!client.encrypted())
        qFatal("the session to the TLS server is not encrypted");
    QStringList ids;
    for (const QByteArray &id : client.uniqueIds())
        ids << QString::fromLatin1(id);
    client.disconnectFromServer();
    return ids;
}

void TestMailboxDovecot::cleanupTestCase()
{
    MailSettings::setDirectory(QString());
    ErrorBox::setPresenter({});
    if (m_tlsStarted)
        QVERIFY(script({"stop", m_tlsDir}));
    if (m_started)
        QVERIFY(script({"stop", m_serverDir}));
    if (m_saslStarted)
        QVERIFY(script({"stop", m_saslDir}));
}

void TestMailboxDovecot::signInMethods_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("used");
    // The mechanism as the server's log names it; it logs USER/PASS as PLAIN.
    QTest::addColumn<QString>("logged");
    QTest::newRow("user") << "user"
                          << "user"
                          << "PLAIN";
    QTest::newRow("apop") << "apop"
                          << "apop"
                          << "APOP";
    QTest::newRow("plain") << "plain"
                           << "plain"
                           << "PLAIN";
    QTest::newRow("login") << "login"
                           << "login"
                           << "LOGIN";
    QTest::newRow("cram-md5") << "cram-md5"
                              << "cram-md5"
                              << "CRAM-MD5";
    QTest::newRow("scram-sha-256") << "scram-sha-256"
                                   << "scram-sha-256"
                                   << "SCRAM-SHA-256";
    QTest::newRow("auto: the strongest") << "auto"
                                         << "scram-sha-256"
                                         << "SCRAM-SHA-256";
}

// Every method signs in to the server (over plain text: a named method is
// used as named) and the server's log shows the mechanism it saw.
void TestMailboxDovecot::signInMethods()
{
    QFETCH(QString, method);
    QFETCH(QString, used);
    QFETCH(QString, logged);
    QFile log(m_saslDir + QStringLiteral("/dovecot.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    log.seek(log.size());

    Pop3Client client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(m_saslPort.toInt());
    client.setUserName(QStringLiteral("zaskar"));
    client.setPassword(QStringLiteral("pa ss"));
    client.setAuthMethod(method);
    client.connectToServer();
    QCOMPARE(client.authMethodUsed(), used);
    QCOMPARE(client.messageCount(), 4);
    client.disconnectFromServer();

    const QByteArray expected = "Login: user=<zaskar>, method=" + logged.toLatin1() + ",";
    QByteArray written;
    QTRY_VERIFY2((written += log.readAll()).contains(expected), written.constData());
}

void TestMailboxDovecot::oauthSignIn_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("xoauth2") << QByteArray("xoauth2");
    QTest::newRow("oauthbearer") << QByteArray("oauthbearer");
}

// The mailbox signs in with a token from a browser sign-in at a fake
// authorization server, which Dovecot's oauth2 passdb asks about the token;
// a token the server stops taking is renewed and the check tried once more,
// without the user.
void TestMailboxDovecot::oauthSignIn()
{
    QFETCH(QByteArray, method);
    FakeAuthServer auth;
    QVERIFY(auth.start());
    auth.user = QStringLiteral("zaskar");
    const QString dir = m_dir.filePath(QStringLiteral("oauth-") + QString::fromLatin1(method));
    QByteArray port;
    QVERIFY(script({"start", dir, "--user", "zaskar", "--password", "pa ss", "--oauth2",
                    auth.url(QStringLiteral("/introspect")).toString()},
                   &port));
    const auto stop = qScopeGuard([&] { script({"stop", dir}); });

    // No desktop: xdg-open runs BROWSER, a script that follows the sign-in
    // address and its redirect; no keyring either, so the tokens stay in memory.
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS"})
        qunsetenv(name);
    const QString browser = m_dir.filePath(QStringLiteral("browser.sh"));
    QFile script(browser);
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nexec python3 -c 'import sys, urllib.request; "
                 "urllib.request.urlopen(sys.argv[1], timeout=20).read()' \"$1\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", browser.toLocal8Bit());
    MailCredentials::forgetSession();
    DialogAnswerer answerer([](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(QMessageBox::Ok)->click(); // "no keyring", where there is none
    });

    QFile ini(m_dir.filePath("Mail.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Pop3]\nServerName=127.0.0.1\nServerPort=" + port + "\nServerUser=zaskar\nSecurity=none\nAuth=" + method
              + "\nReadTimeout=20\nOAuthProvider=custom\nOAuthClientId=client-1\nOAuthScope=mail\n"
              + "OAuthAuthorizeUrl=" + auth.url(QStringLiteral("/authorize")).toEncoded()
              + "\nOAuthTokenUrl=" + auth.url(QStringLiteral("/token")).toEncoded() + "\n");
    ini.close();
    QFile log(dir + QStringLiteral("/dovecot.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = "Login: user=<zaskar>, method=" + method.toUpper() + ",";

    {
        TDllForm1 form;
        checkMail(form);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));
        QCOMPARE(list(form)->topLevelItemCount(), 4);
    }
    QCOMPARE(auth.grants, QStringList{QStringLiteral("authorization_code")});
    QCOMPARE(auth.introspected.size(), 1);
    QVERIFY(auth.isValidAccessToken(auth.introspected[0]));
    QByteArray written;
    QTRY_VERIFY2((written += log.readAll()).contains(logged), written.constData());

    // The provider stops taking the token before it expires.
    auth.revokeAccessTokens();
    const int windows = answerer.seen.size();
    {
        TDllForm1 form;
        checkMail(form);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));
        QCOMPARE(list(form)->topLevelItemCount(), 4);
    }
    QCOMPARE(auth.grants, (QStringList{QStringLiteral("authorization_code"), QStringLiteral("refresh_token")}));
    QCOMPARE(auth.introspected.size(), 3); // refused, then the renewed one taken
    QVERIFY(auth.isValidAccessToken(auth.introspected[2]));
    QCOMPARE(answerer.seen.size(), windows); // nobody was asked
    MailCredentials::forgetSession();
}

QStringList TestMailboxDovecot::subjects(TDllForm1 &form) const
{
    QStringList out;
    for (int i = 0; i < list(form)->topLevelItemCount(); ++i)
        out << list(form)->topLevelItem(i)->text(0);
    return out;
}

void TestMailboxDovecot::checkRetrieveDeleteCheckAgain()
{
    QStringList &errors = m_errors;

    TDllForm1 form;
    form.resize(1000, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QAction *>("CheckMail")->trigger();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    QCOMPARE(subjects(form), (QStringList{"Plain message", QString::fromUtf8("附件测试"),
                                          QString::fromUtf8("你好，世界"), QString::fromUtf8("中文主题测试")}));
    QCOMPARE(form.statusText(0), QStringLiteral("4"));
    QCOMPARE(list(form)->topLevelItem(3)->text(1), QString::fromUtf8("张三 <zhangsan@example.cn>"));

    // Open the message with two attachments and save one of them.
    QStringList names;
    QString body;
    QString saved = m_dir.filePath(QString::fromUtf8("报告.txt"));
    TEmailContentForm::setSaveDialogHook([&](QWidget *, const TEmailContentForm::SaveRequest &r) {
        return r.fileName == QString::fromUtf8("报告.txt") ? saved : QString();
    });
    TDllForm1::setReaderHook([&](TEmailContentForm &reader) {
        auto *parts = reader.findChild<QTreeWidget *>("lvMessageParts");
        for (int i = 0; i < parts->topLevelItemCount(); ++i)
            names << parts->topLevelItem(i)->text(0);
        body = reader.findChild<QPlainTextEdit *>("Memo1")->toPlainText();
        parts->selectAll();
        reader.Button1Click();
    });
    list(form)->setCurrentItem(list(form)->topLevelItem(1));
    emit list(form)->itemDoubleClicked(list(form)->topLevelItem(1), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    QCOMPARE(names, (QStringList{QString::fromUtf8("报告.txt"), "data.bin"}));
    QCOMPARE(body, QString::fromUtf8("请查收两个附件。"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64("sai45sTayN2jutK7x9DV/bOjoaMNCg==")),
             QString::fromUtf8(file.readAll())); // saved as sent: GB2312 bytes
    TDllForm1::setReaderHook({});
    TEmailContentForm::setSaveDialogHook({});

    // Delete the oldest message through the toolbar button, then check again.
    list(form)->setCurrentItem(list(form)->topLevelItem(3));
    QTest::mouseClick(form.findChild<QWidget *>("BtnDelete"), Qt::LeftButton);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    QCOMPARE(form.messageNumber(3), -1);
    QTest::mouseClick(form.findChild<QWidget *>("BtnNew"), Qt::LeftButton);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    QCOMPARE(subjects(form),
             (QStringList{"Plain message", QString::fromUtf8("附件测试"), QString::fromUtf8("你好，世界")}));
    QCOMPARE(form.statusText(0), QStringLiteral("3"));
}

void TestMailboxDovecot::overTls_data()
{
    QTest::addColumn<QByteArray>("security");
    QTest::newRow("ssl") << QByteArray("ssl");
    QTest::newRow("starttls") << QByteArray("starttls");
}

// Check, retrieve and delete over TLS; the row's own message goes.
void TestMailboxDovecot::overTls()
{
    QFETCH(QByteArray, security);
    writeMailIni(security == "ssl" ? m_pop3sPort : m_tlsPort, security, m_certificate);
    const QStringList before = serverIds();
    QVERIFY(before.size() >= 2);

    TDllForm1 form;
    checkMail(form);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    QCOMPARE(list(form)->topLevelItemCount(), before.size());
    QCOMPARE(list(form)->topLevelItem(0)->text(4), before.last()); // the UIDL column, newest first

    QString subject;
    TDllForm1::setReaderHook(
        [&](TEmailContentForm &reader) { subject = reader.findChild<QLabel *>("Subject")->text(); });
    list(form)->setCurrentItem(list(form)->topLevelItem(0));
    emit list(form)->itemDoubleClicked(list(form)->topLevelItem(0), 0);
    TDllForm1::setReaderHook({});
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    QCOMPARE(subject, list(form)->topLevelItem(0)->text(0));

    form.findChild<QAction *>("Delete")->trigger();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    QCOMPARE(serverIds(), before.mid(0, before.size() - 1));
}

void TestMailboxDovecot::untrustedCertificate()
{
    writeMailIni(m_pop3sPort, "ssl", QString());
    TDllForm1 form;
    checkMail(form);
    QCOMPARE(m_errors.size(), 1);
    const QString fingerprint = TlsTrust::sha256Fingerprint(TlsTrust::readCertificates(m_certificate).first());
    QVERIFY2(m_errors[0].contains(fingerprint), qPrintable(m_errors[0]));
    QVERIFY2(m_errors[0].contains("not trusted"), qPrintable(m_errors[0]));
    QCOMPARE(list(form)->topLevelItemCount(), 0);
}

// Another session deletes the oldest message between the check and the
// Delete: the row's own message is deleted, never its neighbour, and a row
// whose message is gone deletes nothing.
void TestMailboxDovecot::anotherClientDeletes()
{
    writeMailIni(m_tlsPort, "starttls", m_certificate);
    const QStringList before = serverIds();
    QVERIFY(before.size() >= 2);
    TDllForm1 form;
    checkMail(form);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    const int rows = list(form)->topLevelItemCount();

    {
        Pop3Client other;
        setUpClient(other, Pop3Client::Security::StartTls);
        other.connectToServer();
        other.deleteMessage(1);
        other.disconnectFromServer();
    }
    // Row 0 showed the newest message, whose number is now one less.
    list(form)->setCurrentItem(list(form)->topLevelItem(0));
    form.findChild<QAction *>("Delete")->trigger();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    QCOMPARE(serverIds(), before.mid(1, before.size() - 2));

    // The last row's message is the one the other session deleted.
    list(form)->setCurrentItem(list(form)->topLevelItem(rows - 1));
    form.findChild<QAction *>("Delete")->trigger();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains(before.first()) && m_errors[0].contains("no longer on the server"),
             qPrintable(m_errors[0]));
    QCOMPARE(serverIds(), before.mid(1, before.size() - 2));
    QVERIFY(form.messageNumber(rows - 1) != -1); // the row was not marked deleted
}

QTEST_MAIN(TestMailboxDovecot)
#include "tst_mailboxdovecot.moc"
