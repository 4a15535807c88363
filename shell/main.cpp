#include "app/ErrorGuard.h"
#include "app/GuiStart.h"
#include "db/FirebirdEnvironment.h"
#include "ProgramStart.h"
#include "StartupTrace.h"
#include "TDM.h"
#include "app/TerminationSignals.h"
#include "TmainForm.h"
#include "app/Translations.h"

#include <QApplication>
#include <QPointer>
#include <memory>

int main(int argc, char *argv[])
{
    const int early = GuiStart::prepare(argc, argv, "brastel",
                                        QT_TRANSLATE_NOOP("GuiStart",
                                                          "Brastel, the client shell of the Tremlin desktop."));
    if (early >= 0)
        return early;
    // A termination request closes the windows as the user would.
    TerminationSignals::closeWindowsOnSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brastel"));
    Translations::install();
    StartupTrace::mark("qt");

    // Whatever fails before the main window (engine or lock folder, group,
    // settings, sign-in, the window itself) is shown in the error box and
    // ends the program with 1; nothing escapes as an abort.
    const auto step = [](auto &&body) {
        return ErrorGuard::run([&] {
            try {
                body();
            } catch (...) {
                StartupTrace::mark("error");
                throw;
            }
        });
    };
    std::unique_ptr<TDM> dm;
    std::unique_ptr<ProgramStart> start;
    if (!step([&] {
            dm = std::make_unique<TDM>();
            FirebirdEnvironment::prepare();
            start = std::make_unique<ProgramStart>(dm.get());
        }))
        return 1;
    // Guarded: the main window may delete itself when it closes.
    QPointer<TmainForm> mainForm;
    const bool made = step([&] { mainForm = start->signIn(); });
    if (TerminationSignals::requested() && made) {
        delete mainForm; // the signal closed the sign-in; no window after it
        return 0;
    }
    if (!made)
        return 1;
    if (!mainForm)
        return start->failed() ? 1 : 0; // declined: a quiet end, no window
    StartupTrace::markWhenShown(mainForm);
    mainForm->show();
    const int result = app.exec();
    delete mainForm;
    return result;
}
