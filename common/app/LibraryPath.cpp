/*
 * Maps library names to file paths and finds files under a directory whatever the case of their
 * names.
 */
#include "app/LibraryPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace LibraryPath {

// Backslashes become slashes, a ".dll" ending is dropped, and ".so" is added to a file name
// without a dot. A relative result is joined to programDir, which must end in "/". Example:
// "plugins\Login.dll" becomes programDir + "plugins/Login.so".
QString resolve(const QString &programDir, const QString &name)
{
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (file.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        file.chop(4);
    if (!QFileInfo(file).fileName().contains(QLatin1Char('.')))
        file += QLatin1String(".so");
    return QDir::isAbsolutePath(file) ? file : programDir + file;
}

QString findIgnoringCase(const QString &baseDir, const QString &relativeFile)
{
    const QStringList parts =
        QString(relativeFile).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty or absolute paths, and paths with any ".." part, give an empty result.
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || QDir::isAbsolutePath(relativeFile))
        return QString();
    QString path = QDir::cleanPath(baseDir);
    if (QFileInfo::exists(path + QLatin1Char('/') + parts.join(QLatin1Char('/'))))
        return path + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // Failing the exact path, each level takes the exact entry, or else the first case-insensitive
    // match in name order; a level with neither ends in an empty result.
    for (const QString &part : parts) {
        const QDir level(path);
        QString match;
        if (level.exists(part)) {
            match = part;
        } else {
            const QStringList entries =
                level.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
        }
        if (match.isEmpty())
            return QString();
        path += QLatin1Char('/') + match;
    }
    return path;
}

QString programDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace LibraryPath
