#include "db/FirebirdEnvironment.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "app/LibraryPath.h"
#include "app/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

#ifndef TREMLIN_FIREBIRD_HOME
#define TREMLIN_FIREBIRD_HOME ""
#endif

namespace {

// Classic: each process runs its own engine and they coordinate through
// shared lock files. Remote names ("host:path", "inet://...") go to a
// database server over an encrypted line with the server's secure
// authentication; local names stay with the embedded engine, never with a
// server that happens to run on this machine (no loopback provider). A
// server that does not answer is given up after a few seconds instead of the
// engine's three minutes.
const char ConfigText[] = "# Written by the Tremlin programs; rewritten when it differs.\n"
                          "ServerMode = Classic\n"
                          "Providers = Remote, Engine12\n"
                          "WireCrypt = Required\n"
                          "AuthClient = Srp256, Srp\n"
                          "ConnectionTimeout = ";

bool prepared = false;
QString preparedRoot;

// The engine's own install folder: messages, plug-ins, character sets.
QString engineHome()
{
    const QStringList candidates{QString::fromUtf8(TREMLIN_FIREBIRD_HOME),
                                 QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/firebird/3.0"), QStringLiteral("/opt/firebird")};
    for (const QString &dir : candidates)
        if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/firebird.msg")))
            return dir;
    return QString();
}

QString userRoot()
{
#ifdef Q_OS_UNIX
    // A fixed place, not TMPDIR: every process of the user must find the
    // same lock folder, or they would open one file without coordination.
    return QStringLiteral("/tmp/tremlin-firebird-%1").arg(getuid());
#else
    return QDir::tempPath() + QStringLiteral("/tremlin-firebird");
#endif
}

#ifdef Q_OS_UNIX
QString userName()
{
    const struct passwd *pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(getuid());
}
#endif

} // namespace

QString FirebirdEnvironment::chooseRoot(Scope scope)
{
    // Without an application object there is no program directory to ask.
    if (scope == Scope::Installation && QCoreApplication::instance()) {
        QString shared = installationRoot(LibraryPath::programDir());
        if (!shared.isEmpty())
            return shared;
    }
    return userRoot();
}

QByteArray FirebirdEnvironment::configText()
{
    return QByteArray(ConfigText) + QByteArray::number(ConnectionTimeoutSeconds) + '\n';
}

QString FirebirdEnvironment::installationRoot(const QString &programDir)
{
    if (programDir.isEmpty())
        return QString();
    const QString root = programDir + QStringLiteral("firebird");
    return QFileInfo::exists(root + QStringLiteral("/firebird.conf")) ? root : QString();
}

QString FirebirdEnvironment::rootDir()
{
    return prepared ? preparedRoot : chooseRoot(Scope::Installation);
}

QString FirebirdEnvironment::lockDir()
{
    return rootDir() + QStringLiteral("/lock");
}

void FirebirdEnvironment::prepare(Scope scope)
{
    if (prepared)
        return;
    const QString root = chooseRoot(scope);
    if (root != userRoot()) {
        // The package made the folder, its configuration and links, owned by
        // the administrator: only the lock folder is the group's to write.
        checkSharedLockDir(root + QStringLiteral("/lock"));
    } else {
        ensurePrivateDir(root);
        ensurePrivateDir(root + QStringLiteral("/lock"));
        writeConfig(root + QStringLiteral("/firebird.conf"));
        linkEngineFiles(root);
    }

    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(root + QStringLiteral("/lock")));
    const QString home = engineHome();
    if (!home.isEmpty())
        qputenv("FIREBIRD_MSG", QFile::encodeName(home));
    preparedRoot = root;
    prepared = true;
}

void FirebirdEnvironment::checkSharedLockDir(const QString &lockDir)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(lockDir);
    if (access(name.constData(), R_OK | W_OK | X_OK) == 0)
        return;
    const QString cause = QStringLiteral("%1: %2").arg(lockDir, QString::fromLocal8Bit(strerror(errno)));
    struct stat st;
    const struct group *owner = stat(name.constData(), &st) == 0 ? getgrgid(st.st_gid) : nullptr;
    if (!owner)
        throw Exception(ErrorText::withCause(
            tr("The shared appearance database of this installation cannot be used: its lock folder is missing or "
               "unreadable. Ask the administrator to reinstall the package."),
            cause));
    throw Exception(ErrorText::withCause(
        tr("You are not a member of the group \"%1\", which shares the appearance database of this installation. "
           "Ask the administrator to add you to it (adduser %2 %1), then log in again.")
            .arg(QString::fromLocal8Bit(owner->gr_name), userName()),
        cause));
#else
    Q_UNUSED(lockDir)
#endif
}

void FirebirdEnvironment::ensurePrivateDir(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(
            tr("Cannot create the database engine folder %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    // Never follow a folder planted by somebody else in /tmp.
    struct stat st;
    if (lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw Exception(tr("The database engine folder %1 is not a folder of the current user").arg(path));
#else
    if (!QDir().mkpath(path))
        throw Exception(tr("Cannot create the database engine folder %1").arg(path));
#endif
}

void FirebirdEnvironment::writeConfig(const QString &path)
{
    QFile current(path);
    const QByteArray text = configText();
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return;
    current.close();
    // Atomic replace: another program may be starting at the same moment.
    QString error;
    if (!SafeFileWriter::writeFile(path, text, &error))
        throw Exception(tr("Cannot write the database engine configuration %1: %2").arg(path, error));
}

void FirebirdEnvironment::linkEngineFiles(const QString &root)
{
    // Builds of the engine that look for plug-ins and character sets under
    // the FIREBIRD folder find them through these links; builds with fixed
    // folders ignore them.
    const QString home = engineHome();
    if (home.isEmpty())
        return;
    for (const char *entry : {"plugins", "intl", "firebird.msg"}) {
        const QString link = root + QLatin1Char('/') + QLatin1String(entry);
        const QString target = home + QLatin1Char('/') + QLatin1String(entry);
        if (QFileInfo(link).symLinkTarget() == target)
            continue;
        QFile::remove(link);
        QFile::link(target, link);
    }
}
