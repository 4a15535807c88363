#pragma once

#include <functional>

namespace zaskar {

// Runs work that would block the window (parsing or decoding a large
// message) on a thread of its own, while the calling UI thread waits in a
// local event loop: the window keeps painting. The work must touch no
// widget; its exception is raised here. Callers must expect re-entry.
class WorkerWait
{
public:
    static void run(const std::function<void()> &work);
};

} // namespace zaskar
