#include "app/GuiStart.h"

#include "app/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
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

QByteArray &unreachableMessage()
{
    static QByteArray message;
    return message;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt ends a program whose display it cannot open with a fatal message, that
// is with an abort; this ends it with a message of ours and exit code 1.
void endWhenNoPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        fprintf(stderr, "%s\n", unreachableMessage().constData());
        fflush(stderr);
        std::_Exit(1);
    }
    if (previousHandler())
        previousHandler()(type, context, message);
}

} // namespace

const char *version()
{
    return TREMLIN_VERSION;
}

int prepare(int argc, char *argv[], const char *programName, const char *description)
{
    // Sizes in the windows are device-independent: at 192 dpi everything
    // doubles, and pictures are drawn from the sharper pixmaps. Set before
    // any application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    const bool help = hasArgument(argc, argv, {"--help", "-h", "-help", "-?"});
    const bool showVersion = hasArgument(argc, argv, {"--version", "-v"});
    const bool noDisplay = !platformChosen(argc, argv) && !displayAvailable();
    const QString name = QString::fromLatin1(programName);
    {
        // A console application is enough to print and to translate, and
        // needs no display; it is gone before the program's own is made.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(name);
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
        if (noDisplay) {
            const QString message =
                QCoreApplication::translate("GuiStart",
                                            "%1 cannot start: it needs a graphical display, and DISPLAY is not set. "
                                            "Start it in a desktop session, or under a virtual display "
                                            "(xvfb-run %1); %1 --help lists its options.")
                    .arg(name);
            fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            return 1;
        }
        unreachableMessage() =
            QCoreApplication::translate("GuiStart",
                                        "%1 cannot start: the display \"%2\" cannot be used. Check that it is "
                                        "running and that DISPLAY names it, or start the program under a virtual "
                                        "display (xvfb-run %1).")
                .arg(name, QString::fromLocal8Bit(qgetenv("DISPLAY")))
                .toLocal8Bit();
    }
    previousHandler() = qInstallMessageHandler(endWhenNoPlatform);
    return -1;
}

} // namespace GuiStart
