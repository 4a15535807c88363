#include "app/GuiStart.h"
#include "ProgramStart.h"
#include "StartupTrace.h"
#include "TDM.h"
#include "app/TerminationSignals.h"
#include "TmainForm.h"
#include "app/Translations.h"

#include <QApplication>
#include <QPointer>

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

    TDM dm;
    ProgramStart start(&dm);
    // Guarded: the main window may delete itself when it closes.
    QPointer<TmainForm> mainForm = start.signIn();
    if (TerminationSignals::requested()) {
        delete mainForm; // the signal closed the sign-in; no window after it
        return 0;
    }
    if (!mainForm)
        return start.failed() ? 1 : 0; // declined: a quiet end, no window
    StartupTrace::markWhenShown(mainForm);
    mainForm->show();
    const int result = app.exec();
    delete mainForm;
    return result;
}
