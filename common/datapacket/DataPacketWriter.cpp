/*
 * Writes a data packet as UTF-8 XML straight into m_buffer. The constructor opens the document and
 * DATAPACKET. The first addRow (or packet) writes METADATA and opens ROWDATA. Each row becomes one
 * empty ROW element, and packet closes whatever is still open. All fields must be added before
 * that first write, since FIELDS is written only once.
 */
#include "datapacket/DataPacketWriter.h"

#include "app/Exception.h"

#include <QDateTime>

namespace {
// Integer and LargeInt share the toLongLong path. String, and any type outside the switch, falls
// back to QVariant::toString.
QString formatValue(const TDataField &field, const QVariant &value)
{
    switch (field.type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return QString::number(value.toLongLong());
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TFieldType::Float:
        // Seventeen significant digits read back to the same double; for example, 0.1 is written
        // as 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case TFieldType::DateTime:
        // Milliseconds follow the seconds with no separator, as three digits.
        return value.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
    case TFieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case TFieldType::String:
        break;
    }
    return value.toString();
}
} // namespace

TDataPacketWriter::TDataPacketWriter()
    : m_xml(&m_buffer)
{
    m_xml.setCodec("UTF-8");
    m_xml.writeStartDocument(QStringLiteral("1.0"), true);
    m_xml.writeStartElement(QStringLiteral("DATAPACKET"));
    m_xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
}

QString TDataPacketWriter::typeName(TFieldType type)
{
    switch (type) {
    case TFieldType::Integer:
        return QStringLiteral("i4");
    case TFieldType::LargeInt:
        return QStringLiteral("i8");
    case TFieldType::Boolean:
        return QStringLiteral("boolean");
    case TFieldType::Float:
        return QStringLiteral("r8");
    case TFieldType::String:
        return QStringLiteral("string.uni");
    case TFieldType::DateTime:
        return QStringLiteral("dateTime");
    case TFieldType::Blob:
        return QStringLiteral("bin.hex");
    }
    // An empty name for any value not listed above.
    return QString();
}

void TDataPacketWriter::addField(const QString &name, TFieldType type, int width)
{
    // beginRows writes FIELDS once, so a field added later would be missing from METADATA.
    if (m_rowsBegun)
        throw Exception(QStringLiteral("Field \"%1\" added after the first row of the data packet").arg(name));
    m_fields.append(TDataField{name, type, width});
}

void TDataPacketWriter::beginRows()
{
    m_xml.writeStartElement(QStringLiteral("METADATA"));
    m_xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const TDataField &field : qAsConst(m_fields)) {
        m_xml.writeEmptyElement(QStringLiteral("FIELD"));
        m_xml.writeAttribute(QStringLiteral("attrname"), field.name);
        m_xml.writeAttribute(QStringLiteral("fieldtype"), typeName(field.type));
        if (field.type == TFieldType::String && field.width > 0)
            m_xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
        if (field.type == TFieldType::Blob)
            m_xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
    }
    m_xml.writeEndElement(); // FIELDS
    // PARAMS is always written, and always empty.
    m_xml.writeEmptyElement(QStringLiteral("PARAMS"));
    m_xml.writeEndElement(); // METADATA
    m_xml.writeStartElement(QStringLiteral("ROWDATA"));
    m_rowsBegun = true;
}

void TDataPacketWriter::addRow(const QVariantList &values)
{
    if (m_finished)
        throw Exception(QStringLiteral("Row added to a finished data packet"));
    // The count is checked before beginRows. A bad first row therefore writes nothing, and fields
    // can still be added.
    if (values.size() != m_fields.size())
        throw Exception(QStringLiteral("Data packet row %1 has %2 values for %3 fields")
                            .arg(m_rows + 1)
                            .arg(values.size())
                            .arg(m_fields.size()));
    if (!m_rowsBegun)
        beginRows();
    // The attributes written next attach to this ROW until another element is written.
    m_xml.writeEmptyElement(QStringLiteral("ROW"));
    for (int i = 0; i < values.size(); ++i) {
        // A null value leaves no attribute, so the reader sees no value for that column.
        if (values.at(i).isNull())
            continue; // NULL: no attribute
        m_xml.writeAttribute(m_fields.at(i).name, formatValue(m_fields.at(i), values.at(i)));
    }
    ++m_rows;
}

QByteArray TDataPacketWriter::packet()
{
    if (!m_finished) {
        // A packet with no rows still gets METADATA and an empty ROWDATA. writeEndDocument closes
        // every open element.
        if (!m_rowsBegun)
            beginRows();
        m_xml.writeEndDocument();
        m_finished = true;
    }
    return m_buffer;
}
