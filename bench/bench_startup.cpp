// Start-up of Brastel: from process start to the main window shown, with the
// sample look and a 1,000-row catalogue from the reference server on
// loopback, against a bare Qt program that shows an empty window of the
// same size. Brastel is the program itself, copied into a program folder of
// its own beside links to the rest of the build; the bare window is this
// binary in a child mode. The time is taken here, from starting a child to
// its "shown" mark; Brastel's other marks (StartupTrace) give the breakdown.
//
// Both run on the display this benchmark is given (DISPLAY or
// WAYLAND_DISPLAY, or QT_QPA_PLATFORM when set), since that is what a user
// waits for: "make bench" starts a virtual display when there is none. When
// that is a display, the same is then measured without one (offscreen) for
// comparison.
#include "settings/IniFile.h"
#include "ServerProcess.h"
#include "StartupTrace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <time.h>

namespace {

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartupTrace::mark("qt");
    QWidget window;
    window.resize(1276, 695);
    StartupTrace::markWhenShown(&window);
    window.show();
    return app.exec();
}

qint64 monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Milliseconds from starting the child to each of its marks; empty when it
// gave no "shown" mark. The child is asked to end once it has shown.
QMap<QString, double> timeChild(const QString &program, const QStringList &arguments,
                                const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(environment);
    const qint64 start = monotonicMicroseconds();
    child.start(program, arguments);
    QMap<QString, double> marks;
    while (!marks.contains(QStringLiteral("shown"))) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000)) {
            std::fprintf(stderr, "%s gave no \"shown\"\n", qPrintable(program));
            child.kill();
            child.waitForFinished();
            return {};
        }
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 3 && words.at(0) == "startup")
                marks.insert(QString::fromLatin1(words.at(1)), (words.at(2).toLongLong() - start) / 1000.0);
        }
    }
    child.terminate(); // Brastel closes its window as on a termination request
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished();
    }
    return marks;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Phases of Brastel's start, each from the mark before.
const char *const Phases[][2] = {
    {"qt", "process and Qt start"},
    {"signin", "login plug-in and sign-in"},
    {"window", "main window made"},
    {"appearance", "database attach and appearance row"},
    {"fetch", "waiting for the catalogue and its icons"},
    {"tree", "tree, icons and bar"},
    {"shown", "show and first paint"},
};

struct Series
{
    QVector<double> bare, brastel;
    QMap<QString, QVector<double>> phases;
    QVector<double> packetAfterSignIn, iconsAfterSignIn; // on the fetching thread
    double ratio() const
    {
        const double b = median(bare);
        return b > 0 ? median(brastel) / b : 0.0;
    }
};

struct Programs
{
    QString bare, brastel;
};

// One warm-up start of each (file caches, the engine's lock files), then
// runs of both, alternating. False when a child did not show its window.
bool measure(const Programs &programs, const QProcessEnvironment &environment, int runs, Series &series)
{
    const QStringList bareArgs{QStringLiteral("--bare")};
    if (timeChild(programs.bare, bareArgs, environment).isEmpty()
        || timeChild(programs.brastel, {}, environment).isEmpty())
        return false;
    for (int i = 0; i < runs; ++i) {
        const QMap<QString, double> b = timeChild(programs.bare, bareArgs, environment);
        const QMap<QString, double> s = timeChild(programs.brastel, {}, environment);
        if (b.isEmpty() || s.isEmpty())
            return false;
        series.bare << b.value(QStringLiteral("shown"));
        series.brastel << s.value(QStringLiteral("shown"));
        const double signedIn = s.value(QStringLiteral("signin"));
        if (s.contains(QStringLiteral("packet")) && s.contains(QStringLiteral("icons"))) {
            series.packetAfterSignIn << s.value(QStringLiteral("packet")) - signedIn;
            series.iconsAfterSignIn << s.value(QStringLiteral("icons")) - signedIn;
        }
        double before = 0;
        for (const auto &phase : Phases) {
            const QString name = QString::fromLatin1(phase[0]);
            const double at = s.value(name, before);
            series.phases[name] << at - before;
            before = at;
        }
    }
    return true;
}

void print(const Series &series)
{
    std::printf("  bare Qt window:   %8.1f ms\n", median(series.bare));
    std::printf("  Brastel:          %8.1f ms  (sample look, sign-in, catalogue, tree and bar)\n",
                median(series.brastel));
    for (const auto &phase : Phases)
        std::printf("    %-48s %8.1f ms\n", phase[1], median(series.phases.value(QString::fromLatin1(phase[0]))));
    std::printf("  on the fetching thread, from the end of the sign-in:\n");
    std::printf("    %-48s %8.1f ms\n", "catalogue packet read", median(series.packetAfterSignIn));
    std::printf("    %-48s %8.1f ms\n", "icons prepared", median(series.iconsAfterSignIn));
    std::printf("  ratio:            %8.2f\n", series.ratio());
}

// Brastel's program folder: its own copy of the program, so that it reads
// the settings and database here, and links to everything else it loads.
bool layOut(const QString &bin, const QString &dir, const QString &serverUrl)
{
    const QString copied[] = {QStringLiteral("brastel"), QStringLiteral("CLINFO.DB")};
    for (const QString &name : copied) {
        if (!QFile::copy(bin + QLatin1Char('/') + name, dir + QLatin1Char('/') + name))
            return false;
    }
    const QStringList entries = QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (name == QLatin1String("Config.ini") || QFile::exists(dir + QLatin1Char('/') + name))
            continue;
        if (!QFile::link(bin + QLatin1Char('/') + name, dir + QLatin1Char('/') + name))
            return false;
    }
    TIniFile(dir + QStringLiteral("/Config.ini"))
        .writeString(QStringLiteral("Server"), QStringLiteral("url"), serverUrl);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    const int rows = 1000, runs = argc >= 2 ? qMax(1, QByteArray(argv[1]).toInt()) : 7;
    ServerProcess server(rows);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    QTemporaryDir dir;
    const QString bin = QStringLiteral(TREMLIN_BIN_DIR);
    if (!layOut(bin, dir.path(), server.baseUrl())) {
        std::fprintf(stderr, "cannot lay out the program directory from %s\n", qPrintable(bin));
        return 1;
    }
    const Programs programs{QCoreApplication::applicationFilePath(), dir.filePath(QStringLiteral("brastel"))};

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TREMLIN_LOGIN_USER"), QStringLiteral("demo"));
    environment.insert(QStringLiteral("TREMLIN_LOGIN_PASSWORD"), QStringLiteral("demo"));
    environment.insert(QStringLiteral("TREMLIN_STARTUP_TRACE"), QStringLiteral("1"));
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    QString displayName = environment.value(QStringLiteral("DISPLAY"));
    if (displayName.isEmpty())
        displayName = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    const bool display = platform.isEmpty() ? !displayName.isEmpty() : platform != QLatin1String("offscreen");
    QProcessEnvironment offscreen = environment;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString where = display ? QStringLiteral("on the display %1").arg(platform.isEmpty() ? displayName : platform)
                                  : QStringLiteral("without a display (offscreen)");

    Series series;
    if (!measure(programs, display ? environment : offscreen, runs, series))
        return 1;
    std::printf("start-up to main window shown, median of %d runs, %s (%d-row catalogue on loopback)\n", runs,
                qPrintable(where), rows);
    print(series);

    if (display) {
        Series withoutDisplay;
        if (measure(programs, offscreen, runs, withoutDisplay)) {
            std::printf("for comparison, without a display (offscreen), median of %d runs:\n", runs);
            print(withoutDisplay);
        }
    }

    const double ratio = series.ratio();
    std::printf("RESULT start-up to main window, %s|%.2f x a bare window (%.0f ms / %.0f ms)|at most 3 x|%s\n",
                display ? "on a display" : "offscreen", ratio, median(series.brastel), median(series.bare),
                ratio > 0 && ratio <= 3 ? "yes" : "no");
    return 0;
}
