#include "settings/ConfigLocations.h"

#include "app/LibraryPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString withSeparator(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool writable(const QString &dir)
{
#ifdef Q_OS_UNIX
    return access(QFile::encodeName(dir).constData(), W_OK) == 0;
#else
    return QFileInfo(dir).isWritable();
#endif
}

// Creates path readable by the user alone; an existing file is left as it is.
void createPrivateFile(const QString &path, const QByteArray &content)
{
#ifdef Q_OS_UNIX
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const ssize_t written = write(fd, content.constData(), size_t(content.size()));
    // A cut note is no settings file: none is left behind (the full disk
    // shows when the user's settings are written).
    if (close(fd) != 0 || written != ssize_t(content.size()))
        unlink(QFile::encodeName(path).constData());
#else
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(content);
#endif
}

} // namespace

ConfigLocations::ConfigLocations(const QString &programDir)
    : m_programDir(withSeparator(programDir.isEmpty() ? LibraryPath::programDir() : programDir))
{
    m_perUser = !writable(m_programDir);
}

ConfigLocations::ConfigLocations(const QString &programDir, bool programDirWritable)
    : m_programDir(withSeparator(programDir))
    , m_perUser(!programDirWritable)
{
}

QString ConfigLocations::userDir()
{
    // GenericConfigLocation honours XDG_CONFIG_HOME.
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
           + QStringLiteral("tremlin/");
}

void ConfigLocations::ensureUserDir()
{
    // Made when first needed, so that a later write finds it; when it cannot
    // be made, that write reports it.
    const QString dir = userDir();
    if (QFileInfo::exists(dir))
        return;
    QDir().mkpath(QFileInfo(dir.chopped(1)).path());
#ifdef Q_OS_UNIX
    mkdir(QFile::encodeName(dir).constData(), 0700);
#else
    QDir().mkpath(dir);
#endif
}

TIniFile ConfigLocations::configIni() const
{
    if (!m_perUser)
        return TIniFile(m_programDir + QStringLiteral("Config.ini"));
    ensureUserDir();
    return TIniFile(userDir() + QStringLiteral("Config.ini"), m_programDir + QStringLiteral("Config.ini"));
}

TIniFile ConfigLocations::mailIni() const
{
    const QString shared = m_programDir + QStringLiteral("Mail.ini");
    if (!m_perUser)
        return TIniFile(shared);
    ensureUserDir();
    const QString own = userDir() + QStringLiteral("Mail.ini");
    createPrivateFile(
        own, tr("; Your own mail settings: a key set here replaces the same key of %1.\n").arg(shared).toUtf8());
    return TIniFile(own, shared);
}
