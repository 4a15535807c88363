/*
 * Runs the program start against plug-in libraries and settings that are copied into a temporary
 * program directory, then checks the window, the error boxes and the user record that
 * `ProgramStart::signIn` leaves behind. Error boxes go through a presenter installed once, which
 * only collects their texts in `m_boxes`; `init` clears that list and the login environment
 * variables before each test, so no test sees another's boxes or credentials. All tests share one
 * `ServerProcess`, started once. Slow-server tests add a `FakeHttpServer`, and the last few tests
 * run the `brastel` binary as a child process, reading its "startup" marks from stdout and
 * checking its exit status and code.
 */
#include "app/ErrorBox.h"
#include "soap/HTTPRIO.h"
#include "ProgramStart.h"
#include "FakeHttpServer.h"
#include "ServerProcess.h"
#include "soap/SoapConnection.h"
#include "TDM.h"
#include "TmainForm.h"

#include <QApplication>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// Steps 2 to 4 of the program start with real plug-in libraries in a
// program directory of the test's own.
class TestStartup : public QObject
{
    Q_OBJECT

    QStringList m_boxes;
    // Started in `initTestCase` and shared by every test; `programDir` points Config.ini at its
    // `baseUrl`.
    ServerProcess m_server;

    // A program directory holding the given plug-in as Login.so (none when
    // empty) and a Config.ini pointing at url, with more keys of "Server".
    static std::unique_ptr<QTemporaryDir> programDir(const QString &plugin, const QString &url,
                                                     const QByteArray &moreServerKeys = QByteArray())
    {
        auto dir = std::make_unique<QTemporaryDir>();
        // An empty plugin path skips the copy, which leaves no Login.so; the "missing" row depends
        // on this.
        if (!plugin.isEmpty() && !QFile::copy(plugin, dir->path() + "/Login.so"))
            return nullptr;
        // The main window reads its look from here.
        if (!QFile::copy(QStringLiteral(TREMLIN_BIN_DIR "/CLINFO.DB"), dir->path() + "/CLINFO.DB"))
            return nullptr;
        QFile config(dir->path() + "/Config.ini");
        if (!config.open(QIODevice::WriteOnly))
            return nullptr;
        // The extra keys are written right after the url line, so they belong to the same [Server]
        // section; for example, "Timeout=2\r\n".
        config.write("[Server]\r\nurl=" + url.toUtf8() + "\r\n" + moreServerKeys);
        // The caller owns the directory; by QTemporaryDir's default, it is removed with everything
        // in it when the pointer goes out of scope.
        return dir;
    }

    static QString fixture(const char *name) { return QStringLiteral(TREMLIN_LOGIN_FIXTURES "/%1.so").arg(name); }
    static QString referencePlugin() { return QStringLiteral(TREMLIN_BIN_DIR "/Login.so"); }

    // Returns the visible top-level widget named TLoginDialog, or null when no login dialog is
    // showing.
    static QWidget *loginDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "TLoginDialog" && w->isVisible())
                return w;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // With the presenter replaced, no box ever blocks a test; only the text is kept, and the
        // kind and title are dropped.
        ErrorBox::setPresenter([this](ErrorBox::Kind, const QString &, const QString &text) { m_boxes << text; });
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void init()
    {
        m_boxes.clear();
        // A test that sets these variables would otherwise let later tests sign in or cancel
        // without the dialog.
        qunsetenv("TREMLIN_LOGIN_USER");
        qunsetenv("TREMLIN_LOGIN_PASSWORD");
        qunsetenv("TREMLIN_LOGIN_CANCEL");
    }

    void endsAsThePluginSays_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("box"); // empty: no box at all
        QTest::newRow("signs in") << fixture("signs_in") << true << "";
        QTest::newRow("signs in, empty texts") << fixture("signs_in_empty") << true << "";
        QTest::newRow("declines") << fixture("declines") << false << "";
        QTest::newRow("raises") << fixture("raises") << false << QString::fromUtf8("登录服务器拒绝了请求.");
        QTest::newRow("no entry point") << fixture("no_entry") << false << "has no entry point Create_FormInDllAsChild";
        // A null path gives a directory with no plug-in at all.
        QTest::newRow("missing") << QString() << false << "Cannot load the login plug-in";
    }

    void endsAsThePluginSays()
    {
        QFETCH(QString, plugin);
        QFETCH(bool, window);
        QFETCH(QString, box);
        auto dir = programDir(plugin, m_server.baseUrl());
        QVERIFY(dir);
        TDM dm(dir->path());
        ProgramStart start(&dm);
        std::unique_ptr<TmainForm> mainForm(start.signIn());

        QCOMPARE(bool(mainForm), window);
        // A box and a failure go together; "declines" ends with no window, but it is neither a
        // failure nor a box.
        QCOMPARE(start.failed(), !box.isEmpty());
        if (box.isEmpty()) {
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
        } else {
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes.first().contains(box), qPrintable(m_boxes.first()));
            // A failed sign-in leaves the record as it was: all zero.
            QCOMPARE(start.user().number(), 0);
            QVERIFY(start.user().text1().isEmpty());
        }
        // The empty-texts fixture signs in with blank fields, so it cannot take the full content
        // checks below.
        if (window && QTest::currentDataTag() == QLatin1String("signs in, empty texts")) {
            QVERIFY(start.user().signedIn());
            QVERIFY(start.user().rights().isEmpty() && start.user().welcomeHead().isEmpty());
        } else if (window) {
            // The plug-in got SoapConn with its address set, not connected,
            // and a zeroed record; the shell kept its own copy of the texts.
            QCOMPARE(start.user().text1(), dm.SoapConn->url() + "|closed|zeroed");
            QCOMPARE(start.user().number(), 7);
            QCOMPARE(start.user().welcomeHead(), QString::fromUtf8("测试"));
            QVERIFY(start.user().signedIn());
            QVERIFY(!mainForm->isVisible());
            QVERIFY(mainForm->isWindow());
        }
    }

    // A plug-in that signed in on another server (its "设置" changed the
    // address): the catalogue, the invoker and the modules' base follow it.
    void invokerFollowsTheServerSignedInOn()
    {
        // Config.ini points at port 1, where nothing answers; only `FIXTURE_SERVER` tells the
        // fixture where the real server is.
        auto dir = programDir(fixture("signs_in_elsewhere"), "http://127.0.0.1:1");
        QVERIFY(dir);
        qputenv("FIXTURE_SERVER", m_server.baseUrl().toUtf8());
        TDM dm(dir->path());
        ProgramStart start(&dm);
        std::unique_ptr<TmainForm> mainForm(start.signIn());
        // Unset right after `signIn`, so the address does not leak into later tests.
        qunsetenv("FIXTURE_SERVER");
        QVERIFY(mainForm);
        QCOMPARE(dm.url(), m_server.baseUrl());
        // The SOAP endpoint and the WSDL location are built from the new base URL, each with its
        // own path.
        QCOMPARE(dm.SoapConn->url(), m_server.baseUrl() + "/tremlinSvr.dll/soap/ISoapDM");
        QCOMPARE(dm.mainHTTPRIO->wsdlLocation(), m_server.baseUrl() + "/tremlinsvr.dll/wsdl/ITremlinSvr");
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n'))); // the catalogue came
    }

    void referencePluginSignsInAgainstTheServer_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("box");
        QTest::newRow("demo") << "demo" << true << "";
        QTest::newRow("wrong password") << "nope" << true << QString::fromUtf8("用户名或密码不正确.");
        // With the server reached at port 1, the call cannot connect, and the box must say so.
        QTest::newRow("server stopped") << "demo" << false << "cannot be reached";
    }

    void referencePluginSignsInAgainstTheServer()
    {
        QFETCH(QString, password);
        QFETCH(bool, serverUp);
        QFETCH(QString, box);
        auto dir = programDir(referencePlugin(), serverUp ? m_server.baseUrl() : QString("http://127.0.0.1:1"));
        QVERIFY(dir);
        // With these variables set, the reference plug-in signs in with no one filling the dialog.
        qputenv("TREMLIN_LOGIN_USER", "demo");
        qputenv("TREMLIN_LOGIN_PASSWORD", password.toUtf8());
        TDM dm(dir->path());
        ProgramStart start(&dm);
        std::unique_ptr<TmainForm> mainForm(start.signIn());
        if (box.isEmpty()) {
            QVERIFY2(mainForm, qPrintable(m_boxes.join('\n')));
            QCOMPARE(start.user().welcomeHead(), QString::fromUtf8("演示用户"));
            QVERIFY(!start.user().welcomeTail().isEmpty());
            // Rights come back as a comma-separated list; "md10" must be one of its entries.
            QVERIFY(start.user().rights().split(',').contains("md10"));
        } else {
            QVERIFY(!mainForm);
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes.first().contains(box), qPrintable(m_boxes.first()));
        }
    }

    // A server that trickles every reply a byte at a time: the sign-in, or
    // the catalogue after it, ends with an error naming the server and the
    // call within "Timeout" plus a few seconds; Esc on the window shown
    // while the catalogue is awaited gives it up at once.
    void slowServerIsGivenUp_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QByteArray>("timeout");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("box");
        QTest::newRow("sign-in") << referencePlugin() << QByteArray("2") << false
                                 << "did not finish answering AS_GetRecords(\"prvSignIn\") within 2 s";
        QTest::newRow("catalogue") << fixture("signs_in") << QByteArray("2") << false
                                   << "did not finish answering AS_GetRecords(\"prvMdChientSel\") within 2 s";
        QTest::newRow("catalogue, Esc") << fixture("signs_in") << QByteArray("60") << true
                                        << "AS_GetRecords(\"prvMdChientSel\") to the application server at";
    }

    void slowServerIsGivenUp()
    {
        QFETCH(QString, plugin);
        QFETCH(QByteArray, timeout);
        QFETCH(bool, escape);
        QFETCH(QString, box);
        // Every request gets a 200 reply whose 4000-space body is sent slowly, so no call finishes
        // within the configured Timeout.
        FakeHttpServer slow(FakeHttpServer::reply(200, "text/xml", QByteArray(4000, ' ')));
        slow.setTrickle(200);
        QVERIFY(slow.startListening() > 0);
        auto dir = programDir(plugin, slow.baseUrl(), "Timeout=" + timeout + "\r\n");
        QVERIFY(dir);
        qputenv("TREMLIN_LOGIN_USER", "demo");
        qputenv("TREMLIN_LOGIN_PASSWORD", "demo");
        bool waitShown = false;
        QTimer escaper;
        // Polls every 500 ms for the modal ServerWaitDialog, notes that it appeared and, in the
        // Esc row, dismisses it.
        connect(&escaper, &QTimer::timeout, this, [&] {
            QWidget *wait = QApplication::activeModalWidget();
            if (!wait || wait->objectName() != "ServerWaitDialog")
                return;
            waitShown = true;
            if (escape)
                QTest::keyClick(wait, Qt::Key_Escape);
        });
        escaper.start(500);
        QElapsedTimer clock;
        clock.start();
        TDM dm(dir->path());
        ProgramStart start(&dm);
        std::unique_ptr<TmainForm> mainForm(start.signIn());
        const qint64 elapsed = clock.elapsed();
        // The Esc row must end well inside its 60 s Timeout, while the others may take their 2 s
        // Timeout plus 4 s of slack (6000 ms).
        QVERIFY2(elapsed < (escape ? 5000 : 2000 + 4000), qPrintable(QString::number(elapsed)));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains(box) && m_boxes.first().contains(slow.baseUrl()),
                 qPrintable(m_boxes.first()));
        // Signed in, the window comes up without its modules; the catalogue
        // was awaited in a window of its own.
        QCOMPARE(bool(mainForm), plugin != referencePlugin());
        // The wait window appears only while the catalogue is awaited, and that happens only after
        // a successful sign-in.
        QCOMPARE(waitShown, bool(mainForm));
    }

    void dialogLetsTheUserTryAgain()
    {
        auto dir = programDir(referencePlugin(), m_server.baseUrl());
        QVERIFY(dir);
        TDM dm(dir->path());
        ProgramStart start(&dm);
        QString afterWrongPassword;
        bool stillOpen = false;
        // Runs inside the dialog's own loop: a wrong password, then the right one.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = loginDialog();
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>("txtName")->setText("demo");
            dialog->findChild<QLineEdit *>("txtPwd")->setText("wrong");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
            // Read between the two clicks: the wrong password must leave a message while the
            // dialog stays open for another try.
            afterWrongPassword = dialog->findChild<QLabel *>("lblMessage")->text();
            stillOpen = dialog->isVisible();
            dialog->findChild<QLineEdit *>("txtPwd")->setText("demo");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
        });
        std::unique_ptr<TmainForm> mainForm(start.signIn());
        QCOMPARE(afterWrongPassword, QString::fromUtf8("用户名或密码不正确"));
        QVERIFY(stillOpen);
        QVERIFY(mainForm);
        // The record's first text holds the name signed in with.
        QCOMPARE(start.user().text1(), QString("demo"));
        QVERIFY(m_boxes.isEmpty());
    }

    void dialogClosedDeclinesQuietly()
    {
        auto dir = programDir(referencePlugin(), m_server.baseUrl());
        QVERIFY(dir);
        TDM dm(dir->path());
        ProgramStart start(&dm);
        QTimer::singleShot(0, [&] {
            QWidget *dialog = loginDialog();
            QVERIFY(dialog);
            // Closing the dialog counts as declining: no window, no failure, no box, and no one
            // signed in.
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        });
        QVERIFY(!start.signIn());
        QVERIFY(!start.failed());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!start.user().signedIn());
    }

    // The start-up benchmark times the program by these marks: every phase,
    // in order, "shown" last, and the program ends on a termination signal.
    void programPrintsItsStartMarksWhenTraced()
    {
        const auto dir = programDir(referencePlugin(), m_server.baseUrl());
        QVERIFY(dir);
        // Its own copy, so that it reads the settings and database of dir.
        QVERIFY(QFile::copy(QStringLiteral(TREMLIN_BIN_DIR "/brastel"), dir->filePath("brastel")));
        QVERIFY(
            QFile::link(QStringLiteral(TREMLIN_BIN_DIR "/libtremlincommon.so"), dir->filePath("libtremlincommon.so")));
        QProcess brastel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TREMLIN_STARTUP_TRACE", "1");
        env.insert("TREMLIN_LOGIN_USER", "demo");
        env.insert("TREMLIN_LOGIN_PASSWORD", "demo");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        brastel.setProcessEnvironment(env);
        brastel.start(dir->filePath("brastel"), QStringList());
        QStringList names;
        qint64 last = 0;
        // Each line must read "startup <name> <time>", with times never going backwards, until the
        // "shown" mark arrives; a read that waits 30 s without data fails the test and shows
        // stderr.
        while (!names.contains("shown")) {
            QVERIFY2(brastel.canReadLine() || brastel.waitForReadyRead(30000),
                     qPrintable(names.join(' ') + ' ' + brastel.readAllStandardError()));
            while (brastel.canReadLine()) {
                const QList<QByteArray> words = brastel.readLine().trimmed().split(' ');
                QCOMPARE(words.size(), 3);
                QCOMPARE(words.at(0), QByteArray("startup"));
                QVERIFY(words.at(2).toLongLong() >= last);
                last = words.at(2).toLongLong();
                names << QString::fromLatin1(words.at(1));
            }
        }
        // The catalogue thread's marks fall anywhere after the sign-in.
        names.removeAll("packet");
        names.removeAll("icons");
        QCOMPARE(names, QStringList({"qt", "signin", "window", "appearance", "fetch", "tree", "shown"}));
        // The test sends a termination signal; a normal exit means the program ends its own way on
        // that signal.
        brastel.terminate();
        QVERIFY(brastel.waitForFinished(30000));
        QCOMPARE(brastel.exitStatus(), QProcess::NormalExit);
    }

    // An installation whose shared lock folder this user may not use (a user
    // outside the group): the error box, then exit 1, never an abort. A
    // termination signal stands for the user's OK here.
    void lockFolderRefusedIsAnErrorBox_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("missing") << false;
        QTest::newRow("not writable") << true;
    }

    void lockFolderRefusedIsAnErrorBox()
    {
        QFETCH(bool, readOnly);
        // Permission bits do not stop root, so the read-only case could not fail as intended.
        if (readOnly && geteuid() == 0)
            QSKIP("root writes any folder");
        const auto dir = programDir(referencePlugin(), m_server.baseUrl());
        QVERIFY(dir);
        QVERIFY(QFile::copy(QStringLiteral(TREMLIN_BIN_DIR "/brastel"), dir->filePath("brastel")));
        QVERIFY(
            QFile::link(QStringLiteral(TREMLIN_BIN_DIR "/libtremlincommon.so"), dir->filePath("libtremlincommon.so")));
        // An empty firebird.conf gives the installation its firebird folder; the lock folder is
        // either absent, or present but readable and searchable by its owner only.
        QVERIFY(QDir(dir->path()).mkpath("firebird"));
        QFile conf(dir->filePath("firebird/firebird.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.close();
        if (readOnly) {
            QVERIFY(QDir(dir->path()).mkpath("firebird/lock"));
            QVERIFY(QFile::setPermissions(dir->filePath("firebird/lock"), QFile::ReadOwner | QFile::ExeOwner));
        }
        QProcess brastel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TREMLIN_STARTUP_TRACE", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        brastel.setProcessEnvironment(env);
        brastel.start(dir->filePath("brastel"), QStringList());
        QByteArray out;
        // Output is gathered until the "startup error" mark, which marks the point where the error
        // box is up.
        while (!out.contains("startup error")) {
            QVERIFY2(brastel.waitForReadyRead(30000), qPrintable(out + brastel.readAllStandardError()));
            out += brastel.readAllStandardOutput();
        }
        // The failure comes before the sign-in phase is ever reached.
        QVERIFY(!out.contains("signin"));
        brastel.terminate();
        QVERIFY(brastel.waitForFinished(30000));
        // Write permission is restored so that the temporary directory can be removed.
        if (readOnly)
            QFile::setPermissions(dir->filePath("firebird/lock"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(brastel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(brastel.exitCode(), 1);
        // The C++ runtime writes "terminate" to stderr when an uncaught exception ends the
        // process.
        QVERIFY2(!brastel.readAllStandardError().contains("terminate"), "an exception escaped");
    }

    void programEndsQuietlyWhenDeclined()
    {
        QProcess brastel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TREMLIN_LOGIN_CANCEL", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QTemporaryDir runtime; // keeps Qt's note about a missing runtime directory out of stderr
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        brastel.setProcessEnvironment(env);
        // Runs the binary from the build directory itself, with its own settings, since declining
        // needs no prepared program directory.
        brastel.start(QStringLiteral(TREMLIN_BIN_DIR "/brastel"), QStringList());
        QVERIFY(brastel.waitForFinished(30000));
        QCOMPARE(brastel.exitStatus(), QProcess::NormalExit);
        // Declining must end with code 0 and with nothing on stdout or stderr.
        QCOMPARE(brastel.exitCode(), 0);
        QCOMPARE(brastel.readAllStandardOutput(), QByteArray());
        QCOMPARE(brastel.readAllStandardError(), QByteArray());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
