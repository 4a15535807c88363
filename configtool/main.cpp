#include "app/ErrorGuard.h"
#include "db/FirebirdEnvironment.h"
#include "app/GuiStart.h"
#include "app/LibraryPath.h"
#include "OvidoProgram.h"
#include "app/TerminationSignals.h"
#include "TmainForm.h"
#include "app/Translations.h"
#include "UnattendedCaption.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    const int early = GuiStart::prepare(
        argc, argv, "ovido",
        QT_TRANSLATE_NOOP("GuiStart", "Ovido, the appearance configuration tool of the Tremlin desktop."));
    if (early >= 0)
        return early;
    TerminationSignals::closeWindowsOnSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovido"));
    Translations::install();
    UnattendedCaption unattended;
    // The shared-file mode of the engine must be set before the first connection.
    ErrorGuard::run([] { FirebirdEnvironment::prepare(); });
    if (TerminationSignals::requested())
        return 0; // the signal closed the box above
    // A failure before the main window is a box and exit 1, never an abort.
    std::unique_ptr<OvidoProgram> program;
    if (!ErrorGuard::run([&] { program = std::make_unique<OvidoProgram>(LibraryPath::programDir()); }))
        return 1;
    if (unattended.requested())
        return unattended.run(*program);
    program->mainForm()->show();
    return app.exec();
}
