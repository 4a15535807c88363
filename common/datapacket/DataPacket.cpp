/*
 * Reads values out of the shared typed columns that TDataPacketReader fills. parse feeds the XML
 * to a reader in slices of 1 MiB and takes its result. Every accessor goes through column(), which
 * checks the row and field range and that the field's type suits the read. It then picks the value
 * from the column vector of that type, looking at the NULL flag first.
 */
#include "datapacket/DataPacket.h"

#include "datapacket/DataPacketReader.h"
#include "app/Exception.h"

TDataPacket::TDataPacket()
    : d(QSharedPointer<Data>::create())
{
}

TDataPacket TDataPacket::parse(const QByteArray &xml)
{
    // In pieces: the XML reader turns all it is given into UTF-16 at once,
    // which for a whole packet would double it twice over.
    constexpr int Piece = 1 << 20;
    TDataPacketReader reader;
    // fromRawData wraps each slice without copying it; a packet of 2.5 MiB goes in as pieces of 1,
    // 1 and 0.5 MiB.
    for (int at = 0; at < xml.size(); at += Piece)
        reader.addData(QByteArray::fromRawData(xml.constData() + at, qMin(Piece, xml.size() - at)));
    return reader.finish();
}

TFieldType TDataPacket::typeFromName(const QString &fieldType)
{
    return TDataPacketReader::kindOf(fieldType).type;
}

int TDataPacket::fieldIndex(const QString &name) const
{
    // The keys are the lower-cased names that readField stores, so "ID" and "id" find the same
    // column.
    return d->index.value(name.toLower(), -1);
}

const TDataPacket::Column &TDataPacket::column(int row, int field, TFieldType wanted, bool anyType) const
{
    if (row < 0 || row >= d->rows || field < 0 || field >= d->fields.size())
        throw Exception(tr("Data packet value at row %1, field %2 does not exist (%3 rows, %4 fields)")
                            .arg(row + 1)
                            .arg(field + 1)
                            .arg(d->rows)
                            .arg(d->fields.size()));
    const TFieldType type = d->fields.at(field).type;
    // An integer read also accepts LargeInt and Boolean fields, which are kept in the same qint64
    // vector.
    const bool integral = wanted == TFieldType::Integer
                          && (type == TFieldType::LargeInt || type == TFieldType::Boolean);
    if (!anyType && type != wanted && !integral)
        throw Exception(tr("Data packet field \"%1\" is not read as that type").arg(d->fields.at(field).name));
    return d->columns.at(field);
}

bool TDataPacket::isNull(int row, int field) const
{
    // anyType lets a NULL check pass for every field type; the wanted type given here is then
    // ignored.
    return column(row, field, TFieldType::String, true).nulls.at(row);
}

qint64 TDataPacket::integer(int row, int field) const
{
    const Column &c = column(row, field, TFieldType::Integer);
    return c.nulls.at(row) ? 0 : c.ints.at(row);
}

QString TDataPacket::text(int row, int field) const
{
    const Column &c = column(row, field, TFieldType::String);
    return c.nulls.at(row) ? QString() : c.texts.at(row);
}

QByteArray TDataPacket::bytes(int row, int field) const
{
    const Column &c = column(row, field, TFieldType::Blob);
    if (c.nulls.at(row))
        return QByteArray();
    const int size = c.sizes.at(row);
    // A zero size with the NULL flag clear is a BLOB that decoded to nothing.
    if (size == 0)
        return QByteArray(""); // an empty BLOB stays empty, not NULL
    // The slot packs the block index and the offset: 4294967396 is block 1, offset 100.
    const qint64 at = c.ints.at(row);
    return d->blobs.at(int(at >> 32)).mid(int(at & 0xFFFFFFFF), size);
}

QVariant TDataPacket::value(int row, int field) const
{
    const Column &c = column(row, field, TFieldType::String, true);
    if (c.nulls.at(row))
        return QVariant();
    switch (d->fields.at(field).type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return c.ints.at(row);
    case TFieldType::Boolean:
        return c.ints.at(row) != 0;
    case TFieldType::Float:
        return c.reals.at(row);
    case TFieldType::DateTime:
        return c.times.at(row);
    case TFieldType::Blob:
        // bytes() checks the range again and applies the same NULL and empty rules.
        return bytes(row, field);
    case TFieldType::String:
        break;
    }
    return c.texts.at(row);
}

qint64 TDataPacket::storageSize() const
{
    qint64 total = 0;
    // Capacities, not sizes, so reserved but unused room counts too; a string's characters take
    // two bytes each beyond its slot.
    for (const QByteArray &block : d->blobs)
        total += block.capacity();
    for (const Column &c : d->columns) {
        total += c.ints.capacity() * qint64(sizeof(qint64)) + c.sizes.capacity() * qint64(sizeof(int))
                 + c.reals.capacity() * qint64(sizeof(double)) + c.times.capacity() * qint64(sizeof(QDateTime))
                 + c.nulls.capacity() + c.texts.capacity() * qint64(sizeof(QString));
        for (const QString &s : c.texts)
            total += qint64(s.capacity()) * 2;
    }
    return total;
}
