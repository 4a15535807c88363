/*
 * Keeps one main-window look per database name in a file under a cache folder, stored as the bytes
 * of a LookRow. The constructor fixes the file path once, and both save and load use it. Save
 * creates the folder when it needs it, so load can run first and just finds no copy.
 */
#include "LookCache.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "app/SafeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

LookCache::LookCache(const QString &databaseName, const QString &dir)
{
    const QString folder = dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                               + QStringLiteral("/tremlin")
                                         : dir;
    // One copy per database: a desktop pointed elsewhere never shows another look.
    const QByteArray key = QCryptographicHash::hash(databaseName.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // With an empty dir, the file goes under the user's generic cache location. The name holds the
    // first 16 hex digits of the SHA-1 of the database name, so a given name always maps to the
    // same file.
    m_file = folder + QStringLiteral("/look-") + QString::fromLatin1(key) + QStringLiteral(".dat");
}

void LookCache::save(const LookRow &row) const
{
    const QString folder = QFileInfo(m_file).path();
    if (!QDir().mkpath(folder))
        throw Exception(tr("Cannot create the cache folder %1.").arg(QDir::toNativeSeparators(folder)));
    SafeFileWriter file(m_file);
    const QByteArray bytes = row.toBytes();
    // Owner-only permissions are requested before the bytes go in. The first step that fails stops
    // the chain, and the writer's error text becomes the cause.
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !file.write(bytes)
        || !file.commit())
        throw Exception(
            ErrorText::withCause(tr("Cannot keep a copy of the look in %1.").arg(QDir::toNativeSeparators(m_file)),
                                 file.errorString()));
}

std::optional<LookRow> LookCache::load() const
{
    QFile file(m_file);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            ErrorText::withCause(tr("Cannot read the copy of the look in %1.").arg(QDir::toNativeSeparators(m_file)),
                                 file.errorString()));
    // The size is checked on the opened file before anything is read, so an oversized copy is
    // refused without being loaded.
    if (file.size() > MaxBytes)
        throw Exception(
            tr("The copy of the look in %1 is too large; it is ignored.").arg(QDir::toNativeSeparators(m_file)));
    std::optional<LookRow> row = LookRow::fromBytes(file.read(MaxBytes));
    if (!row)
        throw Exception(
            tr("The copy of the look in %1 is damaged; it is ignored.").arg(QDir::toNativeSeparators(m_file)));
    return row;
}
