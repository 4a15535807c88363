#include "DescriptorLimit.h"

#include <sys/resource.h>

qint64 DescriptorLimit::raise()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited hard limit is taken as this many; the connection cap
    // derived from it stays a sane number.
    const rlim_t cap = 1 << 20;
    return qint64(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cap ? cap : limit.rlim_cur);
}
