/*
 * Checks the data-packet path: TDataPacketWriter builds a packet that TClientDataSet and
 * TDataPacketReader read back with its types, NULLs and case-insensitive field names. A long table
 * of malformed packets must each fail with a message naming the cause and leave the dataset
 * closed. The reader is fed in two pieces at every split point, with its row scanner on and off,
 * so splitting and the scanner must never change the result. SoapReplyReader and the Base64
 * decoders are fed in pieces the same way; the SOAP result must stream out without being gathered
 * whole.
 */
#include "datapacket/Base64Decoder.h"
#include "datapacket/Base64Text.h"
#include "soap/ClientDataSet.h"
#include "datapacket/DataPacketReader.h"
#include "datapacket/DataPacketWriter.h"
#include "app/Exception.h"
#include "FailureOf.h"
#include "soap/SoapReplyReader.h"

#include <QDateTime>
#include <QtTest>

// Data packets written by the server's writer and read by the client dataset.
class TestDataPacket : public QObject
{
    Q_OBJECT

    static QByteArray catalogue()
    {
        // Three rows. The first fills every type: text that needs XML escaping, a BLOB with a zero
        // byte, and a LargeInt past 32 bits. The second leaves everything but id and ok NULL. The
        // third has an empty text, an empty BLOB and a NULL boolean.
        TDataPacketWriter w;
        w.addField("id", TFieldType::Integer);
        w.addField("cap", TFieldType::String, 100);
        w.addField("ico", TFieldType::Blob);
        w.addField("big", TFieldType::LargeInt);
        w.addField("ok", TFieldType::Boolean);
        w.addField("when", TFieldType::DateTime);
        w.addField("ratio", TFieldType::Float);
        w.addRow({1, QString::fromUtf8("邮件 \"a\" <b>&\n"), QByteArray("\x00\xff BM", 5), qint64(1) << 40, true,
                  QDateTime(QDate(2026, 12, 11), QTime(13, 5, 7, 123)), 0.25});
        w.addRow({-3, QString(), QVariant(), QVariant(), false, QVariant(), QVariant()});
        w.addRow({2, QString(""), QByteArray(""), 0, QVariant(), QVariant(), -1.5});
        return w.packet();
    }

private slots:
    void roundTripKeepsOrderTypesAndNulls()
    {
        TClientDataSet ds;
        ds.loadFromDataPacket(catalogue());
        QVERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 3);
        // Field names are found regardless of case (ID, Cap, ico).
        QCOMPARE(ds.asInteger("ID"), 1);
        QCOMPARE(ds.asString("Cap"), QString::fromUtf8("邮件 \"a\" <b>&\n"));
        QCOMPARE(ds.asBytes("ico"), QByteArray("\x00\xff BM", 5));
        QCOMPARE(ds.asLargeInt("big"), qint64(1) << 40);
        // asInteger throws when the LargeInt does not fit in int; 1 << 40 is 1099511627776.
        QVERIFY_EXCEPTION_THROWN(ds.asInteger("big"), Exception);
        QCOMPARE(ds.value("when").toDateTime(), QDateTime(QDate(2026, 12, 11), QTime(13, 5, 7, 123)));
        QCOMPARE(ds.value("ratio").toDouble(), 0.25);
        QVERIFY(ds.value("ok").toBool());
        QVERIFY(!ds.isNull("ico"));

        ds.next();
        QCOMPARE(ds.asInteger("id"), -3);
        QVERIFY(ds.isNull("cap"));
        QVERIFY(ds.isNull("ICO"));
        QCOMPARE(ds.asBytes("ico"), QByteArray());
        // A NULL LargeInt read as an integer gives 0 rather than throwing.
        QCOMPARE(ds.asInteger("big"), 0);
        QVERIFY(!ds.value("ok").toBool());

        ds.next();
        // An empty text and an empty BLOB are values, not NULL.
        QVERIFY(!ds.isNull("cap"));
        QVERIFY(!ds.isNull("ico"));
        QVERIFY(ds.isNull("ok"));
        ds.next();
        // Past the last row, reading a field throws; first() returns to row one.
        QVERIFY(ds.eof());
        QVERIFY_EXCEPTION_THROWN(ds.asInteger("id"), Exception);
        ds.first();
        QCOMPARE(ds.asInteger("id"), 1);
    }

    void rowsMayOrderAndSpellTheirValuesFreely()
    {
        TClientDataSet ds;
        // Attributes may come in any order and any case. RowState is not a field, so the row
        // carrying it has a NULL cap.
        ds.loadFromDataPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"cap\" fieldtype=\"string\"/></FIELDS></METADATA><ROWDATA>"
                              "<ROW id=\"1\" cap=\"a\"/><ROW cap=\"b\" id=\"2\"/><ROW CAP=\"c\" ID=\"3\"/>"
                              "<ROW RowState=\"4\" id=\"4\"/><ROW id=\"5\" cap=\"e\"/></ROWDATA></DATAPACKET>");
        QStringList seen;
        for (ds.first(); !ds.eof(); ds.next())
            seen << QString::number(ds.asInteger("id")) + (ds.isNull("cap") ? "-" : ds.asString("cap"));
        QCOMPARE(seen, QStringList({"1a", "2b", "3c", "4-", "5e"}));
    }

    void unknownFieldIsNamed()
    {
        TClientDataSet ds;
        ds.loadFromDataPacket(catalogue());
        QVERIFY(!ds.fieldExists("nosuch"));
        // fieldExists is case-insensitive and knows only declared fields.
        QVERIFY(ds.fieldExists("OBJNAME") == false && ds.fieldExists("CAP"));
        try {
            ds.asString("nosuch");
            QFAIL("no exception");
        } catch (const Exception &e) {
            // The message quotes the unknown name.
            QVERIFY2(e.message().contains("\"nosuch\""), qPrintable(e.message()));
        }
    }

    void reopenWithoutServerReadsTheLoadedPacket()
    {
        TClientDataSet ds;
        // With neither a loaded packet nor a server, open throws. After a load, close empties the
        // rows but keeps the packet, so open reads it again from row one even though next had
        // moved on.
        QVERIFY_EXCEPTION_THROWN(ds.open(), Exception);
        ds.loadFromDataPacket(catalogue());
        ds.next();
        ds.close();
        QVERIFY(!ds.isActive());
        QCOMPARE(ds.recordCount(), 0);
        ds.open();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.asInteger("id"), 1);
    }

    void brokenPackets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("cause");
        const QByteArray good = catalogue();
        // Each row pairs a broken packet with a fragment of the expected message. A packet cut
        // short, an empty input and non-XML input all count as truncated.
        QTest::newRow("truncated") << good.left(good.size() - 30) << "truncated";
        QTest::newRow("empty") << QByteArray() << "truncated";
        QTest::newRow("not xml") << QByteArray("HTTP/1.1 500 oops") << "truncated";
        // A wrong root element is quoted in the message.
        QTest::newRow("not a packet") << QByteArray("<html><body/></html>") << "<html>";
        QTest::newRow("no rowdata") << QByteArray("<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>")
                                    << "ROWDATA";
        QTest::newRow("unknown type") << QByteArray(
            "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"x\" fieldtype=\"guid\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")
                                      << "\"guid\"";
        // Rows are counted from 1 in messages.
        QTest::newRow("row value without field")
            << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/></FIELDS>"
                          "</METADATA><ROWDATA><ROW id=\"1\"/><ROW id=\"2\" cap=\"x\"/></ROWDATA></DATAPACKET>")
            << "row 2 has a value for \"cap\"";
        QTest::newRow("integer not a number")
            << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/></FIELDS>"
                          "</METADATA><ROWDATA><ROW id=\"1x\"/></ROWDATA></DATAPACKET>")
            << "\"id\" holds \"1x\"";
        QTest::newRow("blob not base64") << QByteArray(
            "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ico\" fieldtype=\"bin.hex\"/></FIELDS>"
            "</METADATA><ROWDATA><ROW ico=\"!!\"/></ROWDATA></DATAPACKET>")
                                         << "not Base64";
        const QByteArray meta = "<METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/></FIELDS></METADATA>";
        const QByteArray rows = "<ROWDATA><ROW id=\"1\"/></ROWDATA>";
        // Wraps sections in DATAPACKET, so the rows below vary only the order and nesting of
        // METADATA, FIELDS and ROWDATA.
        auto packet = [](const QByteArray &inner) { return "<DATAPACKET>" + inner + "</DATAPACKET>"; };
        // A second METADATA after the rows once left earlier rows shorter than the fields.
        QTest::newRow("metadata after rowdata")
            << packet(meta + rows
                      + "<METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/><FIELD attrname=\"cap\" "
                        "fieldtype=\"string\"/></FIELDS></METADATA>")
            << "<METADATA> after its ROWDATA";
        QTest::newRow("fields after rowdata")
            << packet(meta + rows + "<FIELDS><FIELD attrname=\"cap\" fieldtype=\"string\"/></FIELDS>")
            << "<FIELDS> after its ROWDATA";
        QTest::newRow("second rowdata") << packet(meta + rows + rows) << "<ROWDATA> after its ROWDATA";
        QTest::newRow("second metadata") << packet(meta + meta + rows) << "second METADATA";
        QTest::newRow("rows before metadata") << packet(rows + meta) << "rows before its metadata";
        QTest::newRow("metadata without fields") << packet("<METADATA><PARAMS/></METADATA>" + rows) << "no FIELDS";
        QTest::newRow("second fields") << packet("<METADATA><FIELDS/><FIELDS/></METADATA>" + rows) << "second FIELDS";
        QTest::newRow("field outside fields")
            << packet("<METADATA><FIELD attrname=\"id\" fieldtype=\"i4\"/></METADATA>" + rows)
            << "unexpected element <FIELD> in <METADATA>";
        QTest::newRow("row inside fields") << packet("<METADATA><FIELDS><ROW id=\"1\"/></FIELDS></METADATA>" + rows)
                                           << "unexpected element <ROW> in <FIELDS>";
        QTest::newRow("unknown section") << packet(meta + "<EXTRA/>" + rows) << "unexpected element <EXTRA>";
        QTest::newRow("row with a child") << packet(meta + "<ROWDATA><ROW id=\"1\"><ROW id=\"2\"/></ROW></ROWDATA>")
                                          << "row 1 has a child element <ROW>";
        QTest::newRow("text among rows") << packet(meta + "<ROWDATA>1,2,3<ROW id=\"1\"/></ROWDATA>")
                                         << "text where only elements belong";
        QTest::newRow("one field twice in a row")
            << packet(meta + "<ROWDATA><ROW id=\"1\" ID=\"2\"/></ROWDATA>") << "row 1 gives field \"id\" twice";
        // 2147483648 is one past the largest i4, 256 is one past ui1's 255, and -1 is below any
        // unsigned type.
        QTest::newRow("i4 out of range") << packet(meta + "<ROWDATA><ROW id=\"2147483648\"/></ROWDATA>")
                                         << "outside the range";
        QTest::newRow("ui1 out of range")
            << packet("<METADATA><FIELDS><FIELD attrname=\"b\" fieldtype=\"ui1\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW b=\"256\"/></ROWDATA>")
            << "outside the range";
        QTest::newRow("unsigned negative")
            << packet("<METADATA><FIELDS><FIELD attrname=\"b\" fieldtype=\"ui4\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW b=\"-1\"/></ROWDATA>")
            << "outside the range";
        // A document type declaration is refused whatever it declares.
        QTest::newRow("entity") << QByteArray("<!DOCTYPE DATAPACKET [<!ENTITY big \"xxxxxxxx\">]>")
                                       + packet(meta + rows)
                                << "document type";
        // Two field names clash regardless of case.
        QTest::newRow("duplicate field") << QByteArray(
            "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")
                                         << "twice";
    }

    void brokenPackets()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QString, cause);
        TClientDataSet ds;
        try {
            ds.loadFromDataPacket(packet);
            QFAIL("no exception");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(cause), qPrintable(e.message()));
        }
        // A failed load leaves the dataset inactive.
        QVERIFY(!ds.isActive());
    }

    // Fed in two pieces split at every position, the reader reads what it
    // reads whole, and a broken packet fails the same way.
    void piecesReadAsTheWhole()
    {
        const QByteArray good = catalogue();
        // The broken packet puts a METADATA after its ROWDATA, an error that shows only near the
        // end of the bytes.
        const QByteArray broken = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/></FIELDS>"
                                  "</METADATA><ROWDATA><ROW id=\"1\"/></ROWDATA><METADATA/></DATAPACKET>";
        // The cut runs from an empty first piece to an empty second piece.
        for (int cut = 0; cut <= good.size(); ++cut) {
            TDataPacketReader reader;
            reader.addData(good.left(cut));
            reader.addData(good.mid(cut));
            const TDataPacket p = reader.finish();
            QCOMPARE(p.rowCount(), 3);
            QCOMPARE(p.bytes(0, p.fieldIndex("ico")), QByteArray("\x00\xff BM", 5));
            QCOMPARE(p.text(0, p.fieldIndex("cap")), QString::fromUtf8("邮件 \"a\" <b>&\n"));
            QCOMPARE(p.integer(0, p.fieldIndex("big")), qint64(1) << 40);
            // Row two's NULL BLOB stays NULL, while row three's empty BLOB reads as empty bytes.
            QVERIFY(p.isNull(1, p.fieldIndex("ico")));
            QCOMPARE(p.bytes(2, p.fieldIndex("ico")), QByteArray(""));
        }
        for (int cut = 0; cut <= broken.size(); ++cut) {
            TDataPacketReader reader;
            // All three calls are inside failureOf, because the error may come from either addData
            // or from finish, depending on the cut.
            const QString message = failureOf([&] {
                reader.addData(broken.left(cut));
                reader.addData(broken.mid(cut));
                reader.finish();
            });
            QVERIFY2(message.contains("<METADATA> after its ROWDATA"), qPrintable(message));
        }
    }

    // Rows in the shapes the fast row path reads, and in shapes it hands to
    // the strict reader: fed whole, split at every byte, and through the
    // strict reader alone, each gives the expected value of the last row's
    // field, or is refused (an invalid expectation).
    void rowShapes_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        const QVariant refused;
        // The five predefined XML entities are resolved.
        QTest::newRow("named entities") << QByteArray("<ROW id=\"1\" cap=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\"/>")
                                        << "cap" << QVariant(QString("a&b<c>d\"e'f"));
        // Decimal and hex references are resolved, including one beyond the BMP that becomes a
        // surrogate pair in QString.
        QTest::newRow("character references")
            << QByteArray("<ROW id=\"1\" cap=\"&#20013;&#x6587;&#x1F600;&#65;\"/>") << "cap"
            << QVariant(QString::fromUtf8("中文\xF0\x9F\x98\x80"
                                          "A"));
        // A raw '>' is allowed inside a value.
        QTest::newRow("UTF-8 text") << QByteArray("<ROW id=\"1\" cap=\"邮件 > 收件\"/>") << "cap"
                                    << QVariant(QString::fromUtf8("邮件 > 收件"));
        QTest::newRow("single quotes") << QByteArray("<ROW id='1' cap='say \"hi\"'/>") << "cap"
                                       << QVariant(QString("say \"hi\""));
        QTest::newRow("order changes from row to row")
            << QByteArray("<ROW id=\"1\" cap=\"a\"/><ROW cap=\"b\" id=\"2\"/><ROW ID=\"3\" Cap=\"c\"/>") << "id"
            << QVariant(qint64(3));
        // Whitespace may surround the row's parts, including around '=' and before '/>'.
        QTest::newRow("whitespace around the parts")
            << QByteArray("\n\t<ROW\r\n id = \"4\"\tcap\n=\n'x' />\r\n") << "id" << QVariant(qint64(4));
        QTest::newRow("RowState is no field")
            << QByteArray("<ROW RowState=\"4\" id=\"5\"/>") << "id" << QVariant(qint64(5));
        // References are resolved before Base64 decoding: &#74; is J, which makes QUJD, the Base64
        // of ABC.
        QTest::newRow("BLOB with a reference")
            << QByteArray("<ROW id=\"1\" ico=\"QU&#74;D\"/>") << "ico" << QVariant(QByteArray("ABC"));
        QTest::newRow("empty value") << QByteArray("<ROW id=\"1\" cap=\"\"/>") << "cap" << QVariant(QString(""));
        // A tab in an attribute value becomes a space, as XML attribute normalisation requires.
        QTest::newRow("tab in a value") << QByteArray("<ROW id=\"1\" cap=\"a\tb\"/>") << "cap"
                                        << QVariant(QString("a b"));
        QTest::newRow("row with content") << QByteArray("<ROW id=\"6\"></ROW>") << "id" << QVariant(qint64(6));
        QTest::newRow("comment between rows")
            << QByteArray("<ROW id=\"1\"/><!-- x --><ROW id=\"7\"/>") << "id" << QVariant(qint64(7));
        // Only the predefined entities are known.
        QTest::newRow("unknown entity") << QByteArray("<ROW id=\"1\" cap=\"&nbsp;\"/>") << "cap" << refused;
        QTest::newRow("bare ampersand") << QByteArray("<ROW id=\"1\" cap=\"a & b\"/>") << "cap" << refused;
        // A hex reference needs a lower-case x.
        QTest::newRow("upper-case X") << QByteArray("<ROW id=\"1\" cap=\"&#X41;\"/>") << "cap" << refused;
        // &#0; names a character XML does not allow.
        QTest::newRow("reference to NUL") << QByteArray("<ROW id=\"1\" cap=\"&#0;\"/>") << "cap" << refused;
        QTest::newRow("'<' in a value") << QByteArray("<ROW id=\"1\" cap=\"a<b\"/>") << "cap" << refused;
        // Attributes need whitespace between them.
        QTest::newRow("no space between") << QByteArray("<ROW id=\"1\"cap=\"x\"/>") << "cap" << refused;
        QTest::newRow("same attribute twice") << QByteArray("<ROW id=\"1\" id=\"1\"/>") << "id" << refused;
        QTest::newRow("quotes that differ") << QByteArray("<ROW id=\"1'/>") << "id" << refused;
        // '/' and '>' must not be split.
        QTest::newRow("space before '>'") << QByteArray("<ROW id=\"1\"/ >") << "id" << refused;
        // A lone 0xff byte is not valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("<ROW id=\"1\" cap=\"\xff\"/>") << "cap" << refused;
        QTest::newRow("no value") << QByteArray("<ROW id/>") << "id" << refused;
        // The strict reader is given the first row up to the '>' in its
        // value; what follows is still inside that value, not a row.
        QTest::newRow("row text in a value the scanner hands on")
            << QByteArray("<ROW id=\"1\" cap=\"a\t><ROW id='2'/>\"/>") << "id" << refused;
        // The strict reader takes the row whose value holds '>', and the following row is read
        // normally; the last row's id is 8.
        QTest::newRow("'>' in a value the scanner hands on")
            << QByteArray("<ROW id=\"1\" cap=\"a\t>b\"/><ROW id=\"8\"/>") << "id" << QVariant(qint64(8));
        // Long values are tested 16 bytes at a time: what needs a look is
        // found in any place of a block, and at the end of the bytes given.
        const QByteArray block = "0123456789abcdef";
        // &amp; and a three-byte UTF-8 character fall past the first 16-byte block; a single quote
        // inside a double-quoted value is plain text.
        QTest::newRow("long value, references and UTF-8 past a block")
            << QByteArray("<ROW id=\"1\" cap=\"" + block + "x&amp;" + block + "邮'" + block + block + "\"/>") << "cap"
            << QVariant(QString::fromUtf8(block + "x&" + block + "邮'" + block + block));
        // The tab sits at offset 35 of the value, inside the third block.
        QTest::newRow("long value, tab past a block")
            << QByteArray("<ROW id=\"1\" cap='" + block + block + "abc\t\"" + block + "'/>") << "cap"
            << QVariant(QString(block + block + "abc \"" + block));
        // The '<' sits at offset 39 of the value, also in the third block.
        QTest::newRow("long value, '<' past a block")
            << QByteArray("<ROW id=\"1\" cap=\"" + block + block + "abcdefg<" + block + "\"/>") << "cap" << refused;
        // 300 bytes encode to 400 Base64 characters, which span 25 blocks.
        QTest::newRow("long BLOB") << QByteArray("<ROW id=\"1\" ico=\"" + QByteArray(300, '\x5a').toBase64() + "\"/>")
                                   << "ico" << QVariant(QByteArray(300, '\x5a'));
        // An attribute that names no declared field is refused.
        QTest::newRow("not a field") << QByteArray("<ROW id=\"1\" nope=\"1\"/>") << "id" << refused;
        QTest::newRow("bad integer") << QByteArray("<ROW id=\"1x\"/>") << "id" << refused;
    }

    void rowShapes()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // The packet starts with an XML declaration, and the three fields cover an integer, a text
        // and a BLOB.
        const QByteArray packet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS>"
                                  "<FIELD attrname=\"id\" fieldtype=\"i4\"/>"
                                  "<FIELD attrname=\"cap\" fieldtype=\"string\"/>"
                                  "<FIELD attrname=\"ico\" fieldtype=\"bin.hex\"/></FIELDS></METADATA><ROWDATA>"
                                  + rows + "</ROWDATA></DATAPACKET>";
        // Returns the named field of the last row, so each case is judged by its final row.
        auto read = [&](bool scanRows, int cut) {
            TDataPacketReader reader(scanRows);
            reader.addData(packet.left(cut));
            reader.addData(packet.mid(cut));
            const TDataPacket p = reader.finish();
            return p.value(p.rowCount() - 1, p.fieldIndex(field));
        };
        // Cuts run from the whole packet downward. Without the scanner the reader runs only once,
        // unsplit.
        for (int cut = packet.size(); cut >= 0; --cut) {
            for (bool scanRows : {true, false}) {
                if (!scanRows && cut != packet.size())
                    continue;
                QVariant got;
                const QString message = failureOf([&] { got = read(scanRows, cut); });
                if (!expected.isValid()) {
                    QVERIFY2(!message.isEmpty(), qPrintable(QStringLiteral("accepted, cut at %1").arg(cut)));
                    continue;
                }
                QVERIFY2(message.isEmpty(), qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(message)));
                // An integer expectation is compared through toLongLong, so an integer read back
                // at another width still matches.
                if (expected.type() == QVariant::LongLong)
                    QCOMPARE(got.toLongLong(), expected.toLongLong());
                else
                    QCOMPARE(got, expected);
            }
        }
    }

    // Nothing after the end of the document is read, whichever piece it
    // comes in: bytes that are not UTF-8 there change nothing.
    void bytesAfterTheDocumentAreNotRead()
    {
        // Ten arbitrary bytes, some not valid UTF-8, follow the closing tag. At every cut, with
        // the scanner on and off, the three rows must still come through.
        const QByteArray packet = catalogue() + QByteArray("]u)\0\x80`\0\0<x", 10);
        for (bool scanRows : {true, false}) {
            for (int cut = 0; cut <= packet.size(); ++cut) {
                TDataPacketReader reader(scanRows);
                reader.addData(packet.left(cut));
                reader.addData(packet.mid(cut));
                QCOMPARE(reader.finish().rowCount(), 3);
            }
        }
    }

    void readingOutsideTheRowsThrows()
    {
        const TDataPacket p = TDataPacket::parse(catalogue());
        // Row 3 and field 7 are each one past the last (3 rows, 7 fields), and negative indexes
        // are refused as well.
        for (auto at : {qMakePair(3, 0), qMakePair(-1, 0), qMakePair(0, 7), qMakePair(0, -1)})
            QVERIFY_EXCEPTION_THROWN(p.value(at.first, at.second), Exception);
        // Reading a text field as bytes, or a BLOB as text, throws.
        QVERIFY_EXCEPTION_THROWN(p.bytes(0, p.fieldIndex("cap")), Exception);
        QVERIFY_EXCEPTION_THROWN(p.text(0, p.fieldIndex("ico")), Exception);
    }

    // Rows of NULLs cost memory for every declared field; many fields and
    // many empty rows must not turn a small packet into a huge allocation.
    void emptyCellsAreBounded()
    {
        QByteArray xml = "<DATAPACKET><METADATA><FIELDS>";
        // 500 i4 fields and 12000 empty rows make six million cells from a packet of under 100 KB.
        for (int f = 0; f < 500; ++f)
            xml += "<FIELD attrname=\"f" + QByteArray::number(f) + "\" fieldtype=\"i4\"/>";
        xml += "</FIELDS></METADATA><ROWDATA>";
        xml += QByteArray("<ROW/>").repeated(12000);
        xml += "</ROWDATA></DATAPACKET>";
        const QString message = failureOf([&] { TDataPacket::parse(xml); });
        QVERIFY2(message.contains("more memory than the packet"), qPrintable(message));
        // The same fields with a few rows are fine.
        const int rowData = xml.indexOf("<ROW/>");
        // The same fields with only 100 rows make 50000 cells, which are accepted.
        const QByteArray few = xml.left(rowData) + QByteArray("<ROW/>").repeated(100) + "</ROWDATA></DATAPACKET>";
        QCOMPARE(TDataPacket::parse(few).rowCount(), 100);
    }

    // The SOAP reply reader is fed as the network delivers: byte by byte it
    // must find the same packet, and a fault's text.
    void soapReplyInPieces_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("fault");
        const QByteArray packet = catalogue();
        // The header carries its own return element, which the reader must not take for the
        // result.
        const QByteArray head = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                                "envelope/\"><soap:Header><return>bm8=</return></soap:Header><soap:Body>";
        const QByteArray tail = "</soap:Body></soap:Envelope>";
        // xsi:type holds a '>' inside an attribute, and RecsOut follows the result.
        QTest::newRow("result") << head
                                       + "<r:AS_GetRecordsResponse xmlns:r=\"urn:x\"><return xsi:type=\"a>b\" "
                                         "xmlns:xsi=\"urn:y\">"
                                       + packet.toBase64()
                                       + "</return><RecsOut>3</RecsOut>"
                                         "</r:AS_GetRecordsResponse>"
                                       + tail
                                << packet << QString();
        // Line breaks inside the Base64 are skipped. A second return after the first is not added
        // to the result.
        QTest::newRow("wrapped result") << head + "<AS_GetRecordsResponse><return>\r\n"
                                               + packet.toBase64(QByteArray::Base64Encoding).insert(20, "\r\n ")
                                               + "</return><return>AAAA</return></AS_GetRecordsResponse>" + tail
                                        << packet << QString();
        // The result may come as CDATA.
        QTest::newRow("cdata result") << head + "<X><return><![CDATA[" + packet.toBase64() + "]]></return></X>" + tail
                                      << packet << QString();
        // The &quot; references in the fault string are resolved in faultString.
        QTest::newRow("fault") << head
                                      + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Provider "
                                        "&quot;x&quot; not found</faultstring></soap:Fault>"
                                      + tail
                               << QByteArray() << "Provider \"x\" not found";
    }

    void soapReplyInPieces()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, packet);
        QFETCH(QString, fault);
        // The reply is fed in pieces of 1, 3 and 4096 bytes. decoded gathers what the callback
        // receives as the result is read.
        for (int piece : {1, 3, 4096}) {
            QByteArray decoded;
            SoapReplyReader reader([&](const QByteArray &bytes) { decoded += bytes; });
            for (int at = 0; at < reply.size(); at += piece)
                reader.addData(reply.mid(at, piece));
            reader.finish();
            QVERIFY2(reader.isSoap(), qPrintable(reader.notSoapReason()));
            QCOMPARE(reader.isFault(), !fault.isEmpty());
            QCOMPARE(reader.faultString(), fault);
            QCOMPARE(reader.hasResult(), fault.isEmpty());
            // resultIsBase64 is true in every row, the fault included.
            QVERIFY(reader.resultIsBase64());
            QCOMPARE(decoded, packet);
        }
    }

    // The result is handed on while it arrives, never gathered whole.
    void soapResultStreams()
    {
        // 300 KiB are fed in 4096-byte pieces. No callback may get more than one piece's worth,
        // and there must be at least 307200 / 4096 = 75 calls.
        const QByteArray payload(300 * 1024, 'x');
        const QByteArray reply = "<soap:Envelope xmlns:soap=\"urn:s\"><soap:Body><R><return>" + payload.toBase64()
                                 + "</return></R></soap:Body></soap:Envelope>";
        int calls = 0, largest = 0;
        qint64 decoded = 0;
        SoapReplyReader reader([&](const QByteArray &bytes) {
            ++calls;
            largest = qMax(largest, bytes.size());
            decoded += bytes.size();
        });
        const int piece = 4096;
        for (int at = 0; at < reply.size(); at += piece)
            reader.addData(reply.mid(at, piece));
        reader.finish();
        QCOMPARE(decoded, qint64(payload.size()));
        QVERIFY2(largest <= piece, qPrintable(QString::number(largest)));
        QVERIFY(calls >= payload.size() / piece);
    }

    void soapReplyThatIsNot_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("html") << QByteArray("<html><body>gone</body></html>") << "<html>";
        // Plain text is reported together with its line.
        QTest::newRow("text") << QByteArray("hello, world") << "line 1";
        QTest::newRow("cut") << QByteArray("<soap:Envelope xmlns:soap=\"urn:s\"><soap:Body><R><return>QUJD")
                             << "ends before";
    }

    void soapReplyThatIsNot()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);
        SoapReplyReader reader([](const QByteArray &) {});
        reader.addData(reply);
        reader.finish();
        QVERIFY(!reader.isSoap());
        QVERIFY2(reader.notSoapReason().contains(reason), qPrintable(reader.notSoapReason()));
    }

    void base64FromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Empty text is valid Base64.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("one pad") << "QUJDRA==" << true;
        QTest::newRow("no pad") << "QUJD" << true;
        QTest::newRow("line breaks") << "QUJD\r\nREVG\n" << true;
        QTest::newRow("binary") << QString::fromLatin1(QByteArray("\x00\xff\x10\x80", 4).toBase64()) << true;
        QTest::newRow("bad char") << "QU*D" << false;
        // Nothing may follow the padding.
        QTest::newRow("data after pad") << "QQ==QUJD" << false;
        QTest::newRow("non-latin") << QString::fromUtf8("QUJ邮") << false;
        QTest::newRow("Latin-1 letter") << QString::fromLatin1("QUJ\xe9") << false;
    }

    void base64FromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QByteArray out;
        QCOMPARE(Base64Text::decode(text.constData(), text.size(), &out), valid);
        if (valid) {
            QCOMPARE(out, QByteArray::fromBase64(text.toLatin1()));
            // Valid input, even empty, gives a non-null array.
            QVERIFY(!out.isNull());
        }
    }

    // Split anywhere, with line breaks anywhere, the pieces decode to the bytes.
    void base64InPieces()
    {
        QByteArray bytes;
        // The 200 bytes come from a fixed formula, so they cover many byte values and stay the
        // same on every run.
        for (int i = 0; i < 200; ++i)
            bytes += char((i * 73 + 11) & 0xFF);
        // Step 0 leaves the text unbroken; 5, 7 and 76 put CRLF every step characters, 76 being
        // the MIME line length.
        for (int step : {0, 5, 7, 76}) {
            QByteArray text = bytes.toBase64();
            // at advances by step + 2 to skip the CRLF just inserted.
            for (int at = step; step && at < text.size(); at += step + 2)
                text.insert(at, "\r\n");
            const QString wide = QString::fromLatin1(text);
            for (int cut = 0; cut <= text.size(); ++cut) {
                // One decoder reads 8-bit text and the other UTF-16; both must give the bytes
                // whatever the cut.
                Base64Decoder narrow, utf16;
                QByteArray a, b;
                QVERIFY(narrow.feed(text.constData(), cut, &a));
                QVERIFY(narrow.feed(text.constData() + cut, text.size() - cut, &a));
                QVERIFY(utf16.feed(wide.constData(), cut, &b));
                QVERIFY(utf16.feed(wide.constData() + cut, wide.size() - cut, &b));
                QCOMPARE(a, bytes);
                QCOMPARE(b, bytes);
            }
        }
        Base64Decoder high;
        QByteArray out;
        QVERIFY(!high.feed("QUJDQUJ\xe9", 8, &out)); // a byte past ASCII in a group
        Base64Decoder spent;
        // A character outside the alphabet fails the feed.
        QVERIFY(!spent.feed("QUJD*", 5, &out));
        QVERIFY(!spent.feed("QUJD", 4, &out)); // invalid for good
    }

    void writerRejectsMisuse()
    {
        TDataPacketWriter w;
        w.addField("id", TFieldType::Integer);
        // A row must have exactly one value per field, and no field may be added after the first
        // row. The refused addRow leaves no row, so one record is read.
        QVERIFY_EXCEPTION_THROWN(w.addRow({1, 2}), Exception);
        w.addRow({1});
        QVERIFY_EXCEPTION_THROWN(w.addField("late", TFieldType::String), Exception);
        TClientDataSet ds;
        ds.loadFromDataPacket(w.packet());
        QCOMPARE(ds.recordCount(), 1);
    }
};

// Runs without a GUI application, because none of these tests shows a window.
QTEST_GUILESS_MAIN(TestDataPacket)
#include "tst_datapacket.moc"
