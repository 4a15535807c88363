#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace StartupTrace {

void mark(const char *name)
{
    static const bool on = std::getenv("TREMLIN_STARTUP_TRACE") != nullptr;
    if (!on)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("startup %s %lld\n", name, static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    std::fflush(stdout);
}

} // namespace StartupTrace
