#pragma once

#include "datapacket/DataPacket.h"
#include "datapacket/RowScanner.h"

#include <QXmlStreamReader>

// Reads an XML data packet piece by piece as it arrives, checking its
// structure on the way: the DATAPACKET element holds one METADATA with one
// FIELDS section (and optionally PARAMS) and then one ROWDATA of ROW elements;
// each ROW gives values only for declared fields, each value fits its field's
// type and range, BLOBs are Base64. The first fault throws Exception naming
// it; the reader is then spent.
//
// Rows are stored as they are read, so memory grows with the data, not with
// a copy of it; a packet whose empty cells would take far more memory than
// the packet itself is refused.
class TDataPacketReader
{
    Q_DECLARE_TR_FUNCTIONS(TDataPacketReader)
public:
    // The fieldtype names read, with the range of their integers.
    struct Kind
    {
        TFieldType type;
        qint64 min;
        qint64 max;
    };
    static Kind kindOf(const QString &fieldType); // throws on unknown types

    // scanRows false reads every row with QXmlStreamReader too (to compare);
    // either way, no byte after the end of the document element is read.
    explicit TDataPacketReader(bool scanRows = true);

    void addData(const QByteArray &bytes);
    // The packet, once the document has ended; throws when it is truncated,
    // has no ROWDATA, or an earlier piece had a fault.
    TDataPacket finish();

private:
    enum class Section { Document, Packet, Metadata, Fields, RowData, Row, Done };

    void readPending();
    void feedXml(const char *data, int size);
    bool scanRows(); // false when the next bytes are for QXmlStreamReader
    bool storeScannedRow();
    bool isUtf8() const;
    void startRow();
    template<typename Char>
    void setBlob(int col, const Char *text, int size, int rowNumber);
    void readTokens();
    void startElement();
    void endElement();
    void readField();
    void readRow();
    void setValue(int col, const QStringRef &text, int row);
    [[noreturn]] void unexpected(const QStringRef &name) const;

    QXmlStreamReader m_xml;
    TDataPacket m_packet;
    QVector<Kind> m_kinds;
    QVector<int> m_columnAt; // attribute position -> column, from the row before
    QVector<int> m_givenIn;  // column -> row number that last gave it a value
    Section m_section = Section::Document;
    int m_skipDepth = 0; // inside an element whose content is not read (PARAMS, a FIELD's PARAM)
    bool m_sawMetadata = false, m_sawFields = false, m_sawRowData = false;
    qint64 m_bytesIn = 0;
    // Bytes not yet read, from m_pendingAt on: ROWDATA goes to the scanner
    // while m_scanning, the rest to m_xml one tag (up to a '>') at a time, so
    // that m_xml never holds bytes past the tag it reported last.
    QByteArray m_pending;
    int m_pendingAt = 0;
    bool m_scanRows;
    bool m_scanning = false;
    bool m_enteredRowData = false; // the last bytes given to m_xml ended a ROWDATA start tag or a ROW
    qint64 m_retryAt = 0;          // unread bytes needed before the scanner tries the row again
    char m_firstBytes[2] = {1, 1}; // to tell a UTF-16 document
    RowScanner m_scanner;
    QVector<int> m_scannedIn;        // column -> row the scanner last gave it a value in
    QVector<int> m_scannedColumns;   // attribute -> column, -1 for RowState
    QVector<QString> m_scannedTexts; // attribute -> value, when not plain
    QString m_value;
    QString m_fault; // set once a piece failed
};
