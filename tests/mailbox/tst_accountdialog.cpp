#include "DialogAnswerer.h"
#include "FakeAuthServer.h"
#include "FakePop3Server.h"
#include "account/MailCredentials.h"
#include "account/SecretStore.h"
#include "pop3/MailSettings.h"
#include "settings/IniFile.h"
#include "setup/AccountDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zaskar;

class TestAccountDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void okWritesOwnFileKeepingTheRest();
    void correctedServerKeepsThePassword();
    void movePasswordToKeyring();
    void signInAsksForTheApplication();
    void okWritesTheUsersLayerOnly();
    void newAccountDefaultsAndSecurityPort();
    void validation_data();
    void validation();
    void writeFailureKeepsDialogAndFile();
    void unknownValuesShownAndRefused();
    void testConnectionSignsIn();
    void testConnectionRefused();
    void testConnectionWithToken();
    void closeDuringTest_data();
    void closeDuringTest();

private:
    static bool keyring();
    QString write(const QString &name, const QByteArray &content);
    QByteArray read(const QString &name);
    void fill(AccountDialog &d, const QString &server, const QString &port, const QString &security,
              const QString &user, const QString &password);
    template<typename T>
    static T *field(AccountDialog &d, const char *name)
    {
        auto *w = d.findChild<T *>(name);
        if (!w)
            qFatal("no field %s", name);
        return w;
    }
    static void ok(AccountDialog &d) { field<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Ok)->click(); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAccountDialog::initTestCase()
{
    // The dialog writes to whatever keyring it finds: outside the private
    // one of with-private-keyring.sh, none is to be found.
    if (qEnvironmentVariableIsEmpty("TREMLIN_PRIVATE_KEYRING")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tremlin-no-session-bus");
        qunsetenv("DISPLAY");
    }
}

void TestAccountDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    MailCredentials::forgetSession();
}

// CTest runs this suite twice: with no session bus, and under
// with-private-keyring.sh with gnome-keyring's Secret Service.
bool TestAccountDialog::keyring()
{
    if (qEnvironmentVariableIsEmpty("TREMLIN_PRIVATE_KEYRING"))
        return false;
    QString value;
    QString error;
    return SecretStore::read(QStringLiteral("probe"), &value, &error) != SecretStore::Status::Unavailable;
}

QString TestAccountDialog::write(const QString &name, const QByteArray &content)
{
    QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

QByteArray TestAccountDialog::read(const QString &name)
{
    QFile f(m_dir->filePath(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void TestAccountDialog::fill(AccountDialog &d, const QString &server, const QString &port, const QString &security,
                             const QString &user, const QString &password)
{
    field<QLineEdit>(d, "server")->setText(server);
    auto *securityBox = field<QComboBox>(d, "security");
    securityBox->setCurrentIndex(securityBox->findData(security));
    field<QLineEdit>(d, "port")->setText(port);
    field<QLineEdit>(d, "user")->setText(user);
    field<QLineEdit>(d, "password")->setText(password);
}

void TestAccountDialog::okWritesOwnFileKeepingTheRest()
{
    const QString path = write("Mail.ini",
                               "; my notes\r\n[POP3]\r\nservername=old.example\r\n; keep\r\nReadTimeout=20\r\n"
                               "Unknown=x\r\nServerPassword=old-clear\r\n[Smtp]\r\nServerName=smtp.example\r\n");
    AccountDialog d{TIniFile(path)};
    QCOMPARE(field<QLineEdit>(d, "server")->text(), QString("old.example"));
    QCOMPARE(field<QLineEdit>(d, "password")->echoMode(), QLineEdit::Password);
    fill(d, "pop.example.cn", "995", "ssl", "joe@example.cn", "s3cret-pw");
    ok(d);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const QByteArray text = read("Mail.ini");
    QCOMPARE(text, QByteArray("; my notes\r\n[POP3]\r\nservername=pop.example.cn\r\n; keep\r\nReadTimeout=20\r\n"
                              "Unknown=x\r\nServerPassword=\r\nServerPort=995\r\nSecurity=ssl\r\nAuth=auto\r\n"
                              "ServerUser=joe@example.cn\r\n[Smtp]\r\nServerName=smtp.example\r\n"));
    QVERIFY(!text.contains("s3cret-pw"));
    // The mailbox finds the new password where the dialog put it.
    const MailSettings saved = MailSettings::load(path);
    QString value;
    QString error;
    if (keyring()) {
        QCOMPARE(SecretStore::read(SecretStore::passwordKey(saved), &value, &error), SecretStore::Status::Ok);
        QCOMPARE(value, QString("s3cret-pw"));
        QVERIFY(!field<QLabel>(d, "passwordNote")->text().contains("No keyring"));
    } else {
        QVERIFY2(field<QLabel>(d, "passwordNote")->text().startsWith("No keyring is available"),
                 qPrintable(field<QLabel>(d, "passwordNote")->text()));
        QCOMPARE(MailCredentials::password(saved, nullptr), QString("s3cret-pw"));
    }
}

void TestAccountDialog::correctedServerKeepsThePassword()
{
    if (!keyring())
        QSKIP("needs the private keyring (tst_accountdialog_secretservice)");
    const QString path = write("Mail.ini", "[Pop3]\nServerName=pop.exmaple.cn\nServerUser=joe\nSecurity=ssl\n"
                                           "ServerPort=995\n");
    const MailSettings old = MailSettings::load(path);
    QString error;
    QCOMPARE(SecretStore::write(SecretStore::passwordKey(old), "kept-pw", &error), SecretStore::Status::Ok);
    AccountDialog d{TIniFile(path)};
    field<QLineEdit>(d, "server")->setText("pop.example.cn");
    ok(d);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QString value;
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(MailSettings::load(path)), &value, &error),
             SecretStore::Status::Ok);
    QCOMPARE(value, QString("kept-pw"));
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(old), &value, &error), SecretStore::Status::NotFound);
}

void TestAccountDialog::movePasswordToKeyring()
{
    const QByteArray before = "; mine\n[Pop3]\nServerName=pop.example\nServerUser=joe\nServerPassword=clear-pw\n";
    const QString path = write("Mail.ini", before);
    AccountDialog d{TIniFile(path)};
    d.show();
    auto *move = field<QPushButton>(d, "movePassword");
    QVERIFY(move->isVisible());
    move->click();
    if (!keyring()) {
        QVERIFY2(d.resultText().startsWith("No keyring is available"), qPrintable(d.resultText()));
        QCOMPARE(read("Mail.ini"), before);
        QVERIFY(move->isVisible());
        return;
    }
    QCOMPARE(read("Mail.ini"), QByteArray("; mine\n[Pop3]\nServerName=pop.example\nServerUser=joe\nServerPassword=\n"));
    QVERIFY(!move->isVisible());
    QString value;
    QString error;
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(MailSettings::load(path)), &value, &error),
             SecretStore::Status::Ok);
    QCOMPARE(value, QString("clear-pw"));
}

void TestAccountDialog::signInAsksForTheApplication()
{
    const QByteArray before = "[Pop3]\nServerName=old.example\n";
    AccountDialog d{TIniFile(write("Mail.ini", before))};
    d.show();
    auto *google = field<QPushButton>(d, "signInGoogle");
    // Without a user name there is no account to sign in.
    google->click();
    QVERIFY2(d.resultText().startsWith("Give your e-mail address as the user name first"), qPrintable(d.resultText()));
    // No application id in the file: asked for; cancelled, nothing is signed in.
    field<QLineEdit>(d, "user")->setText("ann@gmail.example");
    {
        DialogAnswerer answerer([](QWidget *w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
        google->click();
        QCOMPARE(answerer.seen, QStringList{"Application (client) id"});
        QCOMPARE(d.resultText(), QString("Not signed in: no application (client) id was given."));
    }
    // Google's desktop clients also need the secret that comes with the id.
    DialogAnswerer giveId([](QWidget *w) {
        if (auto *input = qobject_cast<QInputDialog *>(w); input && input->windowTitle() == "Application (client) id") {
            input->setTextValue("id-1.apps.example");
            QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        }
    });
    google->click();
    QCOMPARE(giveId.seen, (QStringList{"Application (client) id", "Client secret"}));
    QCOMPARE(d.resultText(), QString("The sign-in was cancelled."));
    // The provider's server is filled in all the same.
    QCOMPARE(field<QLineEdit>(d, "server")->text(), QString("pop.gmail.com"));
    QCOMPARE(field<QLineEdit>(d, "port")->text(), QString("995"));
    QCOMPARE(field<QComboBox>(d, "security")->currentData().toString(), QString("ssl"));
    QCOMPARE(field<QComboBox>(d, "method")->currentData().toString(), QString("xoauth2"));
    // XOAUTH2 without a provider and an application id is refused by OK.
    ok(d);
    QVERIFY(d.isVisible());
    QVERIFY2(d.resultText().startsWith("XOAUTH2 signs in with a token of the mail provider"),
             qPrintable(d.resultText()));
    QCOMPARE(read("Mail.ini"), before);
}

void TestAccountDialog::okWritesTheUsersLayerOnly()
{
    // An installation: the administrator's file under the user's own.
    const QByteArray shared = "[Pop3]\nServerName=pop.corp.example\nServerPort=110\nSecurity=starttls\n";
    const QString sharedPath = write("shared.ini", shared);
    const QString own = write("own.ini", "; Your own mail settings\n");
    AccountDialog d{TIniFile(own, sharedPath)};
    QCOMPARE(field<QLineEdit>(d, "server")->text(), QString("pop.corp.example"));
    QCOMPARE(field<QComboBox>(d, "security")->currentData().toString(), QString("starttls"));
    field<QLineEdit>(d, "user")->setText("ann");
    ok(d);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(read("shared.ini"), shared);
    QCOMPARE(read("own.ini"),
             QByteArray("; Your own mail settings\n[Pop3]\nServerName=pop.corp.example\nServerPort=110\n"
                        "Security=starttls\nAuth=auto\nServerUser=ann\n"));
}

void TestAccountDialog::newAccountDefaultsAndSecurityPort()
{
    {
        AccountDialog d{TIniFile(m_dir->filePath("none.ini"))};
        QCOMPARE(field<QComboBox>(d, "security")->currentData().toString(), QString("starttls"));
        QCOMPARE(field<QLineEdit>(d, "port")->text(), QString("110"));
    }
    {
        AccountDialog d{TIniFile(write("995.ini", "[Pop3]\nServerPort=995\n"))};
        QCOMPARE(field<QComboBox>(d, "security")->currentData().toString(), QString("ssl"));
    }
    // An account already set without Security keeps what is in effect.
    AccountDialog d{TIniFile(write("old.ini", "[Pop3]\nServerName=pop.example\n"))};
    auto *security = field<QComboBox>(d, "security");
    auto *port = field<QLineEdit>(d, "port");
    QCOMPARE(security->currentData().toString(), QString("none"));
    security->setCurrentIndex(security->findData("ssl"));
    QCOMPARE(port->text(), QString("995"));
    security->setCurrentIndex(security->findData("starttls"));
    QCOMPARE(port->text(), QString("110"));
    // A port of one's own stays whatever the security.
    port->setText("1110");
    security->setCurrentIndex(security->findData("ssl"));
    QCOMPARE(port->text(), QString("1110"));
}

void TestAccountDialog::validation_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    QTest::newRow("no server") << "  "
                               << "110"
                               << "joe"
                               << "Give the address of the POP3 server (Server)";
    QTest::newRow("space in server") << "pop example"
                                     << "110"
                                     << "joe"
                                     << "contains a space";
    QTest::newRow("port 0") << "pop.example"
                            << "0"
                            << "joe"
                            << "The port \"0\" is not a number from 1 to 65535";
    QTest::newRow("port 65536") << "pop.example"
                                << "65536"
                                << "joe"
                                << "\"65536\" is not a number from 1 to 65535";
    QTest::newRow("port text") << "pop.example"
                               << "pop"
                               << "joe"
                               << "\"pop\" is not a number";
    QTest::newRow("no user") << "pop.example"
                             << "110"
                             << ""
                             << "Give the user name";
}

void TestAccountDialog::validation()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, message);
    const QByteArray before = "[Pop3]\nServerName=keep.example\n";
    const QString path = write("Mail.ini", before);
    AccountDialog d{TIniFile(path)};
    d.show();
    fill(d, server, port, "none", user, QString());
    ok(d);
    QVERIFY(d.isVisible());
    QVERIFY2(d.resultText().contains(message), qPrintable(d.resultText()));
    QCOMPARE(read("Mail.ini"), before);
}

void TestAccountDialog::writeFailureKeepsDialogAndFile()
{
    // The file's folder is gone: the system's cause is shown, nothing is lost.
    const QString path = m_dir->filePath("gone/Mail.ini");
    AccountDialog d{TIniFile(path)};
    d.show();
    fill(d, "pop.example", "110", "starttls", "joe", QString());
    ok(d);
    QVERIFY(d.isVisible());
    QVERIFY2(d.resultText().startsWith("Cannot write settings file " + path + ": "), qPrintable(d.resultText()));
    QVERIFY(!QFile::exists(path));
}

void TestAccountDialog::unknownValuesShownAndRefused()
{
    // What the file says is shown as written, not replaced behind the user's back.
    const QByteArray before = "[Pop3]\nServerName=pop.example\nServerUser=joe\nSecurity=tls\nAuth=NTLM\n";
    AccountDialog d{TIniFile(write("Mail.ini", before))};
    d.show();
    auto *security = field<QComboBox>(d, "security");
    auto *method = field<QComboBox>(d, "method");
    QCOMPARE(security->currentText(), QString("tls"));
    QCOMPARE(method->currentText(), QString("ntlm"));
    ok(d);
    QCOMPARE(d.resultText(), QString("\"tls\" is not a security setting; choose one under Security."));
    security->setCurrentIndex(security->findData("starttls"));
    ok(d);
    QCOMPARE(d.resultText(), QString("\"ntlm\" is not a sign-in method; choose one under Sign-in method."));
    QVERIFY(d.isVisible());
    QCOMPARE(read("Mail.ini"), before);
}

void TestAccountDialog::testConnectionSignsIn()
{
    // The dialog's values, not the file's: another server, user and password.
    FakePop3Server server("S: +OK ready\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS typed-pw\nS: +OK\n"
                          "C: QUIT\nS: +OK bye\n");
    const quint16 port = server.start();
    const QByteArray before = "[Pop3]\nServerName=other.example\nServerUser=ann\nServerPassword=file-pw\n";
    AccountDialog d{TIniFile(write("Mail.ini", before))};
    d.show();
    fill(d, "127.0.0.1", QString::number(port), "none", "joe", "typed-pw");
    field<QPushButton>(d, "testConnection")->click();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
    QCOMPARE(d.resultText(), QString("Signed in to 127.0.0.1 with USER."));
    QVERIFY(d.isVisible());
    QCOMPARE(read("Mail.ini"), before); // a test writes nothing
}

void TestAccountDialog::testConnectionRefused()
{
    FakePop3Server server("S: +OK ready\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS bad\n"
                          "S: -ERR [AUTH] Authentication failed.\n");
    const quint16 port = server.start();
    AccountDialog d{TIniFile(m_dir->filePath("Mail.ini"))};
    d.show();
    fill(d, "127.0.0.1", QString::number(port), "none", "joe", "bad");
    field<QPushButton>(d, "testConnection")->click();
    QVERIFY(server.finish());
    QVERIFY2(d.resultText().endsWith("[AUTH] Authentication failed."), qPrintable(d.resultText()));
    QVERIFY2(d.resultText().startsWith("The POP3 server 127.0.0.1"), qPrintable(d.resultText()));
}

void TestAccountDialog::testConnectionWithToken()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        QSKIP("xdg-open (xdg-utils) is not installed");
    // The browser: follows the address and the redirect, as xdg-open's
    // generic mode runs it (no desktop, no display).
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
        qunsetenv(name);
    const QString browser = write("browser.sh", "#!/bin/sh\nexec python3 -c 'import sys, urllib.request; "
                                                "urllib.request.urlopen(sys.argv[1], timeout=20).read()' \"$1\"\n");
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", QFile::encodeName(browser));
    FakeAuthServer auth;
    QVERIFY(auth.start());
    // The token the fake issues after its code (one series: code-1,
    // access-2), framed as XOAUTH2 (user, token).
    const QByteArray initial = QByteArray("user=joe@example.test\x01"
                                          "auth=Bearer access-2\x01\x01")
                                   .toBase64();
    FakePop3Server server("S: +OK ready\nC: CAPA\nS: +OK\nS: SASL XOAUTH2\nS: .\nC: AUTH XOAUTH2 " + initial
                          + "\nS: +OK\nC: QUIT\nS: +OK\n");
    const quint16 port = server.start();
    const QByteArray before = "[Pop3]\nOAuthProvider=custom\nOAuthClientId=client-1\nOAuthScope=mail\n"
                              "OAuthAuthorizeUrl="
                              + auth.url("/authorize").toEncoded() + "\nOAuthTokenUrl=" + auth.url("/token").toEncoded()
                              + "\n";
    AccountDialog d{TIniFile(write("Mail.ini", before))};
    d.show();
    fill(d, "127.0.0.1", QString::number(port), "none", "joe@example.test", QString());
    auto *method = field<QComboBox>(d, "method");
    method->setCurrentIndex(method->findData("xoauth2"));
    // Without a keyring the mailbox says once that it keeps the sign-in in memory.
    DialogAnswerer answerer([](QWidget *w) {
        if (qobject_cast<QMessageBox *>(w))
            QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
    });
    field<QPushButton>(d, "testConnection")->click();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
    QCOMPARE(d.resultText(), QString("Signed in to 127.0.0.1 with XOAUTH2."));
    QCOMPARE(auth.grants, QStringList{"authorization_code"});
    QCOMPARE(answerer.seen.contains("Keyring"), !keyring());
    QCOMPARE(read("Mail.ini"), before);
}

void TestAccountDialog::closeDuringTest_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("stop the test") << false;
    QTest::newRow("close the dialog") << true;
}

void TestAccountDialog::closeDuringTest()
{
    QFETCH(bool, closeWindow);
    // A server that greets and then says nothing more.
    FakePop3Server server("S: +OK ready\nC: CAPA\n");
    const quint16 port = server.start();
    AccountDialog d{TIniFile(m_dir->filePath("Mail.ini"))};
    d.show();
    fill(d, "127.0.0.1", QString::number(port), "none", "joe", "pw");
    auto *test = field<QPushButton>(d, "testConnection");
    bool wasTesting = false;
    bool okDisabled = false;
    QTimer::singleShot(300, &d, [&] {
        wasTesting = d.testing();
        okDisabled = !field<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Ok)->isEnabled();
        // A second test or OK during the test does nothing.
        d.testConnection();
        d.accept();
        if (closeWindow)
            d.close();
        else
            test->click();
    });
    QElapsedTimer clock;
    clock.start();
    test->click();
    QVERIFY(clock.elapsed() < 10000); // not the read time-out
    QVERIFY(wasTesting);
    QVERIFY(okDisabled);
    QVERIFY(!d.testing());
    QCOMPARE(d.resultText(), QString("The test was stopped."));
    QCOMPARE(d.isVisible(), !closeWindow);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(server.finish());
    QVERIFY(test->isEnabled());
    QVERIFY(field<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Ok)->isEnabled());
}

QTEST_MAIN(TestAccountDialog)
#include "tst_accountdialog.moc"
