/*
 * Qt Test suite that drives the login dialog only through its public calls and through child
 * widgets found by object name. initTestCase starts one ServerProcess, which only the settings
 * test signs in against, and cleanup puts English texts back after each run. Most tests are
 * data-driven: each _data slot adds columns and rows, and QtTest runs the matching slot once per
 * row, with the values read back by QFETCH. Each test builds its own TSoapConnection and a
 * TLoginDialog over it, with a fresh temporary directory as the dialog's folder.
 */
#include "app/Translations.h"
#include "look/LoginLook.h"
#include "ServerAddress.h"
#include "ServerProcess.h"
#include "soap/SoapConnection.h"
#include "TLoginDialog.h"
#include "TServerSettingsDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// The reference login window: whole error messages, the warning about a
// password sent in clear, and "设置", which changes the server's address.
class TestLoginDialog : public QObject
{
    Q_OBJECT

    ServerProcess m_server;

    static QString dataAccess(const QString &base) { return base + "/tremlinSvr.dll/soap/ISoapDM"; }

private slots:
    void initTestCase();
    void cleanup();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void longErrorShowsWhole_data();
    void longErrorShowsWhole();
    void plainPasswordIsWarnedAbout_data();
    void plainPasswordIsWarnedAbout();
    void addressIsChecked_data();
    void addressIsChecked();
    void settingsChangeOnlyTheAddressAndTheNextSignInUsesIt();
    void silentServerLeavesTheWindowLiveAndClosable_data();
    void silentServerLeavesTheWindowLiveAndClosable();
};

void TestLoginDialog::initTestCase()
{
    // A failure in initTestCase makes QtTest skip every test function, so nothing runs against a
    // server that did not start.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

// QtTest calls this after every test function, once per data row, so a row that switches language
// cannot leak it into the next.
void TestLoginDialog::cleanup()
{
    // Back to the texts as written, for the tests that follow.
    qputenv("LANGUAGE", "en");
    Translations::install(QStringLiteral(TREMLIN_BIN_DIR "/translations"));
}

void TestLoginDialog::textsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("lang");
    // The window's title, the two captions, the three buttons.
    QTest::addColumn<QStringList>("texts");
    // Each row lists seven texts in the order the test collects them: the title, then the three
    // labels, then the three buttons.
    QTest::newRow("Chinese") << "zh_CN.UTF-8"
                             << QStringList{"用户登录", "Tremlin开发平台", "帐号：", "密码：", "设置", "登录", "关闭"};
    QTest::newRow("English") << "en_US.UTF-8" << QStringList{"User sign-in", "Tremlin development platform",
                                                             "Account:",     "Password:",
                                                             "Settings",     "Sign in",
                                                             "Close"};
}

void TestLoginDialog::textsFollowTheLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, texts);
    // LANGUAGE is cleared so that LANG alone picks the language; cleanup sets LANGUAGE back to
    // "en".
    qunsetenv("LANGUAGE");
    qputenv("LANG", lang.toLocal8Bit());
    Translations::install(QStringLiteral(TREMLIN_BIN_DIR "/translations"));
    QTemporaryDir dir;
    TSoapConnection connection;
    TLoginDialog dialog(&connection, nullptr, dir.path());
    QStringList shown{dialog.windowTitle()};
    // Widgets are looked up by object name, so renaming one in the dialog breaks these lookups.
    for (const char *name : {"lblTitle", "lblName", "lblPwd"})
        shown << dialog.findChild<QLabel *>(name)->text();
    for (const char *name : {"btnSet", "btnLogin", "btnClose"})
        shown << dialog.findChild<QPushButton *>(name)->text();
    QCOMPARE(shown, texts);

    // The built-in button pictures are drawn with the same words.
    QCOMPARE(QCoreApplication::translate("LoginPictures", "Sign in"), texts.at(5));
}

void TestLoginDialog::longErrorShowsWhole_data()
{
    // With -1 applyLook is never called; 0 and 1 are stored into bgflg, and 1 is the row whose
    // window must also be shaped by a mask.
    QTest::addColumn<int>("look"); // -1: the window's own design, else the look's bgflg
    QTest::newRow("own design") << -1;
    QTest::newRow("stored look") << 0;
    QTest::newRow("stored look, shaped window") << 1;
}

void TestLoginDialog::longErrorShowsWhole()
{
    QFETCH(int, look);
    QTemporaryDir dir;
    TSoapConnection connection;
    connection.setURL("https://127.0.0.1:39973/tremlinSvr.dll/soap/ISoapDM");
    TLoginDialog dialog(&connection, nullptr, dir.path());
    if (look >= 0) {
        LoginLook stored;
        stored.bgflg = look;
        dialog.applyLook(stored);
    }
    // Taken before show and before any message, this is the baseline for every later size check in
    // the test.
    const QSize designed = dialog.size();
    dialog.show();
    // Geometry is measured only after the window is exposed, when layout has given widgets their
    // real sizes.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QString error = QStringLiteral(
        "The application server at https://127.0.0.1:39973/tremlinSvr.dll/soap/ISoapDM could not prove its "
        "identity, so nothing was sent to it.\n"
        "The server's certificate was not accepted: the certificate's issuer is not trusted.\n"
        "Subject: O=Tremlin tests, CN=server\nIssuer: O=Tremlin tests, CN=server\n"
        "SHA-256 fingerprint: 3F:0A:9C:11:D2:47:8B:E0:5C:6A:71:19:AF:02:BD:44:90:1E:C7:3B:58:66:FA:0D:E2:13:"
        "9B:74:C5:28:A1:6F");
    dialog.showMessage(error);
    QCOMPARE(dialog.message(), error);

    auto *label = dialog.findChild<QLabel *>("lblMessage");
    QVERIFY(label->isVisible());
    // A long message must grow the window in height only; the width stays as designed.
    QVERIFY(dialog.height() > designed.height());
    QCOMPARE(dialog.width(), designed.width());
    // heightForWidth gives the height the wrapped text needs at the label's current width, so a
    // shorter label would clip lines.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QString("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
    QVERIFY(dialog.rect().contains(label->geometry()));
    // No line is wider than the label: the fingerprint and the address wrap too.
    const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap,
                                                         label->text());
    // Word-wrapped bounding rect of the whole text: a line wider than the label means an
    // unbreakable run, such as the fingerprint, was not wrapped.
    QVERIFY2(text.width() <= label->width(), qPrintable(QString("%1 > %2").arg(text.width()).arg(label->width())));
    // Hidden widgets are skipped; only visible ones must stay clear of the message and inside the
    // window.
    for (const char *name : {"btnSet", "btnLogin", "btnClose", "txtName", "txtPwd"}) {
        auto *w = dialog.findChild<QWidget *>(name);
        if (!w->isVisible())
            continue;
        QVERIFY2(!w->geometry().intersects(label->geometry()), name);
        QVERIFY2(dialog.rect().contains(w->geometry()), name);
    }
    if (look == 1)
        QVERIFY(dialog.mask().contains(label->geometry().center()));
    // One picture per row goes to the temp folder; look + 1 gives the names -0, -1 and -2.
    QVERIFY(dialog.grab().save(QDir::temp().filePath(QString("tst_logindialog-%1.png").arg(look + 1))));

    // A short message takes less room again (the own design has room for
    // it), no message none.
    const int longHeight = dialog.height();
    dialog.showMessage(QString::fromUtf8("用户名或密码不正确"));
    QVERIFY(dialog.height() < longHeight);
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    // Only the own design must return exactly to its designed size for a short message; stored
    // looks need only shrink.
    if (look < 0)
        QCOMPARE(dialog.size(), designed);
    // An empty message brings every row back to the designed size.
    dialog.showMessage(QString());
    QCOMPARE(dialog.size(), designed);
}

void TestLoginDialog::plainPasswordIsWarnedAbout_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warned");
    // http to a non-loopback host is warned about; the rows also cover an upper-case scheme, the
    // whole 127.x range, "localhost" in any case, [::1], and https, which is never warned.
    QTest::newRow("http to another host") << "http://192.0.2.10:8181" << true;
    QTest::newRow("http to a host name") << "HTTP://server.example" << true;
    QTest::newRow("http to the loopback address") << "http://127.0.0.1:8181" << false;
    QTest::newRow("http to another loopback address") << "http://127.0.0.2:8181" << false;
    QTest::newRow("http to localhost") << "http://LocalHost:8181" << false;
    QTest::newRow("http to IPv6 loopback") << "http://[::1]:8181" << false;
    QTest::newRow("https to another host") << "https://192.0.2.10:8181" << false;
}

void TestLoginDialog::plainPasswordIsWarnedAbout()
{
    QFETCH(QString, address);
    QFETCH(bool, warned);
    QTemporaryDir dir;
    TSoapConnection connection;
    connection.setURL(dataAccess(address));
    TLoginDialog dialog(&connection, nullptr, dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *warning = dialog.findChild<QLabel *>("lblWarning");
    QCOMPARE(warning->isVisible(), warned);
    // The warning text contains "unencrypted" exactly when the label is shown.
    QCOMPARE(dialog.warning().contains("unencrypted"), warned);
    if (!warned)
        return;
    QVERIFY(dialog.rect().contains(warning->geometry()));
    QVERIFY(warning->height() >= warning->heightForWidth(warning->width()));
    // The sign-in stays possible, and an error shows beside the warning.
    QVERIFY(dialog.findChild<QPushButton *>("btnLogin")->isEnabled());
    // With the warning shown, an error must fit beside it without overlap, and the sign-in button
    // must stay clear of the warning.
    dialog.showMessage("The application server cannot be reached.");
    auto *message = dialog.findChild<QLabel *>("lblMessage");
    QVERIFY(!message->geometry().intersects(warning->geometry()));
    QVERIFY(!warning->geometry().intersects(dialog.findChild<QWidget *>("btnLogin")->geometry()));
}

void TestLoginDialog::addressIsChecked_data()
{
    QTest::addColumn<QString>("text");
    // An empty expected address means normalise must refuse the text and fill in the error.
    QTest::addColumn<QString>("address"); // empty: refused
    // Surrounding spaces and the trailing slash are dropped from an accepted address.
    QTest::newRow("https with a path") << " https://server.example:8443/app/ "
                                       << "https://server.example:8443/app";
    QTest::newRow("http") << "http://10.0.0.5:8181"
                          << "http://10.0.0.5:8181";
    QTest::newRow("no scheme") << "server.example:8181"
                               << "";
    QTest::newRow("another scheme") << "ftp://server.example"
                                    << "";
    QTest::newRow("no host") << "https://"
                             << "";
    QTest::newRow("a query") << "https://server.example/?a=1"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLoginDialog::addressIsChecked()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QString error;
    QCOMPARE(ServerAddress::normalise(text, &error), address);
    // The error is empty exactly when an address comes back.
    QCOMPARE(error.isEmpty(), !address.isEmpty());
}

// "设置" writes only "Server"/"url" of Config.ini, and the next sign-in in
// the same window goes to the new address.
void TestLoginDialog::settingsChangeOnlyTheAddressAndTheNextSignInUsesIt()
{
    QTemporaryDir dir;
    // CRLF line ends, a comment line and the [Local] section are there so the byte-for-byte
    // compare below proves that only the URL line changes.
    const QByteArray before =
        "; the site's settings\r\n[server]\r\nURL = http://127.0.0.1:1\r\n"
        "fsvr=/tremlinSvr.dll/soap/ISoapDM\r\nCAFile=\r\n\r\n[Local]\r\n; kept\r\nNavWidth=150\r\n";
    QFile config(dir.filePath("Config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(before);
    config.close();

    TSoapConnection connection;
    // Loopback port 1 makes the first sign-in fail, putting an error naming the address in the
    // dialog.
    connection.setURL(dataAccess("http://127.0.0.1:1")); // as Brastel sets it
    TLoginDialog dialog(&connection, nullptr, dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit *>("txtName")->setText("demo");
    dialog.findChild<QLineEdit *>("txtPwd")->setText("demo");
    auto *login = dialog.findChild<QPushButton *>("btnLogin");
    QTest::mouseClick(login, Qt::LeftButton);
    QVERIFY2(dialog.message().contains("127.0.0.1:1"), qPrintable(dialog.message()));

    QString shown, refusal;
    // The settings dialog is modal, so the click below blocks in its event loop; this zero timer
    // is queued first and runs inside that loop to drive the dialog.
    QTimer::singleShot(0, [&] {
        auto *settings = qobject_cast<TServerSettingsDialog *>(QApplication::activeModalWidget());
        QVERIFY(settings);
        auto *url = settings->findChild<QLineEdit *>("txtUrl");
        shown = url->text();
        url->setText("127.0.0.1:8181"); // no scheme: refused, the dialog stays
        // Without a scheme accept is refused: the dialog stays visible and lblError gets a text
        // that must mention http.
        settings->accept();
        refusal = settings->findChild<QLabel *>("lblError")->text();
        QVERIFY(settings->isVisible());
        // The trailing slash is added so the check below proves it is removed before the address
        // is stored.
        url->setText(m_server.baseUrl() + "/");
        settings->accept();
    });
    QVERIFY(dialog.findChild<QPushButton *>("btnSet")->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSet"), Qt::LeftButton);
    // The settings dialog shows the base address without the SOAP path.
    QCOMPARE(shown, QString("http://127.0.0.1:1"));
    QVERIFY(refusal.contains("http"));

    QVERIFY(config.open(QIODevice::ReadOnly));
    QByteArray expected = before;
    expected.replace("URL = http://127.0.0.1:1", "URL =" + m_server.baseUrl().toLatin1());
    QCOMPARE(config.readAll(), expected);
    // The same connection now points at the new base, and the earlier error has been cleared.
    QCOMPARE(connection.url(), dataAccess(m_server.baseUrl()));
    QVERIFY(dialog.message().isEmpty());

    // The second sign-in, with the same window and account, reaches the started server and is
    // accepted.
    QTest::mouseClick(login, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.record().text1(), QString("demo"));
}

void TestLoginDialog::silentServerLeavesTheWindowLiveAndClosable_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("window closed (as on a termination signal)") << "close";
    // QCoreApplication::exit ends the running event loops, including the one the pending sign-in
    // waits in.
    QTest::newRow("application leaves its event loops") << "exit";
}

// A server that takes the connection and never answers: the window keeps
// painting while it waits, and closing it cancels the sign-in at once
// instead of after the 60 s time-out.
void TestLoginDialog::silentServerLeavesTheWindowLiveAndClosable()
{
    QFETCH(QString, how);
    // The server listens on a free loopback port, but nothing reads or answers, so the sign-in
    // just waits.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    TSoapConnection connection;
    connection.setURL(dataAccess(QString("http://127.0.0.1:%1").arg(silent.serverPort())));
    TLoginDialog dialog(&connection, nullptr, dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit *>("txtName")->setText("demo");
    dialog.findChild<QLineEdit *>("txtPwd")->setText("demo");

    // The 10 ms ticker counts how often timers fire during the wait; 20 ticks need about 200 ms of
    // a live event loop within the 400 ms before closing.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    bool waiting = false, inputsOff = false;
    QString shown;
    // Fires 400 ms into the sign-in, inside the loop the click waits in: it records the dialog's
    // state, then closes it the row's way.
    QTimer::singleShot(400, &dialog, [&] {
        waiting = dialog.signingIn();
        inputsOff = !dialog.findChild<QPushButton *>("btnLogin")->isEnabled()
                    && !dialog.findChild<QPushButton *>("btnSet")->isEnabled();
        shown = dialog.message();
        if (how == "button")
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (how == "exit")
            QCoreApplication::exit(0);
        else
            dialog.close();
    });
    QElapsedTimer clock;
    clock.start();
    // The click returns only once the sign-in has ended, so the elapsed time measures how quickly
    // closing cancelled it.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    const qint64 waited = clock.elapsed();

    QVERIFY(waiting);
    QVERIFY(inputsOff);
    QCOMPARE(shown, QStringLiteral("Signing in…"));
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks))); // events went on during the wait
    QVERIFY2(waited < 3000, qPrintable(QString::number(waited)));
    // After any of the four ways of closing, the dialog is rejected, hidden, no longer signing in
    // and holds no signed-in record.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.signingIn());
    QVERIFY(!dialog.record().signedIn());
}

// QTEST_MAIN creates the application and runs the private slots in declaration order.
QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
