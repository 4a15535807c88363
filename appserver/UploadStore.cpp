/*
 * Keeps uploaded files under one root directory. resolve turns each name a client gives into an
 * absolute path and refuses any that would lie outside the root, and both store and remove go
 * through it first. store checks the name and the content, then picks a free name so that an
 * existing file is never overwritten.
 */
#include "UploadStore.h"

#include "app/Exception.h"
#include "app/SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>

UploadStore::UploadStore(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
}

QString UploadStore::resolve(const QString &relative, bool allowEmpty) const
{
    QString path = relative;
    // Backslashes count as separators, so "a\..\..\x" is checked the same way as "a/../../x".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() && allowEmpty)
        return m_root;
    if (path.isEmpty())
        throw Exception(tr("The file name is empty"));
    // A colon is refused along with absolute paths, so drive-style names such as "C:x" never reach
    // cleanPath.
    if (QDir::isAbsolutePath(path) || path.contains(QLatin1Char(':')))
        throw Exception(tr("\"%1\" is not a name inside the upload directory").arg(relative));
    QString full = QDir::cleanPath(m_root + QLatin1Char('/') + path);
    // The slash in the test keeps a sibling such as "/srv/up2" from passing for the root
    // "/srv/up". For example, "x/../../etc" cleans to "/srv/etc" and is refused.
    if (full != m_root && !full.startsWith(m_root + QLatin1Char('/')))
        throw Exception(tr("\"%1\" leaves the upload directory").arg(relative));
    return full;
}

QString UploadStore::store(const QString &base64, const QString &saveDir, const QString &fileName)
{
    const QString dir = resolve(saveDir, true);
    if (fileName.isEmpty())
        throw Exception(tr("The file name is empty"));
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        throw Exception(tr("\"%1\" is not a plain file name").arg(fileName));
    // An empty SaveDir is the upload directory itself.
    const QString target = resolve(saveDir.isEmpty() ? fileName : saveDir + QLatin1Char('/') + fileName, false);
    // The content is decoded before mkpath, so invalid Base64 creates no directory.
    auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Exception(tr("The content of \"%1\" is not valid Base64").arg(fileName));
    if (!QDir().mkpath(dir))
        throw Exception(tr("Cannot create the directory \"%1\"").arg(saveDir));

    QString name = fileName, path = target;
    const QFileInfo info(fileName);
    // With "a.tar.gz" present, completeBaseName is "a.tar" and suffix is "gz", so "a.tar(1).gz" is
    // tried, then "a.tar(2).gz". A file "README" becomes "README(1)".
    for (int n = 1; QFileInfo::exists(path); ++n) {
        name = info.suffix().isEmpty()
                   ? QStringLiteral("%1(%2)").arg(info.completeBaseName()).arg(n)
                   : QStringLiteral("%1(%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
        path = dir + QLatin1Char('/') + name;
    }
    QString error;
    if (!SafeFileWriter::writeFile(path, decoded.decoded, &error))
        throw Exception(tr("Cannot write \"%1\": %2").arg(name, error));
    return name;
}

bool UploadStore::remove(const QString &fileName)
{
    const QString path = resolve(fileName, false);
    // A name that resolves to the root itself, such as "x/..", or to a directory counts as absent
    // and is not removed.
    if (path == m_root || !QFileInfo(path).isFile())
        return false;
    if (!QFile::remove(path))
        throw Exception(tr("Cannot delete \"%1\"").arg(fileName));
    return true;
}
