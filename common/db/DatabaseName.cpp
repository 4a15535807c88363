#include "db/DatabaseName.h"

#include <QDir>

namespace DatabaseName {

bool isRemote(const QString &name)
{
    for (const char *scheme : {"inet://", "inet4://", "inet6://"})
        if (name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return name.size() > int(qstrlen(scheme));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    int nodeEnd = 0;
    if (name.startsWith(QLatin1Char('['))) {
        // An IPv6 address in brackets may hold colons of its own.
        nodeEnd = name.indexOf(QLatin1Char(']'));
        if (nodeEnd < 2)
            return false;
    }
    const int colon = name.indexOf(QLatin1Char(':'), nodeEnd);
    if (colon <= 0 || colon + 1 >= name.size())
        return false;
    // The node is a host with at most a "/port" (or service name) after it.
    const QString node = name.left(colon).mid(nodeEnd);
    const int slash = node.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;
    return slash + 1 < node.size() && node.indexOf(QLatin1Char('/'), slash + 1) < 0 && (nodeEnd > 0 || slash > 0);
}

QString resolve(const QString &name, const QString &programDir)
{
    if (isRemote(name) || QDir::isAbsolutePath(name))
        return name;
    return programDir + name;
}

} // namespace DatabaseName
