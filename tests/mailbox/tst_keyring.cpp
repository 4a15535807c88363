#include "DialogAnswerer.h"
#include "FakeAuthServer.h"
#include "account/MailCredentials.h"
#include "account/SecretStore.h"
#include "app/Exception.h"
#include "pop3/MailSettings.h"
#include "pop3/Pop3Cancelled.h"

#include <QDBusConnection>
#include <QFile>
#include <QAbstractButton>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

// The keyring and the credentials of a sign-in. The keyring cases need a
// Secret Service: CTest runs them through with-private-keyring.sh (a private
// D-Bus session with gnome-keyring); the fallback cases run with no session
// bus at all. Each case skips when run in the other setting.
class TestKeyring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // With a Secret Service
    void roundTrip();
    void passwordFromKeyring();
    void refreshTokenInKeyring();
    // Without a session bus
    void unavailable();
    void passwordAskedOnce();
    void passwordCancelled();
    void refreshTokenKeptInMemory();
    // Either
    void missingClientId();

private:
    bool keyring();
    MailSettings writeSettings(const QByteArray &pop3Section);
    MailSettings oauthSettings(const FakeAuthServer &server);

    QTemporaryDir m_dir;
};

void TestKeyring::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The browser: a script that follows the address and the redirect, run
    // by xdg-open's generic mode (no desktop, no display).
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP"})
        qunsetenv(name);
    const QString path = m_dir.filePath(QStringLiteral("browser.sh"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexec python3 -c 'import sys, urllib.request; "
               "urllib.request.urlopen(sys.argv[1], timeout=20).read()' \"$1\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", path.toLocal8Bit());
}

void TestKeyring::init()
{
    MailCredentials::forgetSession();
}

MailSettings TestKeyring::oauthSettings(const FakeAuthServer &server)
{
    return writeSettings("OAuthProvider=custom\nOAuthClientId=client-1\nOAuthScope=mail offline_access\n"
                         "OAuthAuthorizeUrl="
                         + server.url(QStringLiteral("/authorize")).toEncoded()
                         + "\nOAuthTokenUrl=" + server.url(QStringLiteral("/token")).toEncoded() + "\n");
}

bool TestKeyring::keyring()
{
    // Only the private keyring of the wrapper: a developer's own is never written.
    if (qEnvironmentVariableIsEmpty("TREMLIN_PRIVATE_KEYRING"))
        return false;
    QString value;
    QString error;
    return SecretStore::read(QStringLiteral("probe"), &value, &error) != SecretStore::Status::Unavailable;
}

MailSettings TestKeyring::writeSettings(const QByteArray &pop3Section)
{
    const QString path = m_dir.filePath(QStringLiteral("Mail.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write("; the account\n[Pop3]\nServerName=pop.example.test\nServerPort=995\nServerUser=joe\n" + pop3Section);
    file.close();
    return MailSettings::load(path);
}

static QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestKeyring::roundTrip()
{
    if (!keyring())
        QSKIP("not in the private keyring of with-private-keyring.sh, which CTest runs this under");
    MailSettings a = writeSettings("");
    MailSettings b = a;
    b.pop3Port = 110;
    QVERIFY(SecretStore::passwordKey(a) != SecretStore::passwordKey(b));
    QVERIFY(SecretStore::passwordKey(a) != SecretStore::refreshTokenKey(a));
    QString error;
    QString value;
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(a), &value, &error), SecretStore::Status::NotFound);
    QCOMPARE(SecretStore::write(SecretStore::passwordKey(a), QStringLiteral("pässwörd 1"), &error),
             SecretStore::Status::Ok);
    QCOMPARE(SecretStore::write(SecretStore::passwordKey(b), QStringLiteral("other"), &error), SecretStore::Status::Ok);
    QCOMPARE(SecretStore::write(SecretStore::passwordKey(a), QStringLiteral("pässwörd 2"), &error),
             SecretStore::Status::Ok);
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(a), &value, &error), SecretStore::Status::Ok);
    QCOMPARE(value, QStringLiteral("pässwörd 2"));
    QCOMPARE(SecretStore::remove(SecretStore::passwordKey(a), &error), SecretStore::Status::Ok);
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(a), &value, &error), SecretStore::Status::NotFound);
    QCOMPARE(SecretStore::read(SecretStore::passwordKey(b), &value, &error), SecretStore::Status::Ok);
    QCOMPARE(value, QStringLiteral("other"));
}

void TestKeyring::passwordFromKeyring()
{
    if (!keyring())
        QSKIP("not in the private keyring of with-private-keyring.sh, which CTest runs this under");
    const MailSettings s = writeSettings("Security=ssl\n");
    const QByteArray before = contents(s.fileName);
    QString error;
    QCOMPARE(SecretStore::write(SecretStore::passwordKey(s), QStringLiteral("from the keyring"), &error),
             SecretStore::Status::Ok);
    DialogAnswerer answerer([](QWidget *w) { w->close(); });
    QCOMPARE(MailCredentials::password(s, nullptr), QStringLiteral("from the keyring"));
    QVERIFY2(answerer.seen.isEmpty(), qPrintable(answerer.seen.join(", ")));
    QCOMPARE(contents(s.fileName), before);
    // ServerPassword in the file still wins, as it always did.
    const MailSettings written = writeSettings("ServerPassword=from the file\n");
    QCOMPARE(MailCredentials::password(written, nullptr), QStringLiteral("from the file"));
}

void TestKeyring::refreshTokenInKeyring()
{
    if (!keyring())
        QSKIP("not in the private keyring of with-private-keyring.sh, which CTest runs this under");
    FakeAuthServer server;
    QVERIFY(server.start());
    const MailSettings s = oauthSettings(server);
    const QByteArray before = contents(s.fileName);
    DialogAnswerer answerer([](QWidget *) {}); // the browser script ends the wait
    const QString first = MailCredentials::accessToken(s, nullptr);
    QVERIFY(server.isValidAccessToken(first));
    QString stored;
    QString error;
    QCOMPARE(SecretStore::read(SecretStore::refreshTokenKey(s), &stored, &error), SecretStore::Status::Ok);
    QVERIFY(stored.startsWith(QLatin1String("refresh-")));
    QCOMPARE(contents(s.fileName), before);

    // The next start of the program renews with the keyring's token, without the user.
    MailCredentials::forgetSession();
    const int windows = answerer.seen.size();
    const QString second = MailCredentials::accessToken(s, nullptr);
    QVERIFY(server.isValidAccessToken(second) && second != first);
    QCOMPARE(answerer.seen.size(), windows);
    QCOMPARE(server.grants, (QStringList{QStringLiteral("authorization_code"), QStringLiteral("refresh_token")}));
    QString renewed;
    QCOMPARE(SecretStore::read(SecretStore::refreshTokenKey(s), &renewed, &error), SecretStore::Status::Ok);
    QVERIFY(renewed != stored); // the rotated refresh token replaced the old one
}

void TestKeyring::unavailable()
{
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("a session bus is present (CTest runs this with DBUS_SESSION_BUS_ADDRESS empty)");
    QString value;
    QString error;
    QCOMPARE(SecretStore::read(QStringLiteral("k"), &value, &error), SecretStore::Status::Unavailable);
    QVERIFY2(error.contains(QLatin1String("D-Bus")), qPrintable(error));
    QCOMPARE(SecretStore::write(QStringLiteral("k"), QStringLiteral("v"), &error), SecretStore::Status::Unavailable);
    QCOMPARE(SecretStore::remove(QStringLiteral("k"), &error), SecretStore::Status::Unavailable);
}

void TestKeyring::passwordAskedOnce()
{
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("a session bus is present (CTest runs this with DBUS_SESSION_BUS_ADDRESS empty)");
    const MailSettings s = writeSettings("");
    const QByteArray before = contents(s.fileName);
    QStringList texts;
    DialogAnswerer answerer([&texts](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
            texts << input->labelText();
            input->setTextValue(QStringLiteral("typed"));
            input->accept();
        }
    });
    QCOMPARE(MailCredentials::password(s, nullptr), QStringLiteral("typed"));
    // Said once that there is no keyring, then asked.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].contains(QLatin1String("D-Bus")), qPrintable(texts[0]));
    QVERIFY2(texts[1].contains(QLatin1String("joe")), qPrintable(texts[1]));
    // Kept for the session: no second question, and nothing in the file.
    QCOMPARE(MailCredentials::password(s, nullptr), QStringLiteral("typed"));
    QCOMPARE(texts.size(), 2);
    QCOMPARE(contents(s.fileName), before);

    // A new session says it once more; another account is then asked for
    // without it.
    MailCredentials::forgetSession();
    QCOMPARE(MailCredentials::password(s, nullptr), QStringLiteral("typed"));
    QCOMPARE(texts.size(), 4);
    MailSettings other = s;
    other.pop3User = QStringLiteral("ann");
    QCOMPARE(MailCredentials::password(other, nullptr), QStringLiteral("typed"));
    QCOMPARE(texts.size(), 5);
    QVERIFY2(texts[4].contains(QLatin1String("ann")), qPrintable(texts[4]));
}

void TestKeyring::passwordCancelled()
{
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("a session bus is present (CTest runs this with DBUS_SESSION_BUS_ADDRESS empty)");
    const MailSettings s = writeSettings("");
    DialogAnswerer answerer([](QWidget *w) {
        if (qobject_cast<QMessageBox *>(w))
            QTest::keyClick(w, Qt::Key_Enter);
        else
            QTest::keyClick(w, Qt::Key_Escape);
    });
    QVERIFY_EXCEPTION_THROWN(MailCredentials::password(s, nullptr), Pop3Cancelled);
    QCOMPARE(answerer.seen.size(), 2);
}

void TestKeyring::refreshTokenKeptInMemory()
{
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("a session bus is present (CTest runs this with DBUS_SESSION_BUS_ADDRESS empty)");
    FakeAuthServer server;
    QVERIFY(server.start());
    // Tokens that expire within the renewal margin: each use renews first.
    server.expiresIn = MailCredentials::RenewBeforeSeconds / 2;
    const MailSettings s = oauthSettings(server);
    const QByteArray before = contents(s.fileName);
    QMessageBox::StandardButton signInAgain = QMessageBox::Yes;
    QStringList boxes;
    DialogAnswerer answerer([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return; // the wait for the browser, which the browser script ends
        boxes << box->text();
        box->button(box->standardButtons() & QMessageBox::Yes ? signInAgain : QMessageBox::Ok)->click();
    });
    const QString first = MailCredentials::accessToken(s, nullptr);
    QVERIFY(server.isValidAccessToken(first));
    QCOMPARE(boxes.size(), 1); // no keyring, said once
    QVERIFY2(boxes[0].contains(QLatin1String("D-Bus")), qPrintable(boxes[0]));

    // Expired: renewed with the refresh token held in memory, without the user.
    const QString second = MailCredentials::accessToken(s, nullptr);
    QVERIFY(server.isValidAccessToken(second) && second != first);
    QCOMPARE(server.grants, (QStringList{QStringLiteral("authorization_code"), QStringLiteral("refresh_token")}));
    QCOMPARE(boxes.size(), 1);

    // The provider withdrew the grant: the user is asked to sign in again.
    server.revokeRefreshTokens();
    const QString third = MailCredentials::accessToken(s, nullptr);
    QVERIFY(server.isValidAccessToken(third));
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[1].contains(QLatin1String("The refresh token has expired")), qPrintable(boxes[1]));
    QCOMPARE(server.grants.mid(2),
             (QStringList{QStringLiteral("refresh_token"), QStringLiteral("authorization_code")}));

    // ... and may decline.
    server.revokeRefreshTokens();
    signInAgain = QMessageBox::No;
    QVERIFY_EXCEPTION_THROWN(MailCredentials::accessToken(s, nullptr), Pop3Cancelled);
    QCOMPARE(server.grants.mid(4), QStringList{QStringLiteral("refresh_token")});
    QCOMPARE(contents(s.fileName), before);
}

void TestKeyring::missingClientId()
{
    MailSettings s = writeSettings("OAuthProvider=microsoft\n");
    try {
        MailCredentials::accessToken(s, nullptr);
        QFAIL("no error");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QLatin1String("OAuthClientId")) && e.message().contains(s.fileName)
                     && e.message().contains(QLatin1String("docs/mailbox.md")),
                 qPrintable(e.message()));
    }
}

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
