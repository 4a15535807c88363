/*
 * Keeps one row's values in a hash keyed by upper-case name, so lookups ignore case. fromQuery
 * copies a live query row, toBytes writes it out, and fromBytes reads back only that layout. value
 * throws for an unknown column, and isNull goes through value, so it throws too.
 */
#include "look/LookRow.h"

#include "app/Exception.h"
#include "db/TIBQuery.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QSqlField>

namespace {
constexpr quint32 Magic = 0x544c4b31; // "TLK1"
// Bounds the stored field count so that damaged data cannot start billions of reads.
constexpr qint32 MaxFields = 1000;
} // namespace

LookRow LookRow::fromQuery(const TIBQuery &query)
{
    LookRow row;
    const QSqlRecord &record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // NULL columns become an invalid QVariant, whatever type the driver reports for them.
        row.set(name, query.isNull(name) ? QVariant() : query.value(name));
    }
    return row;
}

void LookRow::set(const QString &name, const QVariant &value)
{
    // Names that differ only in case share one entry, and the later value wins.
    m_fields.insert(name.toUpper(), value);
}

bool LookRow::isNull(const QString &name) const
{
    return value(name).isNull();
}

QVariant LookRow::value(const QString &name) const
{
    const auto it = m_fields.constFind(name.toUpper());
    if (it == m_fields.constEnd())
        throw Exception(QCoreApplication::translate("TIBQuery", "The column \"%1\" is missing from the local "
                                                                "database; the file may belong to another version.")
                            .arg(name));
    return *it;
}

QByteArray LookRow::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the byte layout the same across Qt builds.
    out.setVersion(QDataStream::Qt_5_15);
    out << Magic << qint32(m_fields.size());
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
        out << it.key() << it.value();
    return bytes;
}

std::optional<LookRow> LookRow::fromBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    qint32 count = 0;
    in >> magic >> count;
    // Any failed read, wrong mark or count outside 0 to MaxFields rejects the whole input; a count
    // of 0 gives an empty row.
    if (in.status() != QDataStream::Ok || magic != Magic || count < 0 || count > MaxFields)
        return std::nullopt;
    LookRow row;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        QVariant value;
        in >> name >> value;
        if (in.status() != QDataStream::Ok || name.isEmpty())
            return std::nullopt;
        // Only what a row of the database can hold.
        switch (value.type()) {
        case QVariant::Invalid:
        case QVariant::String:
        case QVariant::Int:
        case QVariant::LongLong:
        case QVariant::Double:
        case QVariant::ByteArray:
            break;
        default:
            return std::nullopt;
        }
        row.set(name, value);
    }
    // Bytes left over after the last field also reject the input.
    if (!in.atEnd())
        return std::nullopt;
    return row;
}
