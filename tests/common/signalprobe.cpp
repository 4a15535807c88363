#include "app/TerminationSignals.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

// A desktop program for the signal test: "loop" runs the event loop with a
// window, "block" holds the main thread in a blocking call, as a long
// database or network call would. The grace time comes as the second
// argument. Prints "ready" when the signal may come.
int main(int argc, char *argv[])
{
    const int grace = argc > 2 ? atoi(argv[2]) : TerminationSignals::DefaultGraceMs;
    TerminationSignals::closeWindowsOnSignal(grace);
    QApplication app(argc, argv);
    const bool block = argc > 1 && qstrcmp(argv[1], "block") == 0;
    QWidget window;
    window.show();
    QTimer::singleShot(0, [block] {
        printf("ready\n");
        fflush(stdout);
        if (block)
            sleep(600);
    });
    return app.exec();
}
