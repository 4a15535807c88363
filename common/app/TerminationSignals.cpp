#include "app/TerminationSignals.h"

#include <QApplication>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace TerminationSignals {

namespace {

std::atomic<bool> g_requested{false};

// The next of the signals within ms milliseconds, 0 when none came.
int waitFor(const sigset_t &set, int ms)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long end = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + ms;
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long left = end - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
        if (left <= 0)
            return 0;
        const timespec timeout{time_t(left / 1000), long(left % 1000) * 1000000L};
        const int received = sigtimedwait(&set, nullptr, &timeout);
        if (received > 0)
            return received;
        if (errno != EINTR)
            return 0;
    }
}

} // namespace

void install(std::function<void()> handler, int graceMs)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, graceMs, handler = std::move(handler)] {
        int first = 0;
        while (sigwait(&set, &first) != 0) {
        }
        g_requested = true;
        handler();
        // The handler only asked; a blocking call or a start-up stage that
        // swallowed the request must not keep the program alive.
        const int second = waitFor(set, graceMs);
        _exit(128 + (second > 0 ? second : first));
    }).detach();
}

bool requested()
{
    return g_requested;
}

void closeWindowsOnSignal(int graceMs)
{
    install(
        [] {
            // Posting to the main thread is safe from here; nothing else is.
            if (auto app = qobject_cast<QApplication *>(QCoreApplication::instance()))
                QMetaObject::invokeMethod(
                    app,
                    [] {
                        QApplication::closeAllWindows();
                        QCoreApplication::exit(0);
                    },
                    Qt::QueuedConnection);
        },
        graceMs);
}

} // namespace TerminationSignals
