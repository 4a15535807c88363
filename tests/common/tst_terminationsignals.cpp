#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// A termination request always ends a desktop program: through its windows'
// close, as a user's close would, when the event loop runs; at once on a
// second signal or after the grace time when the program is stuck in a
// blocking call; also when it comes while a box is open at start.
class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void programClosesOnSignal_data();
    void programClosesOnSignal();
    void blockedProgramEnds_data();
    void blockedProgramEnds();
    void boxAtStartClosesAndEnds();

private:
    static void start(QProcess &process, const QString &program, const QStringList &args,
                      const QProcessEnvironment &extra = QProcessEnvironment());
    QTemporaryDir m_runtime;
};

void TestTerminationSignals::start(QProcess &process, const QString &program, const QStringList &args,
                                   const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.start(program, args);
    QVERIFY(process.waitForStarted(10000));
}

void TestTerminationSignals::programClosesOnSignal_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("signal");
    QTest::newRow("Ovido, SIGTERM") << QStringLiteral(TREMLIN_BIN_DIR "/ovido") << int(SIGTERM);
    QTest::newRow("Ovido, SIGINT") << QStringLiteral(TREMLIN_BIN_DIR "/ovido") << int(SIGINT);
    QTest::newRow("window, SIGHUP") << QStringLiteral(TREMLIN_TEST_BIN_DIR "/signalprobe") << int(SIGHUP);
}

void TestTerminationSignals::programClosesOnSignal()
{
    QFETCH(QString, program);
    QFETCH(int, signal);
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    QProcess process;
    start(process, program, {QStringLiteral("loop"), QStringLiteral("60000")}, env);
    // Let it reach its event loop; a signal before that must not be lost either.
    QTest::qWait(800);
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY2(process.waitForFinished(15000), "still running after the signal");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestTerminationSignals::blockedProgramEnds_data()
{
    QTest::addColumn<int>("graceMs");
    QTest::addColumn<QList<int>>("sequence");
    QTest::addColumn<int>("exitCode");
    // Grace times far beyond the wait show which path ended the program.
    QTest::newRow("second SIGTERM") << 600000 << QList<int>{SIGTERM, SIGTERM} << 128 + SIGTERM;
    QTest::newRow("SIGTERM, then SIGINT") << 600000 << QList<int>{SIGTERM, SIGINT} << 128 + SIGINT;
    QTest::newRow("one SIGTERM, grace over") << 500 << QList<int>{SIGTERM} << 128 + SIGTERM;
}

void TestTerminationSignals::blockedProgramEnds()
{
    QFETCH(int, graceMs);
    QFETCH(QList<int>, sequence);
    QFETCH(int, exitCode);
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    QProcess probe;
    start(probe, QStringLiteral(TREMLIN_TEST_BIN_DIR "/signalprobe"),
          {QStringLiteral("block"), QString::number(graceMs)}, env);
    QVERIFY(probe.waitForReadyRead(10000));
    QCOMPARE(probe.readAll(), QByteArray("ready\n"));
    for (int s : sequence) {
        QCOMPARE(probe.state(), QProcess::Running);
        ::kill(pid_t(probe.processId()), s);
        // Without events: an end seen by the event loop would make waitForFinished() fail.
        QThread::msleep(200);
    }
    QVERIFY2(probe.waitForFinished(10000), "a blocked program outlived the signals");
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), exitCode);
}

void TestTerminationSignals::boxAtStartClosesAndEnds()
{
    // Brastel without its login plug-in shows the error box before any
    // window; the signal closes the box and the program ends, no main window.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(TREMLIN_BIN_DIR "/brastel"), dir.filePath(QStringLiteral("brastel"))));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("brastel")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(TREMLIN_BIN_DIR));
    QProcess brastel;
    start(brastel, dir.filePath(QStringLiteral("brastel")), {}, env);
    QTest::qWait(1500);
    QCOMPARE(brastel.state(), QProcess::Running); // the box waits for a click
    ::kill(pid_t(brastel.processId()), SIGTERM);
    QVERIFY2(brastel.waitForFinished(15000), "still running after the signal");
    QCOMPARE(brastel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(brastel.exitCode(), 0); // closed through the event loop, not by the grace time
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
