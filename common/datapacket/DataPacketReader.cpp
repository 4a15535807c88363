/*
 * Builds a TDataPacket from XML that is given in pieces. addData appends the bytes to a pending
 * buffer, and readPending hands them to QXmlStreamReader one '>' at a time, so that after a tag
 * which opens ROWDATA or closes a ROW, the byte position and the reader's position agree. From
 * there, for UTF-8 input, a RowScanner reads whole rows straight from the bytes, and any row it
 * cannot handle goes back to the strict XML path. Both paths store rows through startRow, setValue
 * and setBlob and share the position-to-column cache. A failure is kept in m_fault, so every later
 * addData or finish throws it again.
 */
#include "datapacket/DataPacketReader.h"

#include "datapacket/Base64Decoder.h"
#include "app/Exception.h"

#include <cstring>
#include <limits>

namespace {

// Memory a row costs per field beyond its data: the typed slot and the NULL
// flag, rounded up.
constexpr qint64 CellCost = 16;
// Rows may hold mostly NULLs, but their cells must stay within a small
// multiple of the packet plus this allowance.
constexpr qint64 CellAllowance = qint64(64) << 20;
constexpr qint64 CellMultiple = 8;
// BLOBs are kept in blocks of this size (a larger BLOB gets a block of its own).
constexpr int BlobBlockSize = 4 << 20;

} // namespace

TDataPacketReader::Kind TDataPacketReader::kindOf(const QString &fieldType)
{
    constexpr qint64 Min64 = std::numeric_limits<qint64>::min(), Max64 = std::numeric_limits<qint64>::max();
    // Integer kinds carry the range that setValue enforces; for the other kinds min and max are
    // unused.
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("i1"), {TFieldType::Integer, -128, 127}},
        {QStringLiteral("i2"), {TFieldType::Integer, -32768, 32767}},
        {QStringLiteral("i4"),
         {TFieldType::Integer, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()}},
        {QStringLiteral("ui1"), {TFieldType::Integer, 0, 255}},
        {QStringLiteral("ui2"), {TFieldType::Integer, 0, 65535}},
        {QStringLiteral("ui4"), {TFieldType::Integer, 0, std::numeric_limits<quint32>::max()}},
        {QStringLiteral("i8"), {TFieldType::LargeInt, Min64, Max64}},
        {QStringLiteral("boolean"), {TFieldType::Boolean, 0, 1}},
        {QStringLiteral("r8"), {TFieldType::Float, 0, 0}},
        {QStringLiteral("fixed"), {TFieldType::Float, 0, 0}},
        {QStringLiteral("string"), {TFieldType::String, 0, 0}},
        {QStringLiteral("string.uni"), {TFieldType::String, 0, 0}},
        {QStringLiteral("date"), {TFieldType::DateTime, 0, 0}},
        {QStringLiteral("time"), {TFieldType::DateTime, 0, 0}},
        {QStringLiteral("dateTime"), {TFieldType::DateTime, 0, 0}},
        {QStringLiteral("bin.hex"), {TFieldType::Blob, 0, 0}},
    };
    const auto it = kinds.constFind(fieldType);
    if (it == kinds.constEnd())
        throw Exception(tr("Data packet field type \"%1\" is not supported").arg(fieldType.left(40)));
    return *it;
}

TDataPacketReader::TDataPacketReader(bool scanRows)
    : m_scanRows(scanRows)
{
}

void TDataPacketReader::addData(const QByteArray &bytes)
{
    // A reader that failed once stays failed: every later call throws the same message, which the
    // catch below saves before rethrowing.
    if (!m_fault.isEmpty())
        throw Exception(m_fault);
    if (m_section == Section::Done || bytes.isEmpty())
        return; // what follows the document element is not read
    // The first two bytes are kept across calls, even when the first piece is a single byte, for
    // isUtf8 to test.
    for (int i = 0; m_bytesIn + i < 2 && i < bytes.size(); ++i)
        m_firstBytes[m_bytesIn + i] = bytes.at(i);
    m_bytesIn += bytes.size();
    try {
        // When every pending byte was consumed, the new piece replaces the buffer; otherwise the
        // unread tail is joined with it.
        if (m_pendingAt >= m_pending.size()) {
            m_pending = bytes; // shared, not copied
            m_pendingAt = 0;
        } else {
            m_pending.append(bytes);
        }
        readPending();
    } catch (const Exception &e) {
        m_fault = e.message();
        throw;
    }
}

void TDataPacketReader::readPending()
{
    while (m_section != Section::Done && m_pendingAt < m_pending.size()) {
        // In scanning mode the RowScanner reads rows from the raw bytes; false means it waits for
        // more data, true that it gave the rest back to the XML reader.
        if (m_scanning) {
            if (!scanRows())
                break;
            continue;
        }
        const char *const data = m_pending.constData() + m_pendingAt;
        const int left = m_pending.size() - m_pendingAt;
        const void *const gt = std::memchr(data, '>', size_t(left));
        // Each feed ends just after the next '>', or takes all that is left when there is none:
        // pending "<ROWDATA><ROW a=\"1\"/>" is fed as "<ROWDATA>", then as "<ROW a=\"1\"/>".
        const int size = gt ? int(static_cast<const char *>(gt) - data) + 1 : left;
        m_pendingAt += size;
        // Cleared before each slice, so that it reports only what this slice's tag did.
        m_enteredRowData = false;
        feedXml(data, size);
        // Only when the tag that ended at this '>' began ROWDATA or ended
        // a ROW has m_xml read all it was given; after any other '>' it
        // may be inside a tag or a value.
        if (gt && m_enteredRowData && m_section == Section::RowData && m_scanRows && isUtf8()) {
            // Scanning also needs UTF-8 input, since the scanner reads bytes, and it can be turned
            // off by the constructor's flag.
            m_scanning = true;
            m_retryAt = 0;
        }
    }
    if (m_section == Section::Done) {
        m_pending.clear();
        m_pendingAt = 0;
    } else if (m_pendingAt > 0) {
        m_pending = m_pending.mid(m_pendingAt); // the start of a row, at most
        m_pendingAt = 0;
    }
}

void TDataPacketReader::feedXml(const char *data, int size)
{
    m_xml.addData(QByteArray(data, size));
    readTokens();
}

bool TDataPacketReader::isUtf8() const
{
    const uchar first = uchar(m_firstBytes[0]);
    // A zero in either of the first two bytes, or a byte-order-mark start byte, means a wide
    // encoding that the byte scanner cannot read.
    if (first == 0 || m_firstBytes[1] == 0 || first == 0xFE || first == 0xFF)
        return false; // UTF-16 or UTF-32
    const QStringRef encoding = m_xml.documentEncoding();
    // Without an encoding declaration, XML defaults to UTF-8.
    return encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

bool TDataPacketReader::scanRows()
{
    const char *const begin = m_pending.constData();
    const char *const end = begin + m_pending.size();
    for (;;) {
        const char *p = begin + m_pendingAt;
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
        m_pendingAt = int(p - begin);
        // m_retryAt, set on NeedMore, holds the scan back until that many bytes follow the
        // whitespace; 0 lets it try at once.
        if (end - p < m_retryAt)
            return false;
        int size = 0;
        switch (m_scanner.scan(p, end, &size)) {
        case RowScanner::Result::NeedMore:
            // Tried again once twice as much has come, so that a row arriving
            // in many small pieces is not scanned over and over.
            m_retryAt = 2 * qint64(end - p);
            // For example, a partial row of 300 bytes is not scanned again until 600 bytes are
            // available.
            return false;
        case RowScanner::Result::Unrecognised:
            // The bytes from m_pendingAt on are left to the XML reader, which reads the row afresh
            // and reports what is wrong with it.
            m_scanning = false;
            return true;
        case RowScanner::Result::Row:
            if (!storeScannedRow()) {
                m_scanning = false;
                return true;
            }
            // The row's bytes are consumed only after it has been stored.
            m_pendingAt += size;
            m_retryAt = 0;
            break;
        }
    }
}

// Stores the row the scanner read, unless something in it is for the strict
// reader: a name that is no field, a field given twice, a value the scanner
// does not decode. Nothing is stored before that is known.
bool TDataPacketReader::storeScannedRow()
{
    TDataPacket::Data &d = *m_packet.d;
    const QVector<RowScanner::Attribute> &attributes = m_scanner.attributes();
    const int fieldCount = d.fields.size();
    // m_scannedIn holds, for each column, the number of the last row in which the scanner gave it
    // a value; comparing that with the row number finds a field given twice without clearing the
    // vector for each row.
    if (m_scannedIn.size() != fieldCount)
        m_scannedIn.fill(0, fieldCount);
    const int rowNumber = d.rows + 1;
    // These buffers are reused from row to row and only grow.
    m_scannedColumns.resize(attributes.size());
    if (m_scannedTexts.size() < attributes.size())
        m_scannedTexts.resize(attributes.size());
    bool rowState = false;
    for (int j = 0; j < attributes.size(); ++j) {
        const RowScanner::Attribute &a = attributes.at(j);
        const QLatin1String name(a.name, a.nameSize);
        int col = j < m_columnAt.size() ? m_columnAt.at(j) : -1;
        if (col < 0 || col >= fieldCount || d.fields.at(col).name != name) {
            // RowState is not a field; a second RowState is left to the strict reader.
            if (name == QLatin1String("RowState")) {
                if (rowState)
                    return false;
                rowState = true;
                col = -1;
            } else {
                // A miss of the cached column is looked up case-insensitively, and the entry for
                // this position is updated for the next row.
                col = m_packet.fieldIndex(QString(name));
                if (col < 0)
                    return false;
                if (j >= m_columnAt.size())
                    m_columnAt.resize(j + 1);
                m_columnAt[j] = col;
            }
        }
        if (col >= 0) {
            if (m_scannedIn.at(col) == rowNumber)
                return false;
            m_scannedIn[col] = rowNumber;
        }
        m_scannedColumns[j] = col;
        // Values that are not plain are decoded now into m_scannedTexts, so a decoding failure
        // still stores nothing.
        if (!a.plain && !RowScanner::decode(a, &m_scannedTexts[j]))
            return false;
    }
    // From here on the row is stored: startRow puts a NULL in every column, and the values then
    // replace them.
    startRow();
    for (int j = 0; j < attributes.size(); ++j) {
        const int col = m_scannedColumns.at(j);
        if (col < 0)
            continue;
        const RowScanner::Attribute &a = attributes.at(j);
        if (!a.plain) {
            setValue(col, QStringRef(&m_scannedTexts.at(j)), rowNumber);
        } else if (d.fields.at(col).type == TFieldType::Blob) {
            // A plain BLOB goes from the raw bytes to the decoder without a QString copy.
            setBlob(col, a.value, a.valueSize, rowNumber);
        } else {
            // Other plain values become text in the reused m_value, read as Latin-1.
            m_value = QString::fromLatin1(a.value, a.valueSize);
            setValue(col, QStringRef(&m_value), rowNumber);
        }
    }
    return true;
}

TDataPacket TDataPacketReader::finish()
{
    if (!m_fault.isEmpty())
        throw Exception(m_fault);
    // Bytes may be left unread when the last row waited for more.
    if (m_section != Section::Done && m_pendingAt < m_pending.size()) {
        try {
            // The row the scanner waited for more bytes for may be whole by now;
            // if not, the strict reader says what is wrong with the rest.
            m_retryAt = 0;
            readPending();
            // With scanning off, the second pass gives the remainder to the XML reader.
            m_scanning = false;
            readPending();
        } catch (const Exception &e) {
            m_fault = e.message();
            throw;
        }
    }
    // Not Done means that the document element never closed.
    if (m_section != Section::Done) {
        const QString reason = m_xml.hasError() ? m_xml.errorString() : tr("Premature end of document.");
        throw Exception(tr("The data packet is truncated or not well-formed: %1 (line %2, column %3)")
                            .arg(reason)
                            .arg(m_xml.lineNumber())
                            .arg(m_xml.columnNumber()));
    }
    if (!m_sawRowData)
        throw Exception(tr("The data packet has no ROWDATA section"));
    // The reader's packet is swapped for a fresh one and the reader is marked as used, so a second
    // finish or addData throws instead of sharing or changing the handed-out packet.
    TDataPacket packet = m_packet;
    m_packet = TDataPacket();
    m_section = Section::Document;
    m_fault = tr("The data packet has been handed out already");
    return packet;
}

void TDataPacketReader::readTokens()
{
    while (m_section != Section::Done) {
        switch (m_xml.readNext()) {
        // A premature end only means that the bytes so far stop in mid-token; every other error
        // ends reading.
        case QXmlStreamReader::Invalid:
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return; // wait for more
            throw Exception(tr("The data packet is truncated or not well-formed: %1 (line %2, column %3)")
                                .arg(m_xml.errorString())
                                .arg(m_xml.lineNumber())
                                .arg(m_xml.columnNumber()));
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            // Text inside skipped PARAMS or FIELD elements is allowed; elsewhere only whitespace
            // is.
            if (m_skipDepth == 0 && !m_xml.isWhitespace())
                throw Exception(tr("Data packet has text where only elements belong: \"%1\"")
                                    .arg(m_xml.text().left(40).toString()));
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            throw Exception(tr("Data packet holds a document type or an entity reference, which it may not"));
        default:
            break;
        }
    }
}

void TDataPacketReader::unexpected(const QStringRef &name) const
{
    // Gives specific messages for elements refused because of their order rather than their name;
    // anything else gets the general message below.
    switch (m_section) {
    case Section::Packet:
        if (m_sawRowData)
            throw Exception(tr("Data packet has <%1> after its ROWDATA section").arg(name.left(40)));
        if (name == QLatin1String("METADATA"))
            throw Exception(tr("Data packet has a second METADATA section"));
        break;
    case Section::Metadata:
        if (name == QLatin1String("FIELDS"))
            throw Exception(tr("Data packet metadata has a second FIELDS section"));
        break;
    default:
        break;
    }
    // Names the enclosing element of each section, indexed by the section's enum value.
    static const char *const where[] = {"", "DATAPACKET", "METADATA", "FIELDS", "ROWDATA", "ROW", ""};
    throw Exception(tr("Data packet has an unexpected element <%1> in <%2>")
                        .arg(name.left(40))
                        .arg(QLatin1String(where[int(m_section)])));
}

void TDataPacketReader::startElement()
{
    // Inside a skipped subtree only the depth is counted, so nested elements are passed over and
    // the matching end tag is found.
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    const QStringRef name = m_xml.name();
    switch (m_section) {
    case Section::Document:
        if (name != QLatin1String("DATAPACKET"))
            throw Exception(tr("Not a data packet: the document element is <%1>").arg(name.left(40)));
        m_section = Section::Packet;
        return;
    case Section::Packet:
        // METADATA is taken once and only before ROWDATA.
        if (name == QLatin1String("METADATA") && !m_sawMetadata && !m_sawRowData) {
            m_sawMetadata = true;
            m_section = Section::Metadata;
            return;
        }
        if (name == QLatin1String("ROWDATA") && !m_sawRowData) {
            if (!m_sawMetadata)
                throw Exception(tr("Data packet has rows before its metadata"));
            if (!m_sawFields)
                throw Exception(tr("Data packet metadata has no FIELDS section"));
            // m_enteredRowData tells readPending that this tag may start the row scanner.
            m_sawRowData = true;
            m_section = Section::RowData;
            m_enteredRowData = true;
            return;
        }
        break;
    case Section::Metadata:
        if (name == QLatin1String("FIELDS") && !m_sawFields) {
            m_sawFields = true;
            m_section = Section::Fields;
            return;
        }
        if (name == QLatin1String("PARAMS")) {
            // PARAMS and everything in it are skipped; its end tag brings m_skipDepth back to 0
            // without leaving METADATA.
            m_skipDepth = 1;
            return;
        }
        break;
    case Section::Fields:
        if (name == QLatin1String("FIELD")) {
            readField();
            m_skipDepth = 1; // a field's own PARAM elements are not read
            return;
        }
        break;
    case Section::RowData:
        if (name == QLatin1String("ROW")) {
            readRow();
            m_section = Section::Row;
            return;
        }
        break;
    case Section::Row:
        // The row number is d->rows, which already counts this row because readRow started it.
        throw Exception(tr("Data packet row %1 has a child element <%2>, which is not supported")
                            .arg(m_packet.d->rows)
                            .arg(name.left(40)));
    case Section::Done:
        return;
    }
    unexpected(name);
}

void TDataPacketReader::endElement()
{
    // Because readField sets m_skipDepth to 1, a FIELD's end tag only drops it to 0, and the
    // section stays Fields.
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    switch (m_section) {
    case Section::Packet:
        // Closing DATAPACKET ends reading; readPending then drops any further bytes.
        m_section = Section::Done;
        break;
    case Section::Metadata:
    case Section::RowData:
        m_section = Section::Packet;
        break;
    case Section::Fields:
        m_section = Section::Metadata;
        break;
    case Section::Row:
        // Closing a ROW is the other point where scanning may start.
        m_section = Section::RowData;
        m_enteredRowData = true;
        break;
    case Section::Document:
    case Section::Done:
        break;
    }
}

void TDataPacketReader::readField()
{
    TDataPacket::Data &d = *m_packet.d;
    const auto a = m_xml.attributes();
    TDataField field;
    // attrname is required; fieldtype goes through kindOf, which throws on unknown types; a
    // missing or non-numeric WIDTH gives 0.
    field.name = a.value(QLatin1String("attrname")).toString();
    if (field.name.isEmpty())
        throw Exception(tr("Data packet field %1 has no name").arg(d.fields.size() + 1));
    const Kind kind = kindOf(a.value(QLatin1String("fieldtype")).toString());
    field.type = kind.type;
    field.width = qMax(0, a.value(QLatin1String("WIDTH")).toInt());
    const QString key = field.name.toLower();
    // Names must differ in more than letter case, since the index is kept in lower case.
    if (d.index.contains(key))
        throw Exception(tr("Data packet field \"%1\" appears twice").arg(field.name.left(40)));
    d.index.insert(key, d.fields.size());
    d.fields.append(field);
    // fields, columns, m_kinds and m_givenIn grow together, so one column index serves all four.
    d.columns.append(TDataPacket::Column());
    m_kinds.append(kind);
    m_givenIn.append(0);
}

// Checks the cost of one more row and gives it a NULL in every column.
void TDataPacketReader::startRow()
{
    TDataPacket::Data &d = *m_packet.d;
    const int fieldCount = d.fields.size();
    // qMax(1, ...) makes the rows of a packet without fields still cost something.
    const qint64 cells = qint64(d.rows + 1) * qMax(1, fieldCount);
    // For example, 10 fields and a millionth row make 10,000,000 cells, 160,000,000 bytes; with
    // 10,000,000 bytes read so far the limit is 80,000,000 + 67,108,864, so this throws. The limit
    // grows as more bytes arrive.
    if (cells * CellCost > CellMultiple * m_bytesIn + CellAllowance)
        throw Exception(tr("Data packet has %1 rows of %2 fields but little data in them; "
                           "they would take far more memory than the packet")
                            .arg(d.rows + 1)
                            .arg(fieldCount));
    const int rowNumber = d.rows + 1;
    // Every column gets its NULL first; the row's attributes then fill it.
    for (int col = 0; col < fieldCount; ++col) {
        TDataPacket::Column &c = d.columns[col];
        c.nulls.append(true);
        switch (d.fields.at(col).type) {
        case TFieldType::Integer:
        case TFieldType::LargeInt:
        case TFieldType::Boolean:
            c.ints.append(0);
            break;
        // A BLOB keeps its location in ints and its length in sizes, both zero while it is NULL.
        case TFieldType::Blob:
            c.ints.append(0);
            c.sizes.append(0);
            break;
        case TFieldType::Float:
            c.reals.append(0);
            break;
        case TFieldType::String:
            c.texts.append(QString());
            break;
        case TFieldType::DateTime:
            c.times.append(QDateTime());
            break;
        }
    }
    // The row count is raised last, after every column has its slot.
    d.rows = rowNumber;
}

void TDataPacketReader::readRow()
{
    startRow();
    TDataPacket::Data &d = *m_packet.d;
    const int fieldCount = d.fields.size();
    const int rowNumber = d.rows;
    const auto attributes = m_xml.attributes();
    for (int j = 0; j < attributes.size(); ++j) {
        const QXmlStreamAttribute &a = attributes.at(j);
        // Rows usually list their values in the same order: try the column
        // the same position had in the row before.
        int col = j < m_columnAt.size() ? m_columnAt.at(j) : -1;
        if (col < 0 || col >= fieldCount || a.name() != d.fields.at(col).name) {
            if (a.name() == QLatin1String("RowState"))
                continue; // change-log flag of the format, not a field
            // A miss of the cached column falls back to the case-insensitive lookup; -1 is cached
            // too and is rejected just below.
            col = m_packet.fieldIndex(a.name().toString());
            if (j >= m_columnAt.size())
                m_columnAt.resize(j + 1);
            m_columnAt[j] = col;
        }
        if (col < 0)
            throw Exception(tr("Data packet row %1 has a value for \"%2\", which is not a field")
                                .arg(rowNumber)
                                .arg(a.name().left(40)));
        // m_givenIn keeps the last row number in which each column got a value, so a repeat within
        // the same row shows up without clearing the vector for each row.
        if (m_givenIn.at(col) == rowNumber)
            throw Exception(
                tr("Data packet row %1 gives field \"%2\" twice").arg(rowNumber).arg(d.fields.at(col).name));
        m_givenIn[col] = rowNumber;
        setValue(col, a.value(), rowNumber);
    }
}

void TDataPacketReader::setValue(int col, const QStringRef &text, int rowNumber)
{
    TDataPacket::Data &d = *m_packet.d;
    const TDataField &field = d.fields.at(col);
    TDataPacket::Column &c = d.columns[col];
    const int row = rowNumber - 1;
    // bad builds every error message of this method, with the row number and the field name.
    auto bad = [&](const QString &what) {
        return Exception(tr("Data packet row %1: field \"%2\" holds %3").arg(rowNumber).arg(field.name, what));
    };
    switch (field.type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            throw bad(tr("\"%1\", which is not an integer").arg(text.left(40)));
        const Kind &kind = m_kinds.at(col);
        // For example, 40000 in an i2 field is past 32767 and is rejected; the range comes from
        // kindOf.
        if (v < kind.min || v > kind.max)
            throw bad(tr("%1, which is outside the range of its type (%2 to %3)").arg(v).arg(kind.min).arg(kind.max));
        c.ints[row] = v;
        break;
    }
    case TFieldType::Boolean:
        // TRUE and FALSE in any letter case, or 1 and 0, are accepted; anything else is refused.
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            c.ints[row] = 1;
        else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            c.ints[row] = 0;
        else
            throw bad(tr("\"%1\", which is not a Boolean").arg(text.left(40)));
        break;
    case TFieldType::Float: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            throw bad(tr("\"%1\", which is not a number").arg(text.left(40)));
        c.reals[row] = v;
        break;
    }
    case TFieldType::DateTime: {
        // Only the first 64 characters are parsed; a longer text is refused below even when they
        // parse.
        const QString s = text.left(64).toString();
        // Three forms are tried in order: the compact form with a T and milliseconds, ISO 8601
        // with milliseconds, and a bare yyyyMMdd date taken at midnight.
        QDateTime v = QDateTime::fromString(s, QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
        if (!v.isValid())
            v = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!v.isValid()) {
            const QDate date = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
            if (date.isValid())
                v = QDateTime(date, QTime(0, 0));
        }
        if (!v.isValid() || text.size() > 64)
            throw bad(tr("\"%1\", which is not a date and time").arg(text.left(40)));
        c.times[row] = v;
        break;
    }
    case TFieldType::Blob:
        // setBlob sets the NULL flag itself, hence the return.
        setBlob(col, text.constData(), text.size(), rowNumber);
        return;
    case TFieldType::String:
        c.texts[row] = text.toString(); // an empty text stays empty, not NULL
        if (c.texts[row].isNull())
            c.texts[row] = QString(QLatin1String(""));
        break;
    }
    // Reached only after a value was parsed and stored; a throw leaves the cell NULL.
    c.nulls[row] = false;
}

template<typename Char>
void TDataPacketReader::setBlob(int col, const Char *text, int size, int rowNumber)
{
    TDataPacket::Data &d = *m_packet.d;
    TDataPacket::Column &c = d.columns[col];
    const int row = rowNumber - 1;
    // At most this much comes out; a BLOB that does not fit the last block
    // starts a new one.
    const int most = size / 4 * 3 + 3;
    // For example, 8 Base64 characters give at most 9 bytes; if the last block has fewer than 9
    // bytes free, a new block of max(4 MiB, 9) is reserved. The decoder resizes the block by no
    // more than this bound, so it stays within capacity and earlier slices never move.
    if (d.blobs.isEmpty() || d.blobs.last().capacity() - d.blobs.last().size() < most) {
        d.blobs.append(QByteArray());
        d.blobs.last().reserve(qMax(BlobBlockSize, most));
    }
    QByteArray &block = d.blobs.last();
    const int start = block.size();
    Base64Decoder decoder;
    if (!decoder.feed(text, size, &block)) {
        // On invalid Base64 the block is cut back to where this BLOB began, so earlier BLOBs stay
        // as they were.
        block.resize(start);
        throw Exception(tr("Data packet row %1: field \"%2\" holds %3")
                            .arg(rowNumber)
                            .arg(d.fields.at(col).name, tr("a BLOB that is not Base64")));
    }
    // The location is stored the way TDataPacket::bytes unpacks it: the block index in the high 32
    // bits, the start offset in the low 32 bits.
    c.ints[row] = qint64(d.blobs.size() - 1) << 32 | start;
    c.sizes[row] = block.size() - start;
    c.nulls[row] = false;
}
