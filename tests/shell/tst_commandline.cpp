/*
 * Runs the built brastel, ovido and tremlinsvr programs as child processes and checks each one's
 * exit code, standard output and standard error against the regular expressions in one data row.
 * withoutDisplay starts from the system environment and removes every variable that could pick a
 * display, a platform plugin or a message language. It then sets LANG to C.UTF-8 and applies the
 * row's DISPLAY and language, so each outcome depends only on the row.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The programs on a machine without a display: --help and --version answer,
// anything else ends with a message and a non-zero code, never Qt's abort.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void withoutDisplay_data();
    void withoutDisplay();
};

void TestCommandLine::withoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language"); // LANGUAGE, empty: unset (LANG is C.UTF-8 but where it says)
    QTest::addColumn<QString>("display");  // DISPLAY, empty: unset
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // pattern the standard output must match
    QTest::addColumn<QString>("err"); // pattern the standard error must match

    // Chinese is the default; "LANG=" asks through the locale instead.
    const QString en = QStringLiteral("en");
    // Both values are null strings. The two names only say what an empty cell means in the
    // language column and in the display column.
    const QString zh = QString();
    const QString none = QString();
    QTest::newRow("brastel --help") << "brastel" << QStringList{"--help"} << en << none << 0
                                    << "^Usage: \\S*brastel \\[options\\]\\n.*Brastel, the client shell.*--version"
                                    << "^$";
    // A language value starting with "LANG=" replaces LANG itself instead of setting LANGUAGE.
    QTest::newRow("brastel --version, English by LANG")
        << "brastel" << QStringList{"--version"} << "LANG=en_US.UTF-8" << none << 0 << "^brastel \\d+\\.\\d+\\n$"
        << "^$";
    QTest::newRow("brastel -h, Chinese") << "brastel" << QStringList{"-h"} << zh << none << 0 << "用法.*--help"
                                         << "^$";
    QTest::newRow("ovido --help") << "ovido" << QStringList{"--help"} << en << none << 0
                                  << "Ovido, the appearance configuration tool"
                                  << "^$";
    // "-style fusion" are Qt's own options, so this row checks that -v is still recognised after
    // them.
    QTest::newRow("ovido -v among Qt's options")
        << "ovido" << QStringList{"-style", "fusion", "-v"} << en << none << 0 << "^ovido \\d+\\.\\d+\\n$"
        << "^$";
    QTest::newRow("tremlinsvr --help") << "tremlinsvr" << QStringList{"--help"} << en << none << 0 << "--listen <host>"
                                       << "^$";
    QTest::newRow("tremlinsvr --version")
        << "tremlinsvr" << QStringList{"--version"} << en << none << 0 << "^tremlinsvr \\d+\\.\\d+\\n$"
        << "^$";
    // Without a display the program must write nothing to standard output, exit with code 1, and
    // give a message on standard error that names the xvfb-run workaround.
    QTest::newRow("brastel, no display")
        << "brastel" << QStringList() << en << none << 1 << "^$"
        << "^brastel cannot start: it needs a graphical display, and DISPLAY is not set.*xvfb-run brastel.*\\n$";
    QTest::newRow("ovido, no display, Chinese") << "ovido" << QStringList() << zh << none << 1 << "^$"
                                                << "^ovido 无法启动.*DISPLAY.*xvfb-run ovido";
    // No X server answers there: Qt's fatal message becomes ours.
    QTest::newRow("brastel, display not reachable")
        << "brastel" << QStringList() << en << ":7391" << 1 << "^$"
        << "brastel cannot start: the display \":7391\" cannot be used.*xvfb-run brastel\\)\\.\\n$";
}

void TestCommandLine::withoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // mid(1) drops the leading colon, so the display number names its socket file. If a server is
    // listening there, the display is reachable and the row cannot test the failure.
    if (!display.isEmpty() && QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1)))
        QSKIP("an X server runs on the display this case needs unreachable");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    // mid(5) drops the "LANG=" prefix, so "LANG=en_US.UTF-8" sets LANG to en_US.UTF-8.
    if (language.startsWith(QLatin1String("LANG=")))
        env.insert(QStringLiteral("LANG"), language.mid(5));
    else if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TREMLIN_BIN_DIR "/") + program, arguments);
    // waitForFinished returns false if the program is still running after 30 seconds, and that
    // fails the row.
    QVERIFY(p.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(p.readAllStandardError());
    // NormalExit rules out a crash or abort, which QProcess reports as CrashExit whatever the exit
    // code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // Without this option "." stops at line ends, so patterns such as ".*--version" could not span
    // the lines of multi-line help text.
    const QRegularExpression::PatternOptions dotAll = QRegularExpression::DotMatchesEverythingOption;
    QVERIFY2(QRegularExpression(out, dotAll).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err, dotAll).match(stdErr).hasMatch(), qPrintable(stdErr));
}

// The GUI-less main lets the test run itself on a machine with no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
