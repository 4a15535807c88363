/*
 * Tests MailMessage parsing of raw mail: header decoding (encoded words, folding, date, priority,
 * receipt address), flattening of the MIME tree into a list of MailPart objects, the MessageBody
 * plain text and HTML, and saving parts to disk. Each test writes a message with LF line ends,
 * turns it into CRLF through crlf, calls parse, and then checks the accessors. The data-driven
 * slots (realWorld, shownAsSent, brokenMime) take rows whose values are pushed in the same order
 * as their addColumn calls. saveAttachments reduces a message to two lists, the listed names and
 * the saved bytes, so that a row can compare them whole. saveErrors forces write failures through
 * directory permissions and underFileSizeLimit and checks the exception text.
 */
#include "FileSizeLimit.h"
#include "mime/DecodeEmail.h"
#include "app/Exception.h"
#include "mime/MailMessage.h"
#include "mime/MessageBody.h"
#include "settings/TextCodec.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// The argument is taken by value, so replace changes only the copy. Every "\n" becomes "\r\n", so
// text that already holds CRLF would end up with "\r\r\n"; fixtures must be written with bare LF.
// The "garbage" and "empty" rows skip this call.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// Shared fixture for multipart and saveErrors. After the preamble come three parts: a base64
// gb2312 text part, a base64 binary attachment whose name is an encoded word, and a text/plain
// attachment named in RFC 2231 form. saveErrors relies on index 1 being the four-byte binary part.
// The folded Cc and Subject lines and both receipt headers are there to test unfolding and header
// precedence.
const QByteArray Multipart = crlf("From: =?gb2312?B?1tDOxA==?= <zhang@example.cn>\n"
                                  "To: \"Li, Si\" <li@example.cn>, wang@example.cn\n"
                                  "Cc: =?gb2312?B?1tA=?= <c1@example.cn>,\n"
                                  "\tc2@example.cn\n"
                                  "Subject: =?gb2312?B?1tDOxA==?=\n"
                                  " =?gb2312?B?1tDOxA==?=\n"
                                  "Date: Tue, 01 Dec 2026 08:30:15 +0000\n"
                                  "Organization: Example Ltd\n"
                                  "X-Priority: 2 (High)\n"
                                  "Disposition-Notification-To: zhang@example.cn\n"
                                  "Return-Receipt-To: other@example.cn\n"
                                  "MIME-Version: 1.0\n"
                                  "Content-Type: multipart/mixed; boundary=\"XX\"\n"
                                  "\n"
                                  "preamble\n"
                                  "--XX\n"
                                  "Content-Type: text/plain; charset=gb2312\n"
                                  "Content-Transfer-Encoding: base64\n"
                                  "\n"
                                  "1tDOxA0KbGluZSAy\n"
                                  "--XX\n"
                                  "Content-Type: application/octet-stream; name=\"=?gb2312?B?1tDOxA==?=.pdf\"\n"
                                  "Content-Disposition: attachment; filename=\"=?gb2312?B?1tDOxA==?=.pdf\"\n"
                                  "Content-Transfer-Encoding: base64\n"
                                  "\n"
                                  "AAEC/w==\n"
                                  "--XX\n"
                                  "Content-Type: text/plain\n"
                                  "Content-Disposition: attachment; filename*=utf-8''%E4%B8%AD.txt\n"
                                  "\n"
                                  "hello\n"
                                  "--XX--\n");

// Every part listed for saving as "name|type" (the name shown through
// display) and the bytes its saving writes.
void saveAttachments(const MailMessage &msg, const std::function<QString(const QByteArray &)> &display,
                     QStringList &listed, QByteArrayList &bytes)
{
    // The directory and every file saved in it are deleted when the helper returns, so each file
    // is read back into bytes straight after saving.
    QTemporaryDir dir;
    for (const MailPart &part : msg.parts()) {
        // Only parts that report isAttachment are listed; text shown in the body is skipped, which
        // is why most rows expect empty lists.
        if (!part.isAttachment())
            continue;
        // A part without a file name is listed under its content type, so a row expects entries
        // such as "message/rfc822|message/rfc822". The type after the bar is always the raw
        // content type, read as Latin-1.
        listed << display(part.fileName().isEmpty() ? part.contentType() : part.fileName()) + '|'
                      + QString::fromLatin1(part.contentType());
        // Each file is named after the number of files saved so far (0, 1, 2, ...), so two parts
        // with the same name never overwrite each other.
        const QString path = dir.filePath(QString::number(bytes.size()));
        part.saveTo(path);
        QFile file(path);
        // On failure QVERIFY returns from this helper only; the rest of the parts go unlisted, so
        // the list comparisons in the caller also fail.
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes << file.readAll();
    }
}

} // namespace

// Each private slot is a test; the _data slots fill the row tables that the slot with the same
// name without "_data" reads through QFETCH.
class TestMailMessage : public QObject
{
    Q_OBJECT
private slots:
    void multipart();
    void realWorld_data();
    void realWorld();
    void shownAsSent_data();
    void shownAsSent();
    void plainMessageIsItsOwnPart();
    void headersOnly();
    void brokenMime_data();
    void brokenMime();
    void saveErrors();
};

// Parses the shared fixture once and checks every header accessor, the three parts and one save.
void TestMailMessage::multipart()
{
    MailMessage msg;
    msg.parse(Multipart);
    // Encoded words decoded in their charset (UTF-8 out), folding undone,
    // the fold between two adjacent words gone.
    QCOMPARE(QString::fromUtf8(msg.subject()), QString::fromUtf8("中文中文"));
    QCOMPARE(QString::fromUtf8(msg.fromText()), QString::fromUtf8("中文 <zhang@example.cn>"));
    // The quotes around "Li, Si" are removed in the shown text, even though the name holds a
    // comma.
    QCOMPARE(msg.toText(), QByteArray("Li, Si <li@example.cn>, wang@example.cn"));
    QCOMPARE(QString::fromUtf8(msg.ccText()), QString::fromUtf8("中 <c1@example.cn>, c2@example.cn"));
    // header() returns the raw value: folding is undone to a single space, but the encoded words
    // stay undecoded.
    QCOMPARE(msg.header("Subject"), QByteArray("=?gb2312?B?1tDOxA==?= =?gb2312?B?1tDOxA==?="));
    // QDateTime equality compares instants, so this passes whatever the time spec; the next line
    // checks separately that the date was converted to local time.
    QCOMPARE(msg.date(), QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15), Qt::UTC).toLocalTime());
    QCOMPARE(msg.date().timeSpec(), Qt::LocalTime);
    QCOMPARE(msg.organization(), QByteArray("Example Ltd"));
    // X-Priority "2 (High)" gives 2, so only the leading number is used.
    QCOMPARE(msg.priority(), 2);
    // Both receipt headers are present and the Disposition-Notification-To address is returned;
    // plainMessageIsItsOwnPart shows that Return-Receipt-To is used when it stands alone.
    QCOMPARE(msg.receiptRecipient(), QByteArray("zhang@example.cn"));

    // The preamble does not become a part; the three parts between the delimiters do.
    QCOMPARE(msg.parts().size(), 3);
    const MailPart &text = msg.parts().at(0);
    QCOMPARE(text.kind(), MailPart::Kind::Text);
    // The base64 text is decoded in its charset and split at CRLF into two lines, with no trailing
    // empty line.
    QCOMPARE(text.lines(), (QStringList{QString::fromUtf8("中文"), "line 2"}));
    const MailPart &pdf = msg.parts().at(1);
    QVERIFY(pdf.isAttachment());
    QCOMPARE(QString::fromUtf8(pdf.fileName()), QString::fromUtf8("中文.pdf"));
    QCOMPARE(pdf.contentType(), QByteArray("application/octet-stream"));
    // The explicit length of 4 keeps the embedded zero byte, which the C-string constructor would
    // stop at.
    QCOMPARE(pdf.decodedContent(), QByteArray("\x00\x01\x02\xff", 4));
    // A text part sent as an attachment stays an attachment; RFC 2231 name.
    const MailPart &txt = msg.parts().at(2);
    QVERIFY(txt.isAttachment());
    QCOMPARE(QString::fromUtf8(txt.fileName()), QString::fromUtf8("中.txt"));

    QTemporaryDir dir;
    const QString path = dir.filePath("a.pdf");
    // saveTo writes the decoded bytes, not the base64 text, as the read-back comparison shows.
    pdf.saveTo(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("\x00\x01\x02\xff", 4));
}

void TestMailMessage::realWorld_data()
{
    QTest::addColumn<QByteArray>("raw");  // LF line ends here, CRLF on the wire
    QTest::addColumn<QString>("subject"); // as the mailbox shows it
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("body");            // the text parts' lines, joined by "\n"
    QTest::addColumn<QStringList>("attachments"); // "name|type"
    QTest::addColumn<QByteArrayList>("saved");    // each attachment's saved bytes

    // zw is the text most rows expect to see; gb and utf8 are raw byte forms of it that the rows
    // feed in, so each row checks detection or a declared charset against the same result.
    const QString zw = QString::fromUtf8("中文");
    const QByteArray gb("\xD6\xD0\xCE\xC4");
    const QByteArray utf8 = zw.toUtf8();
    const QStringList none;
    const QByteArrayList nothing;

    // Headers
    QTest::newRow("lower-case encodings") << QByteArray(
        "From: =?utf-8?q?Zhang_San?= <zs@example.cn>\nSubject: =?utf-8?b?5Lya6K6u?= notes for Monday\n\nhi\n")
                                          << QString::fromUtf8("会议 notes for Monday") << "Zhang San <zs@example.cn>"
                                          << "hi" << none << nothing;
    QTest::newRow("ISO-8859-1 words") << QByteArray(
        "From: =?iso-8859-1?q?Ren=e9?= <r@example.fr>\nSubject: Re: =?ISO-8859-1?Q?caf=E9?= ouvert\n\nx\n")
                                      << QString::fromUtf8("Re: café ouvert")
                                      << QString::fromUtf8("René <r@example.fr>") << "x" << none << nothing;
    // A Big5 encoded word is expected to decode to the same zw.
    QTest::newRow("Big5 word") << QByteArray("From: a@example.tw\nSubject: =?big5?B?pKSk5Q==?=\n\nx\n") << zw
                               << "a@example.tw"
                               << "x" << none << nothing;
    // The double spaces outside the encoded words are kept, but the single space between the two
    // adjacent words is dropped. The second word's lower-case "b" is accepted.
    QTest::newRow("adjacent GB2312 words, spaces around")
        << QByteArray("Subject: Re:  =?gb2312?B?1tA=?= =?gb2312?b?zsQ=?=  notes\n\nx\n") << "Re:  " + zw + "  notes"
        << ""
        << "x" << none << nothing;
    // A fold (CRLF plus tab) between two adjacent encoded words is removed like a plain space,
    // giving "ab"; the space before "c" stays.
    QTest::newRow("adjacent words across a fold")
        << QByteArray("Subject: =?utf-8?q?a?=\n\t=?utf-8?q?b?= c\n\nx\n") << "ab c"
        << ""
        << "x" << none << nothing;
    // The second word has no closing "?=", so it is kept as literal text while the first one is
    // still decoded.
    QTest::newRow("malformed word stays as text")
        << QByteArray("Subject: =?gb2312?B?1tDOxA==?= =?gb2312?B?YWJj\n\nx\n") << zw + " =?gb2312?B?YWJj"
        << ""
        << "x" << none << nothing;
    // A charset the codec does not know, with bytes that are not valid UTF-8, leaves the whole
    // encoded word as it was sent.
    QTest::newRow("unknown charset, not UTF-8: the word as sent")
        << QByteArray("Subject: Re: =?x-unknown?B?1tDOxA==?=\n\nx\n") << "Re: =?x-unknown?B?1tDOxA==?="
        << ""
        << "x" << none << nothing;
    // The tag joined to the word by a dash is removed with the dash; the next row shows that when
    // a space separates them, the tag is kept.
    QTest::newRow("spam tag and dash") << QByteArray("Subject: ***SPAM***-=?utf-8?q?Hello_World?=\n\nx\n")
                                       << "Hello World"
                                       << ""
                                       << "x" << none << nothing;
    QTest::newRow("spam tag apart") << QByteArray("Subject: ***SPAM*** =?utf-8?q?Hi?=\n\nx\n") << "***SPAM*** Hi"
                                    << ""
                                    << "x" << none << nothing;
    // A subject of raw bytes with no charset is expected to display as zw through
    // TextCodec::toDisplay, with both spaces kept.
    QTest::newRow("raw 8-bit subject") << QByteArray("Subject: " + gb + "  test\n\nx\n") << zw + "  test"
                                       << ""
                                       << "x" << none << nothing;

    // Bodies
    QTest::newRow("no charset, UTF-8") << QByteArray("Content-Type: text/plain\n\n" + utf8 + "\n") << ""
                                       << "" << zw << none << nothing;
    // A body with no Content-Type at all is detected from its bytes just like the labelled
    // text/plain case above.
    QTest::newRow("no charset, GB2312") << QByteArray("MIME-Version: 1.0\n\n" + gb + "\n") << ""
                                        << "" << zw << none << nothing;
    QTest::newRow("unknown charset") << QByteArray("Content-Type: text/plain; charset=x-unknown\n\n" + gb + "\n") << ""
                                     << "" << zw << none << nothing;
    // A us-ascii label is overridden when the body holds 8-bit bytes, which are then read as UTF-8
    // here.
    QTest::newRow("us-ascii over 8-bit") << QByteArray("Content-Type: text/plain; charset=us-ascii\n\n" + utf8 + "\n")
                                         << ""
                                         << "" << zw << none << nothing;
    QTest::newRow("Big5 body") << QByteArray("Content-Type: text/plain; charset=\"big5\"\n\n\xA4\xA4\xA4\xE5\n") << ""
                               << "" << zw << none << nothing;
    // A body that starts with an empty line keeps it as a leading "\n"; only the final line break
    // is dropped.
    QTest::newRow("body starting with an empty line") << QByteArray("Subject: s\n\n\nx\n") << "s"
                                                      << ""
                                                      << "\nx" << none << nothing;

    // Structure and attachments
    QTest::newRow("digest") << QByteArray(
        "Subject: digest\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"out\"\n\n"
        "--out\nContent-Type: text/plain\n\nToday:\n"
        "--out\nContent-Type: multipart/digest; boundary=\"dd\"\n\n"
        "--dd\n\nFrom: a@example.com\nSubject: one\n\nbody one\n"
        "--dd\n\nFrom: b@example.com\nSubject: two\n\nbody two\n--dd--\n--out--\n")
                            << "digest"
                            << ""
                            << "Today:" << QStringList{"message/rfc822|message/rfc822", "message/rfc822|message/rfc822"}
                            << QByteArrayList{"From: a@example.com\nSubject: one\n\nbody one",
                                              "From: b@example.com\nSubject: two\n\nbody two"};
    // The boundary is given in RFC 2231 form with a charset, and the filename pieces arrive as *1
    // before *0. They must be joined by index to give "This is a.asc"; the two adjacent string
    // literals form one list entry.
    QTest::newRow("quoted RFC 2231 boundary and continued name") << QByteArray(
        "Subject: signed\nMIME-Version: 1.0\nContent-Type: multipart/signed; protocol=\"application/pgp-signature\";\n"
        " boundary*=\"ansi-x3.4-1968''=_zz\"\n\n"
        "--=_zz\nContent-Type: text/plain\n\nsigned text\n"
        "--=_zz\nContent-Type: application/pgp-signature\n"
        "Content-Disposition: attachment; filename*1*=\"%20a.asc\"; filename*0*=\"''This%20is\"\n\nSIG\n--=_zz--\n")
                                                                 << "signed"
                                                                 << ""
                                                                 << "signed text"
                                                                 << QStringList{"This is "
                                                                                "a.asc|application/pgp-signature"}
                                                                 << QByteArrayList{"SIG"};
    // Covers three RFC 2231 forms: percent-encoded gb2312, a quoted utf-8 value, and name*0/name*1
    // continuations. The expected "part two.bin" shows that the continuations win over the plain
    // name="fallback.bin".
    QTest::newRow("RFC 2231 names with charsets")
        << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n"
                      "--b\nContent-Type: application/octet-stream\nContent-Disposition: attachment; "
                      "filename*=gb2312''%D6%D0%CE%C4.txt\n\n1\n"
                      "--b\nContent-Type: application/octet-stream; name*=\"utf-8''%E4%B8%AD.bin\"\n\n2\n"
                      "--b\nContent-Type: application/octet-stream; name=\"fallback.bin\"; name*0=\"part \"; "
                      "name*1=two.bin\n\n3\n--b--\n")
        << ""
        << ""
        << ""
        << QStringList{zw + ".txt|application/octet-stream", QString::fromUtf8("中.bin|application/octet-stream"),
                       "part two.bin|application/octet-stream"}
        << QByteArrayList{"1", "2", "3"};
    // An empty line right after a part's headers belongs to the content: the octet-stream part
    // saves "\nafter\n", keeping both its leading and its trailing empty line. The base64 part
    // decodes even with a blank first line.
    QTest::newRow("part starting with an empty line")
        << QByteArray(
               "Content-Type: multipart/mixed; boundary=b\n\n"
               "--b\nContent-Type: application/octet-stream\nContent-Disposition: attachment; "
               "filename=blank.txt\n\n\nafter\n\n"
               "--b\nContent-Type: image/png; name=p.png\nContent-Transfer-Encoding: base64\n\n\niVBORw0KGgo=\n--b--\n")
        << ""
        << ""
        << "" << QStringList{"blank.txt|application/octet-stream", "p.png|image/png"}
        << QByteArrayList{"\nafter\n", "\x89PNG\r\n\x1a\n"};
    // Mailers that state a multipart and then send no parts: the text is what there is to read.
    QTest::newRow("multipart without a boundary")
        << QByteArray("Subject: s\nMIME-Version: 1.0\nContent-Type: multipart/alternative;\n\nBlah blah\n") << "s"
        << ""
        << "Blah blah" << none << nothing;
    // A boundary that never appears in the content also leaves everything as body text, inner
    // empty line included.
    QTest::newRow("boundary that never occurs")
        << QByteArray("Content-Type: multipart/mixed; boundary=\"BOUNDARY\"\n\nHi there,\n\nthe fish.\n") << ""
        << ""
        << "Hi there,\n\nthe fish." << none << nothing;
    // The inner multipart reuses the outer boundary "b" and ends up holding no parts; it is
    // dropped, and only "real text" is left.
    QTest::newRow("empty multipart beside the parts")
        << QByteArray("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: multipart/alternative; "
                      "boundary=\"b\"\n\n\n"
                      "--b\nContent-Type: text/plain\n\nreal text\n--b--\n")
        << ""
        << ""
        << "real text" << none << nothing;
    // A plain text body is handed to the part without KMime's body parse,
    // unless it carries a uuencoded or yEnc file or begins with an empty line;
    // either way the text is the same (KMime leaves such a file in the text).
    QTest::newRow("quoted-printable text body")
        << QByteArray("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
                      "=E4=B8=AD=E6=96=87 soft=\nbreak\n")
        << ""
        << "" << zw + " softbreak" << none << nothing;
    QTest::newRow("text body beginning with an empty line") << QByteArray("Subject: s\n\n\nsecond line\n") << "s"
                                                            << ""
                                                            << "\nsecond line" << none << nothing;
    // The uuencoded block becomes an attachment named after its begin line and typed
    // application/octet-stream; only the text before it stays in the body.
    QTest::newRow("uuencoded file in a text body")
        << QByteArray("Subject: u\n\nsee the file\n\nbegin 644 x.bin\n#0V%T\n`\nend\n") << "u"
        << ""
        << "see the file" << QStringList{"x.bin|application/octet-stream"} << QByteArrayList{"Cat"};
    // A multipart with a name parameter and no boundary is listed for saving as a whole. Its raw
    // content, trailing LF included, is what gets saved.
    QTest::newRow("named multipart without parts stays an attachment")
        << QByteArray("Content-Type: multipart/mixed; name=m.eml\n\nraw\n") << ""
        << ""
        << "" << QStringList{"m.eml|multipart/mixed"} << QByteArrayList{"raw\n"};
}

void TestMailMessage::realWorld()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, subject);
    QFETCH(QString, from);
    QFETCH(QString, body);
    QFETCH(QStringList, attachments);
    QFETCH(QByteArrayList, saved);

    MailMessage msg;
    msg.parse(crlf(raw));
    // TextCodec::toDisplay turns the subject bytes into the shown string; rows with no Subject
    // expect "".
    QCOMPARE(TextCodec::toDisplay(msg.subject()), subject);
    QCOMPARE(TextCodec::toDisplay(msg.fromText()), from);
    QStringList listed;
    QByteArrayList bytes;
    // Attachment names here go through zaskar::DecodeHeaderDisplay, while shownAsSent uses
    // TextCodec::toDisplay, so both display functions get tested on names.
    saveAttachments(msg, zaskar::DecodeHeaderDisplay, listed, bytes);
    // plainText joins the text parts; it is empty when the message has only attachments.
    QCOMPARE(msg.body().plainText(), body);
    QCOMPARE(listed, attachments);
    QCOMPARE(bytes, saved);
}

// Small messages shaped like real mail that the reader once showed wrongly.
void TestMailMessage::shownAsSent_data()
{
    QTest::addColumn<QByteArray>("raw");          // LF line ends here, CRLF on the wire
    QTest::addColumn<QString>("subject");         // as shown
    QTest::addColumn<QString>("plain");           // the body's plain text
    QTest::addColumn<QString>("html");            // what the HTML body contains; empty: no HTML body
    QTest::addColumn<QStringList>("attachments"); // "name|type" of the parts listed for saving
    QTest::addColumn<QByteArrayList>("saved");    // their saved bytes

    // separator() is the string plainText puts between consecutive text parts, as the list-footer
    // row expects.
    const QString sep = MessageBody::separator();
    const QStringList none;
    const QByteArrayList nothing;
    const QByteArray gbText("\xC4\xFA\xBA\xC3\xA3\xAC\xC7\xEB\xB2\xE9\xCA\xD5"); // 您好，请查收

    // The child boundary is the parent's boundary plus "AA". Delimiter lines must match the whole
    // boundary, or the child's lines would end the parent. The gb2312 plain and HTML parts are
    // both shown.
    QTest::newRow("child boundary begins with the parent's")
        << QByteArray("Subject: s\nMIME-Version: 1.0\nContent-Type: multipart/related;\n"
                      "\tboundary=\"----=_NextPart_X\"\n\nThis is a multi-part message in MIME format.\n\n"
                      "------=_NextPart_X\nContent-Type: multipart/alternative;\n\tboundary=\"----=_NextPart_XAA\"\n\n"
                      "------=_NextPart_XAA\nContent-Type: text/plain; charset=\"gb2312\"\n"
                      "Content-Transfer-Encoding: 8bit\n\n"
                      + gbText + "\n\n------=_NextPart_XAA\nContent-Type: text/html; charset=\"gb2312\"\n\n<p>" + gbText
                      + "</p>\n\n------=_NextPart_XAA--\n\n------=_NextPart_X--\n")
        << "s" << QString::fromUtf8("您好，请查收") << QString::fromUtf8("<p>您好，请查收</p>") << none << nothing;
    // The delimiter line "--b \t" has trailing whitespace and is still recognised. The footer
    // becomes a second text part, joined to the first by sep.
    QTest::newRow("list footer as its own part")
        << QByteArray("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
                      "The meeting moves to Friday.\n--b \t\nContent-Type: text/plain; charset=us-ascii\n\n"
                      "_______________\nteam mailing list\n--b--\n")
        << ""
        << "The meeting moves to Friday." + sep + "_______________\nteam mailing list"
        << "" << none << nothing;
    // The final "--b" opens an empty part that is never closed; it yields nothing, and the two
    // earlier parts are kept.
    QTest::newRow("no closing delimiter, empty tail")
        << QByteArray("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
                      "the text\n--b\nContent-Type: application/pdf; name=a.pdf\n\n%PDF\n--b\n")
        << ""
        << "the text"
        << "" << QStringList{"a.pdf|application/pdf"} << QByteArrayList{"%PDF"};
    // The first text part is the body. The delivery-status and rfc822-headers parts are listed by
    // type; the first keeps its trailing "\n" from the blank line before the delimiter, and the
    // second has none.
    QTest::newRow("delivery report") << QByteArray(
        "Subject: Undelivered Mail Returned to Sender\nContent-Type: multipart/report; "
        "report-type=delivery-status;\n boundary=\"R\"\n\n--R\nContent-Description: Notification\n"
        "Content-Type: text/plain; charset=us-ascii\n\nYour message could not be delivered to "
        "<nobody@example.com>.\n\n--R\nContent-Type: message/delivery-status\n\n"
        "Final-Recipient: rfc822; nobody@example.com\nAction: failed\n\n"
        "--R\nContent-Type: text/rfc822-headers\n\nFrom: me@example.cn\nSubject: hello\n--R--\n")
                                     << "Undelivered Mail Returned to Sender"
                                     << "Your message could not be delivered to <nobody@example.com>."
                                     << ""
                                     << QStringList{"message/delivery-status|message/delivery-status",
                                                    "text/rfc822-headers|text/rfc822-headers"}
                                     << QByteArrayList{"Final-Recipient: rfc822; nobody@example.com\nAction: failed\n",
                                                       "From: me@example.cn\nSubject: hello"};
    // An inline text part with a file name is both shown in the body and listed for saving.
    QTest::newRow("inline text part with a file name")
        << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain; name=\"note.txt\"\n"
                      "Content-Disposition: inline; filename=\"note.txt\"\n\nPlease see below.\n--b--\n")
        << ""
        << "Please see below."
        << "" << QStringList{"note.txt|text/plain"} << QByteArrayList{"Please see below."};
    // A line holding only a space ends the header block just as an empty line does.
    QTest::newRow("separator line holding a space")
        << QByteArray("Subject: spaced\nContent-Type: text/plain\n \nThe body.\n") << "spaced"
        << "The body."
        << "" << none << nothing;
    // An mbox-style "From " line before the fields is skipped, and the Subject after it is still
    // read.
    QTest::newRow("stray line before the fields")
        << QByteArray("From sender@example.com Sun Dec  1 08:00:00 2026\nSubject: kept\n\nThe body.\n") << "kept"
        << "The body."
        << "" << none << nothing;
    // A first line that is not a header field makes the whole input the body.
    QTest::newRow("message without a head") << QByteArray("Hello,\nthis is all body.\n") << ""
                                            << "Hello,\nthis is all body."
                                            << "" << none << nothing;
    // The uuencoded block is taken out of the text; the lines before and after it are joined with
    // a single LF, giving "Here it is.\nRegards".
    QTest::newRow("uuencoded file in the text")
        << QByteArray("Subject: file\n\nHere it is.\nbegin 644 hello.txt\n,:&5L;&\\@=V]R;&0*\n`\nend\nRegards\n")
        << "file"
        << "Here it is.\nRegards"
        << "" << QStringList{"hello.txt|application/octet-stream"} << QByteArrayList{"hello world\n"};
    // The bytes of one UTF-8 character are split across two encoded words; they must be joined
    // before decoding, and the charset names differ only in case.
    QTest::newRow("character split across two words")
        << QByteArray("Subject: =?utf-8?Q?=E4=B8?= =?UTF-8?Q?=AD=E6=96=87?= ok\n\nx\n") << QString::fromUtf8("中文 ok")
        << "x"
        << "" << none << nothing;
    QTest::newRow("Korean without a label")
        << QByteArray("Subject: [\xB1\xA4\xB0\xED] \xC6\xAF\xBA\xB0 \xC7\xD2\xC0\xCE\nMIME-Version: 1.0\n\n"
                      "[\xb1\xa4\xb0\xed] \xc0\xcc\xb9\xf8 \xc1\xd6 \xc6\xaf\xba\xb0 \xc7\xd2\xc0\xce "
                      "\xc7\xe0\xbb\xe7\xb8\xa6 \xbe\xcb\xb7\xc1\xb5\xe5\xb8\xb3\xb4\xcf\xb4\xd9.\n")
        << QString::fromUtf8("[광고] 특별 할인") << QString::fromUtf8("[광고] 이번 주 특별 할인 행사를 알려드립니다.")
        << "" << none << nothing;
    // Undeclared bytes that are not valid UTF-8 are expected to decode as windows-1252 curly
    // quotes, in both the subject and the body.
    QTest::newRow("windows-1252 quotes without a label")
        << QByteArray("Subject: Re: it\x92s done\nContent-Type: text/plain\n\n"
                      "It\x92s a \x93test\x94, isn\x92t it? We\x92ll see.\n")
        << QString::fromUtf8("Re: it’s done") << QString::fromUtf8("It’s a “test”, isn’t it? We’ll see.") << "" << none
        << nothing;
    // With only an HTML part, plainText holds the whole decoded HTML source. The charset comes
    // from the meta tag because the header names none.
    QTest::newRow("HTML charset named in its meta")
        << QByteArray("Content-Type: text/html\n\n<html><head><meta http-equiv=\"Content-Type\" "
                      "content=\"text/html; charset=big5\"></head><body>\xA4\xA4\xA4\xE5</body></html>\n")
        << ""
        << QString::fromUtf8("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">"
                             "</head><body>中文</body></html>")
        << QString::fromUtf8("<body>中文</body>") << none << nothing;
    // An encoded word labelled unknown-8bit whose bytes are valid UTF-8 decodes as UTF-8 among the
    // plain words.
    QTest::newRow("unknown-8bit word among plain words")
        << QByteArray("Subject: Maintenant je vous =?unknown-8bit?q?pr=C3=A9sente?= le projet\n\nx\n")
        << QString::fromUtf8("Maintenant je vous présente le projet") << "x"
        << "" << none << nothing;
    // The enclosed message has a folded Received field, a double space in the subject, and its own
    // preamble and epilogue. These check that saving leaves it byte for byte as sent.
    const QByteArray enclosed("Received: from a by b;\n\tSun, 1 Dec 2026 08:00:00 +0000\nSubject:  two  spaces\n"
                              "Content-Type: multipart/alternative; boundary=in\n\npreamble\n--in\n\ninner text\n"
                              "--in--\nepilogue\n");
    QTest::newRow("enclosed message saved as it stands")
        << QByteArray("Content-Type: multipart/mixed; boundary=out\n\n--out\nContent-Type: text/plain\n\nForwarded.\n"
                      "--out\nContent-Type: message/rfc822\n\n"
                      + enclosed + "--out--\n")
        << ""
        << "Forwarded."
        << "" << QStringList{"message/rfc822|message/rfc822"}
        << QByteArrayList{enclosed.chopped(1)}; // the last line break belongs to the delimiter
    // With multipart/alternative the HTML is shown and the plain text is still kept as plainText.
    // The text/calendar part ends up neither in the body nor in the list for saving.
    QTest::newRow("alternative: HTML shown, plain text kept")
        << QByteArray("Content-Type: multipart/alternative; boundary=A\n\n--A\nContent-Type: text/plain\n\nplain\n"
                      "--A\nContent-Type: text/html\n\n<b>rich</b>\n--A\nContent-Type: text/calendar\n\n"
                      "BEGIN:VCALENDAR\n--A--\n")
        << ""
        << "plain"
        << "<b>rich</b>" << none << nothing;
}

void TestMailMessage::shownAsSent()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, subject);
    QFETCH(QString, plain);
    QFETCH(QString, html);
    QFETCH(QStringList, attachments);
    QFETCH(QByteArrayList, saved);

    MailMessage msg;
    msg.parse(crlf(raw));
    QCOMPARE(TextCodec::toDisplay(msg.subject()), subject);
    QCOMPARE(msg.body().plainText(), plain);
    // hasHtml must be true exactly when the row gives an expected HTML fragment.
    QCOMPARE(msg.body().hasHtml(), !html.isEmpty());
    // contains is used instead of equality because the row gives only a fragment of the HTML;
    // QVERIFY2 prints the full HTML on failure.
    if (!html.isEmpty())
        QVERIFY2(msg.body().html().contains(html), qPrintable(msg.body().html()));
    QStringList listed;
    QByteArrayList bytes;
    saveAttachments(msg, TextCodec::toDisplay, listed, bytes);
    QCOMPARE(listed, attachments);
    QCOMPARE(bytes, saved);
}

void TestMailMessage::plainMessageIsItsOwnPart()
{
    MailMessage msg;
    // Without MIME headers the whole body is one text part. The doubled spaces and the leading
    // ".." are kept exactly as sent.
    msg.parse(crlf("From: joe@example.com\nSubject: Hi  there\nReturn-Receipt-To: r@example.com\n"
                   "Importance: low\n\nfirst\n..second\n"));
    QCOMPARE(msg.fromText(), QByteArray("joe@example.com"));
    QCOMPARE(msg.subject(), QByteArray("Hi  there"));
    QCOMPARE(msg.receiptRecipient(), QByteArray("r@example.com"));
    // "Importance: low" maps to priority 5; headersOnly shows 3 when no priority header is
    // present.
    QCOMPARE(msg.priority(), 5);
    // Without a Date header, date() returns an invalid QDateTime rather than the current time.
    QVERIFY(!msg.date().isValid());
    QCOMPARE(msg.ccText(), QByteArray());
    QCOMPARE(msg.parts().size(), 1);
    QCOMPARE(msg.parts().at(0).kind(), MailPart::Kind::Text);
    QCOMPARE(msg.parts().at(0).lines(), (QStringList{"first", "..second"}));
}

void TestMailMessage::headersOnly()
{
    MailMessage msg;
    // The quoted display name has backslash-escaped quotes, which fromText shows unescaped.
    msg.parse(crlf("From: \"Joe \\\"J\\\" Bloggs\" <joe@example.com>\nSubject: plain\n\n"));
    QCOMPARE(msg.fromText(), QByteArray("Joe \"J\" Bloggs <joe@example.com>"));
    QCOMPARE(msg.priority(), 3);
    // A message that ends after the blank line has no body and so no parts.
    QVERIFY(msg.parts().isEmpty());
    // After clear, accessors return empty values again.
    msg.clear();
    QCOMPARE(msg.subject(), QByteArray());
}

void TestMailMessage::brokenMime_data()
{
    QTest::addColumn<QByteArray>("raw");
    // Every row must parse, and each of its parts must decode, without throwing or crashing; only
    // "nested" checks the result.
    QTest::newRow("no boundary parameter") << crlf("Content-Type: multipart/mixed\n\n--a\n\nx\n");
    QTest::newRow("no closing boundary") << crlf(
        "Content-Type: multipart/mixed; boundary=a\n\n--a\nContent-Type: text/plain\n\nx\n");
    QTest::newRow("bad base64") << crlf(
        "Content-Type: application/x; name=a\nContent-Transfer-Encoding: base64\n\n!!!*\n");
    // The explicit length of 9 keeps the leading zero byte. This row and "empty" are not passed
    // through crlf.
    QTest::newRow("garbage") << QByteArray("\x00\xff\r\n\r\n\x01--", 9);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("nested") << crlf("Content-Type: multipart/mixed; boundary=a\n\n--a\n"
                                    "Content-Type: multipart/alternative; boundary=b\n\n--b\n\nplain\n--b\n"
                                    "Content-Type: text/html\n\n<p>html</p>\n--b--\n--a\n"
                                    "Content-Type: message/rfc822\n\nSubject: inner\n\nbody\n--a--\n");
}

void TestMailMessage::brokenMime()
{
    QFETCH(QByteArray, raw);
    MailMessage msg;
    msg.parse(raw);
    // lines and decodedContent are called on each part, and their results discarded, so that
    // decoding runs on the broken input.
    for (const MailPart &part : msg.parts()) {
        part.lines();
        part.decodedContent();
    }
    if (QByteArray(QTest::currentDataTag()) == "nested") {
        // Nesting is flattened to three parts: the plain part with no Content-Type, the HTML part,
        // and the enclosed message as an attachment.
        QCOMPARE(msg.parts().size(), 3);
        QCOMPARE(msg.parts().at(1).lines(), QStringList{"<p>html</p>"});
        QVERIFY(msg.parts().at(2).isAttachment());
        QVERIFY(msg.parts().at(2).decodedContent().contains("Subject: inner"));
    }
}

void TestMailMessage::saveErrors()
{
    // Saving must fail with an Exception whose message starts "Error saving attachment.\n", then
    // the path, then ": " and a reason.
    MailMessage msg;
    msg.parse(Multipart);
    QTemporaryDir dir;
    // The path lies under directories that do not exist, and saveTo is expected not to create
    // them.
    const QString path = dir.filePath("missing/dir/a.pdf");
    try {
        msg.parts().at(1).saveTo(path);
        QFAIL("no error");
    } catch (const Exception &e) {
        QVERIFY2(e.message().startsWith("Error saving attachment.\n" + path + ": "), qPrintable(e.message()));
    }
    // A failed save leaves an existing file alone.
    const QString existing = dir.filePath("keep");
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // With only read and execute rights on the directory, nothing can be created or renamed inside
    // it, so the save into the existing file should fail.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    bool failed = false;
    try {
        msg.parts().at(1).saveTo(existing);
    } catch (const Exception &) {
        failed = true;
    }
    // Write permission is restored so that QTemporaryDir can delete the directory at the end.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Root may write anyway; then the new content is there, else the old.
    QCOMPARE(f.readAll(), failed ? QByteArray("old") : QByteArray("\x00\x01\x02\xff", 4));

    // A disk that fills up (here a file-size limit of 2 bytes) is an error
    // naming the cause, and no file is left.
    const QString full = dir.filePath("full.pdf");
    // The lambda returns true only if saving the four-byte part under a two-byte limit throws with
    // exactly the EFBIG reason; the QVERIFY checks the value underFileSizeLimit returns.
    QVERIFY(underFileSizeLimit(2, [&] {
        try {
            msg.parts().at(1).saveTo(full);
            return false;
        } catch (const Exception &e) {
            return e.message() == "Error saving attachment.\n" + full + ": " + QString::fromLocal8Bit(strerror(EFBIG));
        }
    }));
    // After the failed save no partial file may remain at that path.
    QVERIFY(!QFileInfo::exists(full));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
