#include "FileSizeLimit.h"
#include "mime/DecodeEmail.h"
#include "app/Exception.h"
#include "mime/MailMessage.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {

QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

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

} // namespace

class TestMailMessage : public QObject
{
    Q_OBJECT
private slots:
    void multipart();
    void realWorld_data();
    void realWorld();
    void plainMessageIsItsOwnPart();
    void headersOnly();
    void brokenMime_data();
    void brokenMime();
    void saveErrors();
};

void TestMailMessage::multipart()
{
    MailMessage msg;
    msg.parse(Multipart);
    // Encoded words decoded in their charset (UTF-8 out), folding undone,
    // the fold between two adjacent words gone.
    QCOMPARE(QString::fromUtf8(msg.subject()), QString::fromUtf8("中文中文"));
    QCOMPARE(QString::fromUtf8(msg.fromText()), QString::fromUtf8("中文 <zhang@example.cn>"));
    QCOMPARE(msg.toText(), QByteArray("Li, Si <li@example.cn>, wang@example.cn"));
    QCOMPARE(QString::fromUtf8(msg.ccText()), QString::fromUtf8("中 <c1@example.cn>, c2@example.cn"));
    QCOMPARE(msg.header("Subject"), QByteArray("=?gb2312?B?1tDOxA==?= =?gb2312?B?1tDOxA==?="));
    QCOMPARE(msg.date(), QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15), Qt::UTC).toLocalTime());
    QCOMPARE(msg.date().timeSpec(), Qt::LocalTime);
    QCOMPARE(msg.organization(), QByteArray("Example Ltd"));
    QCOMPARE(msg.priority(), 2);
    QCOMPARE(msg.receiptRecipient(), QByteArray("zhang@example.cn"));

    QCOMPARE(msg.parts().size(), 3);
    const MailPart &text = msg.parts().at(0);
    QCOMPARE(text.kind(), MailPart::Kind::Text);
    QCOMPARE(text.lines(), (QStringList{QString::fromUtf8("中文"), "line 2"}));
    const MailPart &pdf = msg.parts().at(1);
    QVERIFY(pdf.isAttachment());
    QCOMPARE(QString::fromUtf8(pdf.fileName()), QString::fromUtf8("中文.pdf"));
    QCOMPARE(pdf.contentType(), QByteArray("application/octet-stream"));
    QCOMPARE(pdf.decodedContent(), QByteArray("\x00\x01\x02\xff", 4));
    // A text part sent as an attachment stays an attachment; RFC 2231 name.
    const MailPart &txt = msg.parts().at(2);
    QVERIFY(txt.isAttachment());
    QCOMPARE(QString::fromUtf8(txt.fileName()), QString::fromUtf8("中.txt"));

    QTemporaryDir dir;
    const QString path = dir.filePath("a.pdf");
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
    QTest::newRow("Big5 word") << QByteArray("From: a@example.tw\nSubject: =?big5?B?pKSk5Q==?=\n\nx\n") << zw
                               << "a@example.tw"
                               << "x" << none << nothing;
    QTest::newRow("adjacent GB2312 words, spaces around")
        << QByteArray("Subject: Re:  =?gb2312?B?1tA=?= =?gb2312?b?zsQ=?=  notes\n\nx\n") << "Re:  " + zw + "  notes"
        << ""
        << "x" << none << nothing;
    QTest::newRow("adjacent words across a fold")
        << QByteArray("Subject: =?utf-8?q?a?=\n\t=?utf-8?q?b?= c\n\nx\n") << "ab c"
        << ""
        << "x" << none << nothing;
    QTest::newRow("malformed word left to the decoder")
        << QByteArray("Subject: =?gb2312?B?1tDOxA==?= =?gb2312?B?YWJj\n\nx\n") << zw + "=?gb2312?B?YWJj"
        << ""
        << "x" << none << nothing;
    QTest::newRow("unknown charset left to the decoder")
        << QByteArray("Subject: Re: =?x-unknown?B?1tDOxA==?=\n\nx\n") << "Re:" + zw << ""
        << "x" << none << nothing;
    QTest::newRow("spam tag and dash") << QByteArray("Subject: ***SPAM***-=?utf-8?q?Hello_World?=\n\nx\n")
                                       << "Hello World"
                                       << ""
                                       << "x" << none << nothing;
    QTest::newRow("spam tag apart") << QByteArray("Subject: ***SPAM*** =?utf-8?q?Hi?=\n\nx\n") << "***SPAM*** Hi"
                                    << ""
                                    << "x" << none << nothing;
    QTest::newRow("raw 8-bit subject") << QByteArray("Subject: " + gb + "  test\n\nx\n") << zw + "  test"
                                       << ""
                                       << "x" << none << nothing;

    // Bodies
    QTest::newRow("no charset, UTF-8") << QByteArray("Content-Type: text/plain\n\n" + utf8 + "\n") << ""
                                       << "" << zw << none << nothing;
    QTest::newRow("no charset, GB2312") << QByteArray("MIME-Version: 1.0\n\n" + gb + "\n") << ""
                                        << "" << zw << none << nothing;
    QTest::newRow("unknown charset") << QByteArray("Content-Type: text/plain; charset=x-unknown\n\n" + gb + "\n") << ""
                                     << "" << zw << none << nothing;
    QTest::newRow("us-ascii over 8-bit") << QByteArray("Content-Type: text/plain; charset=us-ascii\n\n" + utf8 + "\n")
                                         << ""
                                         << "" << zw << none << nothing;
    QTest::newRow("Big5 body") << QByteArray("Content-Type: text/plain; charset=\"big5\"\n\n\xA4\xA4\xA4\xE5\n") << ""
                               << "" << zw << none << nothing;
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
    QTest::newRow("boundary that never occurs")
        << QByteArray("Content-Type: multipart/mixed; boundary=\"BOUNDARY\"\n\nHi there,\n\nthe fish.\n") << ""
        << ""
        << "Hi there,\n\nthe fish." << none << nothing;
    QTest::newRow("empty multipart beside the parts")
        << QByteArray("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: multipart/alternative; "
                      "boundary=\"b\"\n\n\n"
                      "--b\nContent-Type: text/plain\n\nreal text\n--b--\n")
        << ""
        << ""
        << "real text" << none << nothing;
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
    QCOMPARE(zaskar::DecodeHeaderDisplay(msg.subject()), subject);
    QCOMPARE(zaskar::DecodeHeaderDisplay(msg.fromText()), from);
    QStringList text;
    QStringList listed;
    QByteArrayList bytes;
    QTemporaryDir dir;
    for (const MailPart &part : msg.parts()) {
        if (!part.isAttachment()) {
            text << part.lines().join('\n');
            continue;
        }
        listed << zaskar::DecodeHeaderDisplay(part.fileName().isEmpty() ? part.contentType() : part.fileName()) + '|'
                      + QString::fromLatin1(part.contentType());
        const QString path = dir.filePath(QString::number(bytes.size()));
        part.saveTo(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes << file.readAll();
    }
    QCOMPARE(text.join('\n'), body);
    QCOMPARE(listed, attachments);
    QCOMPARE(bytes, saved);
}

void TestMailMessage::plainMessageIsItsOwnPart()
{
    MailMessage msg;
    msg.parse(crlf("From: joe@example.com\nSubject: Hi  there\nReturn-Receipt-To: r@example.com\n"
                   "Importance: low\n\nfirst\n..second\n"));
    QCOMPARE(msg.fromText(), QByteArray("joe@example.com"));
    QCOMPARE(msg.subject(), QByteArray("Hi  there"));
    QCOMPARE(msg.receiptRecipient(), QByteArray("r@example.com"));
    QCOMPARE(msg.priority(), 5);
    QVERIFY(!msg.date().isValid());
    QCOMPARE(msg.ccText(), QByteArray());
    QCOMPARE(msg.parts().size(), 1);
    QCOMPARE(msg.parts().at(0).kind(), MailPart::Kind::Text);
    QCOMPARE(msg.parts().at(0).lines(), (QStringList{"first", "..second"}));
}

void TestMailMessage::headersOnly()
{
    MailMessage msg;
    msg.parse(crlf("From: \"Joe \\\"J\\\" Bloggs\" <joe@example.com>\nSubject: plain\n\n"));
    QCOMPARE(msg.fromText(), QByteArray("Joe \"J\" Bloggs <joe@example.com>"));
    QCOMPARE(msg.priority(), 3);
    QVERIFY(msg.parts().isEmpty());
    msg.clear();
    QCOMPARE(msg.subject(), QByteArray());
}

void TestMailMessage::brokenMime_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("no boundary parameter") << crlf("Content-Type: multipart/mixed\n\n--a\n\nx\n");
    QTest::newRow("no closing boundary") << crlf(
        "Content-Type: multipart/mixed; boundary=a\n\n--a\nContent-Type: text/plain\n\nx\n");
    QTest::newRow("bad base64") << crlf(
        "Content-Type: application/x; name=a\nContent-Transfer-Encoding: base64\n\n!!!*\n");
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
    for (const MailPart &part : msg.parts()) {
        part.lines();
        part.decodedContent();
    }
    if (QByteArray(QTest::currentDataTag()) == "nested") {
        QCOMPARE(msg.parts().size(), 3);
        QCOMPARE(msg.parts().at(1).lines(), QStringList{"<p>html</p>"});
        QVERIFY(msg.parts().at(2).isAttachment());
        QVERIFY(msg.parts().at(2).decodedContent().contains("Subject: inner"));
    }
}

void TestMailMessage::saveErrors()
{
    MailMessage msg;
    msg.parse(Multipart);
    QTemporaryDir dir;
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
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    bool failed = false;
    try {
        msg.parts().at(1).saveTo(existing);
    } catch (const Exception &) {
        failed = true;
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Root may write anyway; then the new content is there, else the old.
    QCOMPARE(f.readAll(), failed ? QByteArray("old") : QByteArray("\x00\x01\x02\xff", 4));

    // A disk that fills up (here a file-size limit of 2 bytes) is an error
    // naming the cause, and no file is left.
    const QString full = dir.filePath("full.pdf");
    QVERIFY(underFileSizeLimit(2, [&] {
        try {
            msg.parts().at(1).saveTo(full);
            return false;
        } catch (const Exception &e) {
            return e.message() == "Error saving attachment.\n" + full + ": " + QString::fromLocal8Bit(strerror(EFBIG));
        }
    }));
    QVERIFY(!QFileInfo::exists(full));
}

QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
