#pragma once

#include <QtGlobal>

// The process's limit of open file descriptors.
class DescriptorLimit
{
public:
    // Raises the soft limit to the hard one (the default soft limit of
    // 1024 is far below what a server with many clients needs) and returns
    // the limit now in force.
    static qint64 raise();
};
