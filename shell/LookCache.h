#pragma once

#include "look/LookRow.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// Brastel's copy of the last main-window look it read from a database, one
// file per database name in the user's cache folder
// ($XDG_CACHE_HOME/tremlin/, by default ~/.cache/tremlin/), readable by the
// user alone. It stands in for the database when its server is away.
class LookCache
{
    Q_DECLARE_TR_FUNCTIONS(LookCache)
public:
    // dir empty: the user's cache folder.
    explicit LookCache(const QString &databaseName, const QString &dir = QString());

    QString filePath() const { return m_file; }
    // Replaces the copy atomically; throws Exception naming the file.
    void save(const LookRow &row) const;
    // nullopt when there is no copy; throws Exception for one that cannot be
    // read or is not a copy of a look.
    std::optional<LookRow> load() const;

    // Larger files are not a copy of a look: refused before reading.
    static constexpr qint64 MaxBytes = 64 << 20;

private:
    QString m_file;
};
