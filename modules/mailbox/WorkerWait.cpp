#include "WorkerWait.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>

namespace zaskar {

namespace {
constexpr int PollMs = 10;
} // namespace

void WorkerWait::run(const std::function<void()> &work)
{
    std::future<void> done = std::async(std::launch::async, work);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            loop.quit();
    });
    poll.start(PollMs);
    // The loop also ends when the application quits; the work is waited for
    // all the same, since it writes into the caller's objects.
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        loop.exec();
    done.get();
}

} // namespace zaskar
