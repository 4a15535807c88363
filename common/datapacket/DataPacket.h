#pragma once

#include "datapacket/DataField.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

class TDataPacketReader;

// The fields and rows of one XML data packet, read whole and kept as typed
// columns: integers and Booleans as qint64, texts as QString, BLOBs as
// slices of a few large blocks. Copies share the data, which never changes after
// reading. Values by row and field index; an index out of range throws.
class TDataPacket
{
    Q_DECLARE_TR_FUNCTIONS(TDataPacket)
public:
    TDataPacket();

    // Reads a whole packet (TDataPacketReader does it piece by piece).
    // Throws Exception naming the cause: not XML, truncated, not a data
    // packet, a structure other than one METADATA with its FIELDS before one
    // ROWDATA, an unknown field type, a row value without its field, a value
    // that does not fit its field's type.
    static TDataPacket parse(const QByteArray &xml);

    const QVector<TDataField> &fields() const { return d->fields; }
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    int rowCount() const { return d->rows; }

    bool isNull(int row, int field) const;
    // The value as its field's type: qint64, bool, double, QString, QDateTime
    // or QByteArray; a null QVariant is NULL.
    QVariant value(int row, int field) const;
    // Typed reads without a QVariant; 0, "" or empty for NULL. integer() is
    // for Integer, LargeInt and Boolean fields, text() for String fields,
    // bytes() for BLOBs; another field type throws.
    qint64 integer(int row, int field) const;
    QString text(int row, int field) const;
    QByteArray bytes(int row, int field) const;

    // Memory held by the values (columns and the BLOB buffer), in bytes.
    qint64 storageSize() const;

    static TFieldType typeFromName(const QString &fieldType); // throws on unknown types

private:
    friend class TDataPacketReader;

    struct Column
    {
        QVector<qint64> ints;     // Integer, LargeInt, Boolean; BLOB: block << 32 | offset in it
        QVector<int> sizes;       // BLOB: length
        QVector<double> reals;    // Float
        QVector<QString> texts;   // String
        QVector<QDateTime> times; // DateTime
        QVector<bool> nulls;
    };
    struct Data
    {
        QVector<TDataField> fields;
        QHash<QString, int> index; // lower-case name -> column
        QVector<Column> columns;
        // BLOBs, each whole in one block; a block never grows past the
        // capacity it was made with, so nothing is copied as BLOBs come.
        QVector<QByteArray> blobs;
        int rows = 0;
    };

    const Column &column(int row, int field, TFieldType wanted, bool anyType = false) const;

    QSharedPointer<Data> d;
};
