/*
 * Prints timestamped start-up marks when tracing is on. markWhenShown creates a ShownMark owned by
 * the window, which filters every application event until the window's native window is first
 * exposed, then removes its filter, queues the "shown" mark and deletes itself.
 */
#include "StartupTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool tracing()
{
    // The environment is read once, on the first call, and the answer kept for the rest of the
    // run.
    static const bool on = std::getenv("TREMLIN_STARTUP_TRACE") != nullptr;
    return on;
}

// Watches the application's events for the first expose of one window; the
// widget's own paint for that expose runs before a zero timer fires.
class ShownMark : public QObject
{
public:
    explicit ShownMark(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isExposed leaves out expose events that report the window going off the screen.
        if (event->type() == QEvent::Expose && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [] { StartupTrace::mark("shown"); });
            deleteLater();
        }
        // Returning false lets every event go on to its receiver unchanged.
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

namespace StartupTrace {

void mark(const char *name)
{
    if (!tracing())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds times a million plus nanoseconds over a thousand give microseconds: 12 s and
    // 345678000 ns print 12345678.
    std::printf("startup %s %lld\n", name, static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    // Flushed at once, since standard output read through a pipe is buffered and marks would
    // otherwise arrive late.
    std::fflush(stdout);
}

void markWhenShown(QWidget *window)
{
    if (tracing() && window)
        new ShownMark(window);
}

} // namespace StartupTrace
