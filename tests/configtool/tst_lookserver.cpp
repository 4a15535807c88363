// The appearance database on a real database server (scripts/look-server.sh
// on a loopback port, with a configuration and users of its own): Ovido
// writes through it, Brastel (brastel_look, a process of its own) reads from
// it and starts with its copy of the last look while the server is away.
#include "OvidoFixture.h"
#include "TDM.h"
#include "app/Exception.h"
#include "db/FirebirdEnvironment.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBTransaction.h"
#include "settings/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The test case checks only that this path exists; without it initTestCase skips every slot.
const char Server[] = "/usr/sbin/firebird";
// The reader is refused UPDATE on CLIENT_INFO (readerCannotWrite checks the "no permission for
// UPDATE" message), so it is used only where the look is read.
const char Reader[] = "TREMLIN_READER";
const char ReaderPassword[] = "reader-pw";
const char Writer[] = "TREMLIN_WRITER";
const char WriterPassword[] = "writer-pw";
// Only ovidoWritesBrastelReads stores this caption. serverAwayKeepsTheLastLook expects to find it,
// which works because QtTest runs the slots in their declaration order.
const char Caption[] = "服务器上的外观";

// The outcome of one brastel_look process: exit code, wall time and both output streams.
struct Run
{
    // This stays -1 when the process crashes or runs past the 60 s wait, so every `exitCode == 0`
    // check fails in those cases.
    int exitCode = -1;
    qint64 ms = 0;
    QString out;
    QString err;

    // Error boxes but the catalogue's (no application server runs here).
    bool lookBoxes() const
    {
        // Brastel reports each error box as a stderr line starting with "box:". A line such as
        // "box: ... module catalogue ..." is skipped, because no application server runs in this
        // test.
        for (const QString &line : err.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("box:")) && !line.contains(QLatin1String("module catalogue")))
                return true;
        return false;
    }
};

} // namespace

// One server, started in initTestCase, serves every slot. serverAwayKeepsTheLastLook stops it and
// is declared last, so it runs last; any slot added after it would find no server.
class TestLookServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void remoteNamesReachTheServer_data();
    void remoteNamesReachTheServer();
    void ovidoWritesBrastelReads();
    void readerCannotWrite();
    void lockWaitLimitHolds();
    void openFailureAdvice_data();
    void openFailureAdvice();
    void serverAwayKeepsTheLastLook();

private:
    QString script(const QStringList &args, bool *ok) const;
    QString remoteName() const;
    // A program directory whose Config.ini points at the server.
    QString programDir(const QString &name, const QString &user, const QString &password);
    Run brastel(const QString &programDir, const QString &grabDir = QString());
    bool stopServer();

    QTemporaryDir m_dir;
    QString m_serverDir;
    QString m_port;
    bool m_running = false;
};

// Runs look-server.sh under bash with the given arguments and waits up to 120 s. `*ok` is true
// only for a normal exit with code 0. The trimmed stdout is returned either way; for "start" that
// output is the port.
QString TestLookServer::script(const QStringList &args, bool *ok) const
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(TREMLIN_SOURCE_DIR "/scripts/look-server.sh")} + args);
    const bool finished = p.waitForFinished(120000);
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // stderr is printed only on failure, so a broken start or stop shows the script's own reason.
    if (!*ok)
        qWarning() << "look-server.sh" << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void TestLookServer::initTestCase()
{
    if (!QFile::exists(QLatin1String(Server)))
        QSKIP("Debian's database server is not installed (package firebird3.0-server)");
    QVERIFY(m_dir.isValid());
    m_serverDir = m_dir.filePath(QStringLiteral("server"));
    bool ok = false;
    // The server directory lies inside m_dir, so its files go away with the temporary directory.
    m_port = script({QStringLiteral("start"), m_serverDir, QStringLiteral("--bin"), QStringLiteral(TREMLIN_BIN_DIR)},
                    &ok);
    QVERIFY(ok);
    // Set only after the start succeeded: cleanupTestCase then stops a server that printed an
    // unusable port, and touches nothing if the start failed.
    m_running = true;
    // For example, stdout "3051" passes. Empty or non-numeric output converts to 0, and the
    // failure message shows what the script printed.
    QVERIFY2(m_port.toInt() > 0, qPrintable(m_port));
    // The engine reads its configuration at the first connection, which
    // follows at once: every program of this user writes the same text.
    FirebirdEnvironment::prepare();
}

void TestLookServer::cleanupTestCase()
{
    stopServer();
}

bool TestLookServer::stopServer()
{
    // If the server was already stopped by serverAwayKeepsTheLastLook, this reports success
    // without running the script again.
    if (!m_running)
        return true;
    bool ok = false;
    script({QStringLiteral("stop"), m_serverDir}, &ok);
    // After a failed stop the flag stays true, so cleanupTestCase tries again.
    m_running = !ok;
    return ok;
}

QString TestLookServer::remoteName() const
{
    return QStringLiteral("127.0.0.1/%1:%2/CLINFO.DB").arg(m_port, m_serverDir);
}

QString TestLookServer::programDir(const QString &name, const QString &user, const QString &password)
{
    // The trailing slash matters: callers append "Config.ini" and "cache" directly, and
    // brastel_look gets the directory with the slash as its first argument.
    QString dir = m_dir.filePath(name) + QLatin1Char('/');
    QDir().mkpath(dir);
    TIniFile ini(dir + QStringLiteral("Config.ini"));
    ini.writeString(QStringLiteral("Local"), QStringLiteral("file"), remoteName());
    ini.writeString(QStringLiteral("Local"), QStringLiteral("user"), user);
    ini.writeString(QStringLiteral("Local"), QStringLiteral("pwd"), password);
    ini.writeString(QStringLiteral("Local"), QStringLiteral("PWD"), password);
    return dir;
}

Run TestLookServer::brastel(const QString &programDir, const QString &grabDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each program directory gets its own cache home. A later run with the same directory sees
    // what an earlier run left there; a run from a fresh directory starts with an empty cache.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), programDir + QStringLiteral("cache"));
    // The offscreen platform lets brastel_look build its windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QStringList args{programDir};
    // Only ovidoWritesBrastelReads asks for a grab, and it reads pShowForm.png from that
    // directory.
    if (!grabDir.isEmpty())
        args << QStringLiteral("--grab") << grabDir;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/brastel_look"), args);
    Run run;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        run.exitCode = p.exitCode();
    // The time is read after the wait, so a hung process counts up to about 60000 ms.
    run.ms = timer.elapsed();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

void TestLookServer::remoteNamesReachTheServer_data()
{
    QTest::addColumn<QString>("form");
    // %1 is filled with the port and %2 with the absolute server directory; each row reaches the
    // same database through a different name form.
    QTest::newRow("host/port:path") << "127.0.0.1/%1:%2/CLINFO.DB";
    QTest::newRow("inet://host:port/path") << "inet://127.0.0.1:%1/%2/CLINFO.DB";
    QTest::newRow("inet4://host:port/path") << "inet4://127.0.0.1:%1/%2/CLINFO.DB";
}

void TestLookServer::remoteNamesReachTheServer()
{
    QFETCH(QString, form);
    TIBDatabase db;
    TIBTransaction tr;
    db.setDefaultTransaction(&tr);
    db.setDatabaseName(form.arg(m_port, m_serverDir));
    db.params() << QStringLiteral("user_name=") + QLatin1String(Reader)
                << QStringLiteral("password=") + QLatin1String(ReaderPassword);
    TIBQuery q(&db, &tr);
    q.setSQL(QStringLiteral("select ID from CLIENT_INFO"));
    try {
        q.open();
        // Passes only if the query opens over the network and its first row has ID 1.
        QCOMPARE(q.asInteger(QStringLiteral("ID")), 1);
    } catch (const Exception &e) {
        // An Exception from open becomes a test failure carrying its message instead of escaping
        // the slot.
        QFAIL(qPrintable(e.message()));
    }
}

void TestLookServer::ovidoWritesBrastelReads()
{
    // Only the size of this image is passed on: imageBytes is given the size and Qt::red and
    // builds the stored picture itself.
    const QImage red = [] {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }();
    {
        // Ovido's data module, with the administrator's user from Config.ini.
        TDM dm(programDir(QStringLiteral("ovido"), QLatin1String(Writer), QLatin1String(WriterPassword)));
        // The remote name written into Config.ini must reach the data module unchanged.
        QCOMPARE(dm.databaseName(), remoteName());
        dm.updateColumn(QStringLiteral("Update CLIENT_INFO Set SYS_CAPTION = :cap where id=:sid"),
                        QStringLiteral("cap"), QString::fromUtf8(Caption));
        dm.updateColumn(QStringLiteral("Update CLIENT_INFO Set SYS_SHOW = :pic where id=:sid"), QStringLiteral("pic"),
                        OvidoFixture::imageBytes(red.size(), Qt::red, "BMP"));
        dm.updateColumn(QStringLiteral("Update CLIENT_INFO Set SYS_SHOWMODULE = :m where id=:sid"), QStringLiteral("m"),
                        1);
    }

    // dm's scope has ended by now, so Ovido's connection is closed before the reader starts.
    const QString dir = programDir(QStringLiteral("brastel"), QLatin1String(Reader), QLatin1String(ReaderPassword));
    const QString grab = m_dir.filePath(QStringLiteral("grab"));
    QDir().mkpath(grab);
    const Run run = brastel(dir, grab);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(!run.lookBoxes(), qPrintable(run.err));
    // Brastel prints "caption=" followed by the caption it read on stdout.
    QVERIFY2(run.out.contains(QStringLiteral("caption=") + QString::fromUtf8(Caption)), qPrintable(run.out));
    const QImage host(grab + QStringLiteral("/pShowForm.png"));
    QVERIFY(!host.isNull());
    // The centre pixel of the grabbed host panel must be exactly the red that Ovido stored as a
    // BMP.
    QCOMPARE(host.pixelColor(host.width() / 2, host.height() / 2), QColor(Qt::red));
}

void TestLookServer::readerCannotWrite()
{
    TDM dm(programDir(QStringLiteral("reader-ovido"), QLatin1String(Reader), QLatin1String(ReaderPassword)));
    try {
        dm.updateColumn(QStringLiteral("Update CLIENT_INFO Set COPYRIGHT = :c where id=:sid"), QStringLiteral("c"),
                        QStringLiteral("not allowed"));
        // Reached only if the reader's update did not throw.
        QFAIL("the reader changed the look");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QLatin1String("no permission for UPDATE")), qPrintable(e.message()));
    }
    // Whatever the refused update left pending in dm is dropped before the value is read back.
    dm.discardPending();
    dm.openSelect(QStringLiteral("select COPYRIGHT from CLIENT_INFO where id=:sid"));
    QVERIFY(dm.selectText(QStringLiteral("COPYRIGHT")) != QLatin1String("not allowed"));
}

void TestLookServer::lockWaitLimitHolds()
{
    const QString statement = QStringLiteral("Update CLIENT_INFO Set COPYRIGHT = :c where id=:sid");
    TDM holder(programDir(QStringLiteral("holder"), QLatin1String(Writer), QLatin1String(WriterPassword)));
    // The false argument keeps holder's change pending, so the row stays held while `second` tries
    // to change it.
    holder.updateColumn(statement, QStringLiteral("c"), QStringLiteral("held"), false);
    TDM second(programDir(QStringLiteral("second"), QLatin1String(Writer), QLatin1String(WriterPassword)));
    QElapsedTimer timer;
    timer.start();
    try {
        // The second writer waits on the held row until the lock wait limit ends the wait with the
        // "Another program is changing the look" message.
        second.updateColumn(statement, QStringLiteral("c"), QStringLiteral("waited"));
        QFAIL("the update of a held row succeeded");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QLatin1String("Another program is changing the look")), qPrintable(e.message()));
    }
    // The waiting time is only logged, not checked.
    qInfo("update of a held row gave up after %lld ms", timer.elapsed());
    // Dropping holder's pending change means "held" is never stored for the slots that follow.
    holder.discardPending();
}

void TestLookServer::openFailureAdvice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("advice");

    // {port} and {dir} are replaced in openFailureAdvice. The advice text names the Config.ini
    // keys the user must check.
    QTest::newRow("wrong password") << "127.0.0.1/{port}:{dir}/CLINFO.DB" << Reader << "wrong"
                                    << int(IBError::Cause::Login) << "\"user\" and \"pwd\"";
    QTest::newRow("unknown user") << "127.0.0.1/{port}:{dir}/CLINFO.DB"
                                  << "NOBODY" << ReaderPassword << int(IBError::Cause::Login) << "\"user\" and \"pwd\"";
    QTest::newRow("missing file on the server") << "127.0.0.1/{port}:{dir}/NONE.DB" << Reader << ReaderPassword
                                                << int(IBError::Cause::MissingFile) << "does not exist";
    // Nothing listens on port 1 on the loopback, so the open fails with Unreachable instead of a
    // login or file error.
    QTest::newRow("nobody listens") << "127.0.0.1/1:{dir}/CLINFO.DB" << Reader << ReaderPassword
                                    << int(IBError::Cause::Unreachable) << "cannot be reached";
}

void TestLookServer::openFailureAdvice()
{
    QFETCH(QString, name);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, cause);
    QFETCH(QString, advice);
    TIBDatabase db;
    // `replace` changes `name` in place; each placeholder appears once, so the order of the two
    // replacements does not matter.
    db.setDatabaseName(name.replace(QLatin1String("{port}"), m_port).replace(QLatin1String("{dir}"), m_serverDir));
    db.params() << QStringLiteral("user_name=") + user << QStringLiteral("password=") + password;
    try {
        db.open();
        QFAIL("the database opened");
    } catch (const Exception &e) {
        // lastFailure classifies the failed open; it is compared as an int because the data column
        // holds an int.
        QCOMPARE(int(db.lastFailure()), cause);
        QVERIFY2(e.message().contains(advice), qPrintable(e.message()));
    }
}

void TestLookServer::serverAwayKeepsTheLastLook()
{
    // A desktop that read the look once keeps a copy of it.
    const QString dir = programDir(QStringLiteral("away"), QLatin1String(Reader), QLatin1String(ReaderPassword));
    // This first run happens while the server is up and fills the "away" directory's cache.
    const Run first = brastel(dir);
    QVERIFY2(first.exitCode == 0 && !first.lookBoxes(), qPrintable(first.err));
    QVERIFY2(first.out.contains(QStringLiteral("caption=") + QString::fromUtf8(Caption)), qPrintable(first.out));
    // This directory is created now but first run only after the server has stopped, so it never
    // had a copy of the look.
    const QString never = programDir(QStringLiteral("never-read"), QLatin1String(Reader),
                                     QLatin1String(ReaderPassword));

    // An Ovido connected before the server went away: its next write fails.
    TDM ovido(programDir(QStringLiteral("ovido-away"), QLatin1String(Writer), QLatin1String(WriterPassword)));
    // Opening and closing a select gives this Ovido a live connection before the server goes away.
    ovido.openSelect(QStringLiteral("select COPYRIGHT from CLIENT_INFO where id=:sid"));
    ovido.closeSelect();

    // After this, m_running is false and cleanupTestCase has nothing to stop.
    QVERIFY(stopServer());

    bool lost = false;
    try {
        ovido.updateColumn(QStringLiteral("Update CLIENT_INFO Set COPYRIGHT = :c where id=:sid"), QStringLiteral("c"),
                           QStringLiteral("lost"));
    } catch (const Exception &e) {
        lost = true;
        QVERIFY(!e.message().isEmpty());
    }
    // The write must have thrown an Exception with a non-empty message.
    QVERIFY2(lost, "a write without a server reported success");

    // Same directory as `first`, so this run can use what the first run left in its cache.
    const Run away = brastel(dir);
    QVERIFY2(away.exitCode == 0, qPrintable(away.err));
    QVERIFY2(!away.lookBoxes(), qPrintable(away.err));
    QVERIFY2(away.out.contains(QStringLiteral("caption=") + QString::fromUtf8(Caption)), qPrintable(away.out));
    QVERIFY2(away.err.contains(QLatin1String("the look last read from it is shown")), qPrintable(away.err));
    qInfo("Brastel with the server away: %lld ms", away.ms);
    // Brastel must give up on the absent server within the connection timeout plus one second; a 5
    // s timeout, for example, allows up to 5999 ms.
    QVERIFY2(away.ms < qint64(FirebirdEnvironment::ConnectionTimeoutSeconds + 1) * 1000,
             qPrintable(QString::number(away.ms)));

    // Never read and no server: the built-in look, and the reason in the log.
    const Run built = brastel(never);
    QVERIFY2(built.exitCode == 0 && !built.lookBoxes(), qPrintable(built.err));
    // The built-in look does not carry the caption stored on the server.
    QVERIFY2(!built.out.contains(QString::fromUtf8(Caption)), qPrintable(built.out));
    QVERIFY2(built.err.contains(QLatin1String("built-in look is shown")), qPrintable(built.err));
}

QTEST_MAIN(TestLookServer)
#include "tst_lookserver.moc"
