#pragma once

#include <QString>

// How a configured database name ("Local"/"file") is read: a database
// server's connection string, taken as it stands, or a local file.
namespace DatabaseName {

// "host:path", "host/port:path", "[IPv6]:path", "[IPv6]/port:path" and
// "inet://host[:port]/path" (also inet4://, inet6://) name a server; an
// absolute path or any other name is a local file.
bool isRemote(const QString &name);

// Ovido's rule: a server's name or an absolute path as it stands, any other
// name appended to programDir (with its trailing separator) as it stands.
QString resolve(const QString &name, const QString &programDir);

} // namespace DatabaseName
