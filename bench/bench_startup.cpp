// Start-up of Brastel: from process start to the main window shown, with the
// sample look and a 1,000-row catalogue from the reference server on
// loopback, against a bare Qt program that shows an empty window. Both run
// as child processes of this one (the same binary in a child mode), so both
// pay the same process start; the time is taken here, from starting the
// child to its "shown" mark. The child prints the program's start-up marks
// (StartupTrace) on the way, which give the breakdown.
#include "IniFile.h"
#include "ProgramStart.h"
#include "ServerProcess.h"
#include "StartupTrace.h"
#include "TDM.h"
#include "TmainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <time.h>

namespace {

// Prints "shown" once the window is exposed and has painted, then quits.
class ShownProbe : public QObject
{
public:
    explicit ShownProbe(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            m_done = true;
            QTimer::singleShot(0, [] {
                StartupTrace::mark("shown");
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_done = false;
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartupTrace::mark("qt");
    QWidget window;
    window.resize(1276, 695);
    ShownProbe probe(&window);
    window.show();
    return app.exec();
}

// What main() does, with the program directory given.
int runBrastel(int argc, char **argv, const QString &programDir)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brastel"));
    StartupTrace::mark("qt");
    TDM dm(programDir);
    ProgramStart start(&dm);
    std::unique_ptr<TmainForm> form(start.signIn());
    if (!form)
        return 1;
    ShownProbe probe(form.get());
    form->show();
    return app.exec();
}

qint64 monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Milliseconds from starting the child to each of its marks; empty when it
// gave no "shown" mark.
QMap<QString, double> timeChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 start = monotonicMicroseconds();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QString, double> marks;
    while (!marks.contains(QStringLiteral("shown"))) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000)) {
            std::fprintf(stderr, "child %s gave no \"shown\"\n", qPrintable(arguments.join(QLatin1Char(' '))));
            return {};
        }
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 3 && words.at(0) == "startup")
                marks.insert(QString::fromLatin1(words.at(1)), (words.at(2).toLongLong() - start) / 1000.0);
        }
    }
    child.waitForFinished(30000);
    return marks;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--brastel") == 0)
        return runBrastel(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int rows = 1000, runs = argc >= 2 ? qMax(1, atoi(argv[1])) : 7;
    ServerProcess server(rows);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    QTemporaryDir dir;
    const QString bin = QStringLiteral(TREMLIN_BIN_DIR);
    if (!QFile::link(bin + QStringLiteral("/Login.so"), dir.filePath(QStringLiteral("Login.so")))
        || !QFile::copy(bin + QStringLiteral("/CLINFO.DB"), dir.filePath(QStringLiteral("CLINFO.DB")))) {
        std::fprintf(stderr, "cannot lay out the program directory from %s\n", qPrintable(bin));
        return 1;
    }
    TIniFile(dir.filePath(QStringLiteral("Config.ini")))
        .writeString(QStringLiteral("Server"), QStringLiteral("url"), server.baseUrl());
    qputenv("TREMLIN_LOGIN_USER", "demo");
    qputenv("TREMLIN_LOGIN_PASSWORD", "demo");

    qputenv("TREMLIN_STARTUP_TRACE", "1");

    // One warm-up of each (file caches, the engine's lock files), then alternate.
    const QStringList bareArgs{QStringLiteral("--bare")};
    const QStringList brastelArgs{QStringLiteral("--brastel"), dir.path() + QLatin1Char('/')};
    timeChild(bareArgs);
    timeChild(brastelArgs);
    QVector<double> bare, brastel;
    // Phases of Brastel's start, each from the mark before.
    const char *const phases[][2] = {
        {"qt", "process and Qt start"},
        {"signin", "login plug-in and sign-in"},
        {"window", "main window made"},
        {"appearance", "database attach and appearance row"},
        {"fetch", "waiting for the catalogue and its icons"},
        {"tree", "tree, icons and bar"},
        {"shown", "show and first paint"},
    };
    QMap<QString, QVector<double>> phaseTimes;
    QVector<double> packetAfterSignIn, iconsAfterSignIn; // on the fetching thread
    for (int i = 0; i < runs; ++i) {
        const QMap<QString, double> b = timeChild(bareArgs), s = timeChild(brastelArgs);
        if (b.isEmpty() || s.isEmpty())
            return 1;
        bare << b.value(QStringLiteral("shown"));
        brastel << s.value(QStringLiteral("shown"));
        const double signedIn = s.value(QStringLiteral("signin"));
        if (s.contains(QStringLiteral("packet")) && s.contains(QStringLiteral("icons"))) {
            packetAfterSignIn << s.value(QStringLiteral("packet")) - signedIn;
            iconsAfterSignIn << s.value(QStringLiteral("icons")) - signedIn;
        }
        double before = 0;
        for (const auto &phase : phases) {
            const QString name = QString::fromLatin1(phase[0]);
            const double at = s.value(name, before);
            phaseTimes[name] << at - before;
            before = at;
        }
    }
    const double b = median(bare), s = median(brastel);
    const double ratio = b > 0 ? s / b : 0.0;
    std::printf("start-up to main window shown, median of %d runs (offscreen, %d-row catalogue on loopback)\n", runs,
                rows);
    std::printf("  bare Qt window:   %8.1f ms\n", b);
    std::printf("  Brastel:          %8.1f ms  (sample look, sign-in, catalogue, tree and bar)\n", s);
    for (const auto &phase : phases)
        std::printf("    %-48s %8.1f ms\n", phase[1], median(phaseTimes.value(QString::fromLatin1(phase[0]))));
    std::printf("  on the fetching thread, from the end of the sign-in:\n");
    std::printf("    %-48s %8.1f ms\n", "catalogue packet read", median(packetAfterSignIn));
    std::printf("    %-48s %8.1f ms\n", "icons prepared", median(iconsAfterSignIn));
    std::printf("  ratio:            %8.2f\n", ratio);
    std::printf("RESULT start-up to main window|%.2f x a bare window (%.0f ms / %.0f ms)|at most 3 x|%s\n", ratio, s, b,
                ratio > 0 && ratio <= 3 ? "yes" : "no");
    return 0;
}
