#include "SaveFolder.h"

#include "settings/ConfigLocations.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SaveFolder {

namespace {
const char Section[] = "Save";
const char Key[] = "LastFolder";

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}
} // namespace

QString settingsFile()
{
    return ConfigLocations::userDir() + QStringLiteral("Reader.ini");
}

QString initial()
{
    QString last =
        TIniFile(settingsFile()).readString(QString::fromLatin1(Section), QString::fromLatin1(Key), QString());
    if (isFolder(last))
        return last;
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (isFolder(downloads))
        return downloads;
    return QDir::homePath();
}

void remember(const QString &savedPath)
{
    const QString folder = QFileInfo(savedPath).absolutePath();
    try {
        ConfigLocations::ensureUserDir();
        TIniFile ini(settingsFile());
        if (ini.readString(QString::fromLatin1(Section), QString::fromLatin1(Key), QString()) != folder)
            ini.writeString(QString::fromLatin1(Section), QString::fromLatin1(Key), folder);
    } catch (const std::exception &) {
        // See the header: the save itself succeeded.
    }
}

} // namespace SaveFolder
