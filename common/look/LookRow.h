#pragma once

#include "db/RowReader.h"

#include <QHash>

#include <optional>

class TIBQuery;

// A copy of one row of the appearance database, detached from any
// connection: Brastel keeps the last one it read to start with it while the
// database server is away. Field names ignore case, as in the query.
class LookRow : public RowReader
{
public:
    LookRow() = default;
    // The current row of an open query; past the last row, all NULL.
    static LookRow fromQuery(const TIBQuery &query);

    bool isNull(const QString &name) const override;
    QVariant value(const QString &name) const override;
    void set(const QString &name, const QVariant &value);
    int fieldCount() const { return int(m_fields.size()); }

    QByteArray toBytes() const;
    // nullopt for anything but what toBytes() wrote.
    static std::optional<LookRow> fromBytes(const QByteArray &bytes);

private:
    QHash<QString, QVariant> m_fields; // upper-case names
};
