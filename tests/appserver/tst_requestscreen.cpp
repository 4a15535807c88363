/*
 * Tests HttpRequestScreen, which takes raw request bytes through feed() and reports a State of
 * Reading, Complete or Refused. On refusal it gives an HTTP status; on completion it gives the
 * body, headers, method and target. Every data-driven row is fed both whole and one byte at a
 * time, and both screens must reach the same result. Further tests cover an endless chunked body,
 * rebuilding a request for forwarding while keeping a pipelined one for next(), connection-close
 * rules by HTTP version, and LogText::escaped.
 */
#include "HttpRequestScreen.h"
#include "LogText.h"

#include <QtTest>

using State = HttpRequestScreen::State;

// The checks a request passes before the SOAP library reads it, fed as
// they arrive: whole, and one byte at a time.
class TestRequestScreen : public QObject
{
    Q_OBJECT

    static ServerLimits smallLimits()
    {
        // The rows below are sized against these low limits: 100 body bytes, 200 header bytes and
        // XML depth 4. Content-Length 101 and 300-byte header values each pass a limit by a small
        // margin.
        ServerLimits limits;
        limits.maxBodyBytes = 100;
        limits.maxHeaderBytes = 200;
        limits.maxXmlDepth = 4;
        return limits;
    }

    static QByteArray post(const QByteArray &body)
    {
        // Content-Length is set to the exact body size, so the screen reads that many body bytes
        // and no more.
        return "POST /s HTTP/1.1\r\nHost: h\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    static QByteArray nested(int depth)
    {
        // Gives nesting depth n, e.g. nested(2) is "<a><a></a></a>".
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    }

private slots:
    void screensRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Any non-zero value is the status the screen must refuse with, and the expected body is
        // then not checked.
        QTest::addColumn<int>("status"); // 0: accepted
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("post") << post("<a><b/></a>") << 0 << QByteArray("<a><b/></a>");
        QTest::newRow("get without body") << QByteArray("GET /w HTTP/1.1\r\n\r\n") << 0 << QByteArray();
        QTest::newRow("depth at the limit") << post(nested(4)) << 0 << nested(4);
        // Depth 5 is one past maxXmlDepth 4, while depth 4 in the row above is still accepted.
        QTest::newRow("one level deeper") << post(nested(5)) << 400 << QByteArray();
        QTest::newRow("malformed xml") << post("<a><b></a>") << 400 << QByteArray();
        // The chunk extension ";ext=1" and the trailer line must not reach the body, which is the
        // 3- and 4-byte chunks joined into "<a></a>".
        QTest::newRow("chunked") << QByteArray("POST /s HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "3;ext=1\r\n<a>\r\n4\r\n</a>\r\n0\r\nX-Trailer: 1\r\n\r\n")
                                 << 0 << QByteArray("<a></a>");
        QTest::newRow("declared body too large")
            << QByteArray("POST /s HTTP/1.1\r\nContent-Length: 101\r\n\r\n") << 413 << QByteArray();
        // 0x40 is 64 bytes. The first chunk fits under 100, and the second size line announces 64
        // more for a total of 128. The refusal is expected before any of the second chunk's data
        // arrives.
        QTest::newRow("chunks over the limit") << QByteArray("POST /s HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                             "40\r\n"
                                                             + QByteArray(64, 'x') + "\r\n40\r\n")
                                               << 413 << QByteArray();
        // Twenty hex digits exceed a 64-bit size, and the row expects 400 rather than 413.
        QTest::newRow("huge chunk size") << QByteArray("POST /s HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                       "ffffffffffffffffffff\r\n")
                                         << 400 << QByteArray();
        // No blank line ends this head, so the 431 must come once the 200-byte header limit is
        // passed, not when the head finishes.
        QTest::newRow("head too large") << QByteArray("GET / HTTP/1.1\r\nX: " + QByteArray(300, 'y')) << 431
                                        << QByteArray();
        // Trailer lines after the last chunk count against the header limit too.
        QTest::newRow("trailers too large")
            << QByteArray("POST /s HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: " + QByteArray(300, 'y'))
            << 431 << QByteArray();
        QTest::newRow("length and chunked") << QByteArray("POST /s HTTP/1.1\r\nContent-Length: 3\r\n"
                                                          "Transfer-Encoding: chunked\r\n\r\n")
                                            << 400 << QByteArray();
        QTest::newRow("two lengths") << QByteArray("POST /s HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n")
                                     << 400 << QByteArray();
        QTest::newRow("negative length") << QByteArray("POST /s HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400
                                         << QByteArray();
        QTest::newRow("other coding") << QByteArray("POST /s HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n") << 501
                                      << QByteArray();
        QTest::newRow("other method") << QByteArray("PUT /s HTTP/1.1\r\n\r\n") << 405 << QByteArray();
        QTest::newRow("folded header") << QByteArray("GET / HTTP/1.1\r\n folded\r\n\r\n") << 400 << QByteArray();
        QTest::newRow("not http") << QByteArray("hello there\r\n\r\n") << 400 << QByteArray();
    }

    void screensRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        HttpRequestScreen whole(smallLimits());
        HttpRequestScreen bytewise(smallLimits());
        State last = State::Reading;
        // Byte-wise feeding stops at the first state other than Reading, so no bytes are fed after
        // completion or refusal.
        for (int i = 0; i < request.size() && last == State::Reading; ++i)
            last = bytewise.feed(request.mid(i, 1));
        // whole is fed inside the loop, and then both screens are held to the same expectations.
        for (HttpRequestScreen *screen : {&whole, &bytewise}) {
            if (screen == &whole)
                whole.feed(request);
            if (status == 0) {
                QCOMPARE(screen->state(), State::Complete);
                QCOMPARE(screen->body(), body);
            } else {
                QCOMPARE(screen->state(), State::Refused);
                QCOMPARE(screen->status(), status);
            }
        }
    }

    void endlessChunkedBodyIsRefusedAtTheLimit()
    {
        HttpRequestScreen screen(smallLimits());
        screen.feed("POST /s HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
        int chunks = 0;
        // The cap of 1000 only bounds the loop if the screen never leaves Reading.
        while (screen.state() == State::Reading && chunks < 1000) {
            screen.feed("a\r\n0123456789\r\n");
            ++chunks;
        }
        QCOMPARE(screen.status(), 413);
        // Each chunk carries 10 bytes. Ten chunks reach exactly 100, and the eleventh size line
        // would bring the total to 110, giving 413. The counter is incremented after that feed, so
        // it ends at 11.
        QCOMPARE(chunks, 11); // the eleventh chunk would pass 100 bytes
        // Checks that buffered data stays bounded even though about 176 bytes were fed.
        QVERIFY(screen.heldBytes() < 200);
    }

    void forwardsAPlainRequestAndKeepsThePipelinedOne()
    {
        HttpRequestScreen screen(smallLimits());
        // A pipelined GET follows the terminating chunk, yet feed reports Complete for the first
        // request alone.
        QCOMPARE(screen.feed(
                     "POST /s HTTP/1.1\r\nAuthorization: Basic eDp5\r\nSOAPAction: \"a\"\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n3\r\n<a>\r\n4\r\n</a>\r\n0\r\n\r\nGET /w HTTP/1.1\r\n\r\n"),
                 State::Complete);
        QCOMPARE(screen.header("authorization"), QByteArray("Basic eDp5"));
        // Expected output: the listed authorization header is dropped, and the chunked coding
        // becomes Content-Length 7 for the joined body. The remaining header name appears
        // lower-cased.
        QCOMPARE(screen.forwarded({"authorization"}),
                 QByteArray("POST /s HTTP/1.1\r\nsoapaction: \"a\"\r\nContent-Length: 7\r\n\r\n<a></a>"));
        // next() moves to the buffered GET, which is already complete. A second next() with
        // nothing left returns Reading with no request started.
        QCOMPARE(screen.next(), State::Complete);
        QCOMPARE(screen.method(), QByteArray("GET"));
        QCOMPARE(screen.target(), QByteArray("/w"));
        QCOMPARE(screen.next(), State::Reading);
        QVERIFY(!screen.started());
    }

    void closeFollowsTheHttpVersion_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("close");
        // HTTP/1.1 keeps the connection open by default and 1.0 closes it. A Connection header
        // overrides either, matched regardless of case as in "Keep-Alive".
        QTest::newRow("1.1") << QByteArray("GET / HTTP/1.1\r\n\r\n") << false;
        QTest::newRow("1.1 close") << QByteArray("GET / HTTP/1.1\r\nConnection: close\r\n\r\n") << true;
        QTest::newRow("1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << true;
        QTest::newRow("1.0 keep-alive") << QByteArray("GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n") << false;
    }

    void closeFollowsTheHttpVersion()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, close);
        HttpRequestScreen screen(smallLimits());
        QCOMPARE(screen.feed(request), State::Complete);
        QCOMPARE(screen.closeRequested(), close);
    }

    void logTextEscapesControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain") << QString("docs/note.txt") << QString("docs/note.txt");
        // The newline is escaped, so text that looks like a second log entry stays on one line.
        QTest::newRow("newline forging a line")
            << QString("a.txt\n2026-01-01 127.0.0.1 POST ok") << QString("a.txt\\n2026-01-01 127.0.0.1 POST ok");
        QTest::newRow("escape sequence") << QString("\x1b[2Jx\r\t") << QString("\\u001b[2Jx\\r\\t");
        // Backslashes are doubled, so a literal "\n" in the input cannot be mistaken for an
        // escaped newline.
        QTest::newRow("backslash") << QString("a\\nb") << QString("a\\\\nb");
        // Unicode line breaks U+2028 and U+0085 are escaped too, while the letters in the next row
        // pass through unchanged.
        QTest::newRow("line separator") << QString::fromUtf8("a\u2028b\u0085") << QString("a\\u2028b\\u0085");
        QTest::newRow("chinese kept") << QString::fromUtf8("第一行") << QString::fromUtf8("第一行");
    }

    void logTextEscapesControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(LogText::escaped(text), logged);
    }
};

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestRequestScreen)
#include "tst_requestscreen.moc"
