#include "GuiStart.h"

#include "Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

#ifndef TREMLIN_VERSION
#define TREMLIN_VERSION "0"
#endif

namespace GuiStart {

namespace {

bool hasArgument(int argc, char *argv[], std::initializer_list<const char *> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

// Qt picks the platform from -platform or QT_QPA_PLATFORM; only the
// default (a desktop session) needs a display from the environment.
bool platformChosen(int argc, char *argv[])
{
    return hasArgument(argc, argv, {"-platform", "--platform"}) || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

const char *version()
{
    return TREMLIN_VERSION;
}

int prepare(int argc, char *argv[], const char *programName, const char *description)
{
    const bool help = hasArgument(argc, argv, {"--help", "-h", "-help", "-?"});
    const bool showVersion = hasArgument(argc, argv, {"--version", "-v"});
    const bool noDisplay = !platformChosen(argc, argv) && !displayAvailable();
    if (help || showVersion || noDisplay) {
        // A console application is enough to print, and needs no display.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QString::fromLatin1(programName));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version()));
        Translations::install();
        if (help || showVersion) {
            QCommandLineParser parser;
            parser.setApplicationDescription(QCoreApplication::translate("GuiStart", description));
            parser.addHelpOption();
            parser.addVersionOption();
            // The window system's own options (-platform, -display, ...) pass.
            parser.parse(app.arguments());
            if (help)
                parser.showHelp(0);
            parser.showVersion();
        }
        const QString message =
            QCoreApplication::translate("GuiStart",
                                        "%1 cannot start: it needs a graphical display, and DISPLAY is not set. "
                                        "Start it in a desktop session, or under a virtual display "
                                        "(xvfb-run %1); %1 --help lists its options.")
                .arg(QString::fromLatin1(programName));
        fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return 1;
    }
    // Sizes in the windows are device-independent: at 192 dpi everything
    // doubles, and pictures are drawn from the sharper pixmaps.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    return -1;
}

} // namespace GuiStart
