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
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");      // pattern the standard output must match
    QTest::addColumn<QString>("err");      // pattern the standard error must match

    // Chinese is the default; "LANG=" asks through the locale instead.
    const QString en = QStringLiteral("en");
    const QString zh = QString();
    QTest::newRow("brastel --help") << "brastel" << QStringList{"--help"} << en << 0
                                    << "^Usage: \\S*brastel \\[options\\]\\n.*Brastel, the client shell.*--version" << "^$";
    QTest::newRow("brastel --version") << "brastel" << QStringList{"--version"} << "LANG=en_US.UTF-8" << 0 << "^brastel \\d+\\.\\d+\\n$"
                                       << "^$";
    QTest::newRow("brastel -h, Chinese") << "brastel" << QStringList{"-h"} << zh << 0 << "用法.*--help" << "^$";
    QTest::newRow("ovido --help") << "ovido" << QStringList{"--help"} << en << 0
                                  << "Ovido, the appearance configuration tool" << "^$";
    QTest::newRow("ovido -v among Qt's options") << "ovido" << QStringList{"-style", "fusion", "-v"} << en << 0
                                                 << "^ovido \\d+\\.\\d+\\n$" << "^$";
    QTest::newRow("tremlinsvr --help") << "tremlinsvr" << QStringList{"--help"} << en << 0 << "--listen <host>"
                                       << "^$";
    QTest::newRow("tremlinsvr --version") << "tremlinsvr" << QStringList{"--version"} << en << 0
                                          << "^tremlinsvr \\d+\\.\\d+\\n$" << "^$";
    QTest::newRow("brastel, no display") << "brastel" << QStringList() << en << 1 << "^$"
                                         << "^brastel cannot start: it needs a graphical display, and DISPLAY is not "
                                            "set.*xvfb-run brastel.*\\n$";
    QTest::newRow("ovido, no display, Chinese") << "ovido" << QStringList() << zh << 1 << "^$"
                                                << "^ovido 无法启动.*DISPLAY.*xvfb-run ovido";
}

void TestCommandLine::withoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (language.startsWith(QLatin1String("LANG=")))
        env.insert(QStringLiteral("LANG"), language.mid(5));
    else if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TREMLIN_BIN_DIR "/") + program, arguments);
    QVERIFY(p.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QRegularExpression::PatternOptions dotAll = QRegularExpression::DotMatchesEverythingOption;
    QVERIFY2(QRegularExpression(out, dotAll).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err, dotAll).match(stdErr).hasMatch(), qPrintable(stdErr));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
