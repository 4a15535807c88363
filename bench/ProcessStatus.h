#pragma once

#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"), -1 when absent.
inline long processStatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
