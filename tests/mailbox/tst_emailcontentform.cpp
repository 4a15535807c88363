/*
 * Widget tests drive TEmailContentForm from raw MIME: fill() calls Prepare, parses the bytes into
 * Msg(), runs FillHeaders and FillBody and shows the form, and the tests then read its labels,
 * body editor, HTML view and attachment list by object name. Saving goes through a static dialog
 * hook that init() swaps for a fake that answers from m_answers and records each SaveRequest,
 * while ErrorBox text lands in m_errors; cleanup() clears both hooks so no test affects the next.
 * HOME and XDG_CONFIG_HOME point into a temporary folder, so the remembered save folder and its
 * settings file stay out of the real account. The HTML cases pair a local TCP server and a FIFO
 * with references to outside files and addresses, to show that the view loads only parts the
 * message carries.
 */
#include "app/ErrorBox.h"
#include "MessageResources.h"
#include "SafeHtmlView.h"
#include "SaveFolder.h"
#include "TEmailContentForm.h"
#include "mime/MailMessage.h"
#include "widgets/TRzSplitter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <sys/stat.h>

using namespace zaskar;

namespace {

// Input for message(): name goes unencoded into the filename parameter, so it may be an encoded
// word or a path; content is base64-encoded there.
struct Attachment
{
    QByteArray name;
    QByteArray content;
};

// A multipart message (CRLF) with an optional text part and attachments in order.
QByteArray message(const QByteArray &extraHeaders, const QByteArray &text, const QList<Attachment> &attachments,
                   bool textFirst = true)
{
    QByteArray m = "From: =?gb2312?B?1tDOxA==?= <zhang@example.cn>\n"
                   "To: li@example.cn, =?gb2312?B?1tA=?= <wang@example.cn>\n"
                   "Subject: =?gb2312?B?1tDOxA==?= report\n"
                   + extraHeaders + "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"BB\"\n\n";
    const QByteArray textPart = "--BB\nContent-Type: text/plain; charset=utf-8\n\n" + text + "\n";
    // An empty text leaves out the text part, so the message carries attachments only.
    if (textFirst && !text.isEmpty())
        m += textPart;
    for (const Attachment &a : attachments)
        m += "--BB\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"" + a.name
             + "\"\nContent-Transfer-Encoding: base64\n\n" + a.content.toBase64() + "\n";
    // With textFirst false the text part follows the attachments, so the first attachment becomes
    // the message's first part.
    if (!textFirst && !text.isEmpty())
        m += textPart;
    m += "--BB--\n";
    // Every LF, including those in extraHeaders and text, becomes CRLF, so callers write LF only.
    return m.replace("\n", "\r\n");
}

// Builds a solid picture in memory; the HTML test tells pictures apart by their exact colours.
QByteArray png(const QColor &colour, int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts pixels exactly equal to colour, so the thresholds below rely on solid pictures.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return n;
}

// A missing file yields a marker rather than empty bytes, so it can never equal an expected
// content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestEmailContentForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textAndTwoAttachments();
    void noAttachment();
    void plainMessageBodyShown();
    void longBodyShownInPieces();
    void attachmentFirstIsSavable();
    void eachRowSavesItsOwnPart_data();
    void eachRowSavesItsOwnPart();
    void htmlOnlyRenderedWithoutFetching();
    void htmlAlternativeShownPlainOnSwitch();
    void inlineNamedPartShownAndListed();
    void htmlShowsOnlyWhatTheMessageCarries();
    void resourcesFound_data();
    void resourcesFound();
    void linkClickAsksFirst();
    void dialogRequests_data();
    void dialogRequests();
    void oneDialogPerSelectedRow();
    void saveErrorStopsTheRest();
    void nothingSelected();
    void saveDialogStartsWhereTheUserSaves();

private:
    void fill(const QByteArray &raw);
    QTreeWidget *list() const { return m_form->findChild<QTreeWidget *>("lvMessageParts"); }
    // Assumes a QLabel with that object name exists; the header labels are named after their
    // fields.
    QString label(const char *name) const { return m_form->findChild<QLabel *>(name)->text(); }
    void selectRows(const QList<int> &rows);

    // Rebuilt in init() for each test; saveDialogStartsWhereTheUserSaves also rebuilds it mid-test
    // to show that the remembered folder outlives one form.
    std::unique_ptr<TEmailContentForm> m_form;
    QList<TEmailContentForm::SaveRequest> m_requests;
    QStringList m_answers; // paths the fake dialog returns, in order ("" = cancel)
    // Text of every message given to the ErrorBox presenter, in order.
    QStringList m_errors;
    // Created once for the whole run, so files saved by earlier tests stay in it.
    QTemporaryDir m_dir;
    QTemporaryDir m_home; // HOME and XDG_CONFIG_HOME: the remembered folder goes there
};

void TestEmailContentForm::initTestCase()
{
    // Set before any form is built, so the expected start folders in
    // saveDialogStartsWhereTheUserSaves lie under m_home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
}

void TestEmailContentForm::init()
{
    m_requests.clear();
    m_answers.clear();
    m_errors.clear();
    // Each dialog is recorded, then answered with the next queued path; once the queue is empty
    // every dialog cancels.
    TEmailContentForm::setSaveDialogHook([this](QWidget *, const TEmailContentForm::SaveRequest &r) {
        m_requests << r;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
    ErrorBox::setPresenter([this](ErrorBox::Kind, const QString &, const QString &text) { m_errors << text; });
    m_form = std::make_unique<TEmailContentForm>();
}

void TestEmailContentForm::cleanup()
{
    // The form goes before the hooks are cleared, since both hooks capture this test object.
    m_form.reset();
    TEmailContentForm::setSaveDialogHook({});
    ErrorBox::setPresenter({});
}

void TestEmailContentForm::fill(const QByteArray &raw)
{
    // Prepare comes first so a refill of the same form starts empty; headers and body are filled
    // only after parsing.
    m_form->Prepare();
    m_form->Msg().parse(raw);
    m_form->FillHeaders();
    m_form->FillBody();
    m_form->show();
    // Visibility and size checks need a shown, exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestEmailContentForm::selectRows(const QList<int> &rows)
{
    list()->clearSelection();
    for (int r : rows)
        list()->topLevelItem(r)->setSelected(true);
}

void TestEmailContentForm::textAndTwoAttachments()
{
    fill(message("Cc: =?gb2312?B?1tA=?= <c@example.cn>\nDate: Tue, 01 Dec 2026 08:30:15 +0000\n"
                 "X-Priority: 1\nOrganization: Example Ltd\nDisposition-Notification-To: zhang@example.cn\n",
                 "Hello\nsecond line", {{"=?gb2312?B?1tDOxA==?=.doc", "one"}, {"b.pdf", "two"}}));
    QCOMPARE(m_form->windowTitle(), QString::fromUtf8("阅读邮件"));
    QCOMPARE(m_form->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), QStringLiteral("Hello\nsecond line"));
    QCOMPARE(list()->topLevelItemCount(), 2);
    QCOMPARE(list()->topLevelItem(0)->text(0), QString::fromUtf8("中文.doc"));
    QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("application/octet-stream"));
    QCOMPARE(list()->topLevelItem(1)->text(0), QStringLiteral("b.pdf"));
    QVERIFY(m_form->findChild<QWidget *>("pnlAttachments")->isVisible());
    // Attachments keep the splitter open; noAttachment checks the collapsed case.
    QVERIFY(!m_form->findChild<TRzSplitter *>("RzSplitter1")->isCollapsed());

    // Decoded by the message layer, spaces kept.
    QCOMPARE(label("From"), QString::fromUtf8("中文 <zhang@example.cn>"));
    QCOMPARE(label("Recipients"), QString::fromUtf8("li@example.cn, 中 <wang@example.cn>"));
    QCOMPARE(label("Cc"), QString::fromUtf8("中 <c@example.cn>"));
    QCOMPARE(label("Subject"), QString::fromUtf8("中文 report"));
    // The Date header is in UTC and the label shows local time, so the expectation converts the
    // same way and holds in any time zone.
    const QDateTime local = QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15), Qt::UTC).toLocalTime();
    QCOMPARE(label("Date"), QLocale().toString(local, "dd MMM yyyy HH:mm:ss"));
    QCOMPARE(label("Priority"), QStringLiteral("1"));
    QCOMPARE(label("Receipt"), QStringLiteral("zhang@example.cn"));
    QCOMPARE(label("Organization"), QStringLiteral("Example Ltd"));
    // FindAttachment ignores case and returns the part's index in the message, not its row: the
    // text part is part 0 here, so the first attachment is 1, while in attachmentFirstIsSavable it
    // is 0.
    QCOMPARE(m_form->FindAttachment(QString::fromUtf8("中文.DOC")), 1);
    QCOMPARE(m_form->FindAttachment("nothing"), -1);
}

void TestEmailContentForm::noAttachment()
{
    fill(message("Cc: \n", "only text", {}));
    QVERIFY(!m_form->findChild<QWidget *>("pnlAttachments")->isVisible());
    auto *splitter = m_form->findChild<TRzSplitter *>("RzSplitter1");
    QVERIFY(splitter->isCollapsed());
    // Collapsed, the splitter gives the body its full width.
    QCOMPARE(m_form->findChild<QPlainTextEdit *>("Memo1")->width(), splitter->width());
    // No X-Priority header shows as 3; a blank Cc and no Date leave empty labels.
    QCOMPARE(label("Priority"), QStringLiteral("3"));
    QCOMPARE(label("Cc"), QString());
    QCOMPARE(label("Date"), QString());
}

void TestEmailContentForm::plainMessageBodyShown()
{
    // A message that is not multipart still shows its body.
    fill("From: a@example.com\r\nSubject: plain\r\n\r\nbody line\r\n");
    QCOMPARE(m_form->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), QStringLiteral("body line"));
    // A second fill through Prepare starts from empty.
    fill(message("", "", {{"x.bin", "x"}}));
    // This message has no text part, so the first message's body must not remain.
    QCOMPARE(m_form->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), QString());
    QCOMPARE(list()->topLevelItemCount(), 1);
}

// A body over a megabyte goes in up to its first megabyte, cut at a line
// end; the bar offers the rest (which then comes whole, in pieces) and
// saving the whole text.
void TestEmailContentForm::longBodyShownInPieces()
{
    QByteArray body;
    for (int i = 0; i < 30000; ++i)
        body += "line " + QByteArray::number(i).rightJustified(6, '0') + " \xe4\xb8\xad" + QByteArray(68, 'x') + '\n';
    body.chop(1);
    const QString expected = QString::fromUtf8(body);
    fill(message("", body, {}));
    auto memo = m_form->findChild<QPlainTextEdit *>("Memo1");
    const QString first = memo->toPlainText();
    // The first piece is at most 1 << 20 = 1,048,576 characters and ends on a line break.
    QVERIFY(first.size() > 0 && first.size() <= 1 << 20);
    QVERIFY(first.endsWith('\n'));
    QVERIFY(expected.startsWith(first));
    QWidget *bar = m_form->findChild<QWidget *>("LongBodyBar");
    QVERIFY(bar && bar->isVisible());

    const QString path = m_dir.filePath("body.txt");
    const QString nowhere = m_dir.filePath("no-such-folder/body.txt");
    // Two answers for the two clicks: a writable file, then one in a folder that does not exist.
    m_answers << path << nowhere;
    QTest::mouseClick(m_form->findChild<QPushButton *>("SaveAsText"), Qt::LeftButton);
    QCOMPARE(m_requests.size(), 1);
    // The saved file holds the whole body, not only the part shown.
    QCOMPARE(readFile(path), expected.toUtf8());
    // A file that cannot be written is an error with its cause, and nothing is left behind.
    QTest::mouseClick(m_form->findChild<QPushButton *>("SaveAsText"), Qt::LeftButton);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains("could not be saved to " + nowhere), qPrintable(m_errors.first()));
    QVERIFY(!QFile::exists(nowhere));
    m_errors.clear();

    QTest::mouseClick(m_form->findChild<QPushButton *>("ShowWholeText"), Qt::LeftButton);
    // The rest arrives in pieces after the click, so the test polls for up to 20 seconds until the
    // full length appears.
    QTRY_COMPARE_WITH_TIMEOUT(memo->toPlainText().size(), expected.size(), 20000);
    QCOMPARE(memo->toPlainText(), expected);
    QVERIFY(!m_form->findChild<QPushButton *>("ShowWholeText")->isVisible());
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));

    // The next message, a short one, has no bar.
    fill(message("", "short", {}));
    QCOMPARE(memo->toPlainText(), QStringLiteral("short"));
    QVERIFY(!bar->isVisible());
}

void TestEmailContentForm::attachmentFirstIsSavable()
{
    // textFirst false puts the attachment first, as part 0.
    fill(message("", "text after", {{"first.txt", "payload"}}, false));
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("first.txt"));
    QCOMPARE(m_form->FindAttachment("first.txt"), 0);
    selectRows({0});
    m_answers << m_dir.filePath("first.txt");
    // Button1Click offers each selected row to the save dialog and writes the part to the returned
    // path.
    m_form->Button1Click();
    QCOMPARE(readFile(m_dir.filePath("first.txt")), QByteArray("payload"));
    QVERIFY(m_errors.isEmpty());
}

void TestEmailContentForm::eachRowSavesItsOwnPart_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QByteArrayList>("contents");
    // Rows are tied to parts by position, so duplicate names, or names differing only in case,
    // still save their own content.
    QTest::newRow("same name") << message("", "t", {{"a.txt", "first"}, {"a.txt", "second"}})
                               << QStringList{"a.txt", "a.txt"} << QByteArrayList{"first", "second"};
    QTest::newRow("names differing in case")
        << message("", "t", {{"Report.txt", "first"}, {"REPORT.txt", "second"}})
        << QStringList{"Report.txt", "REPORT.txt"} << QByteArrayList{"first", "second"};
    // A bounce: the delivery report and the returned message, neither named.
    QTest::newRow("nameless") << QByteArray(
        "From: MAILER-DAEMON@example.com\r\nSubject: Undelivered Mail\r\n"
        "Content-Type: multipart/report; report-type=delivery-status; boundary=\"R\"\r\n\r\n"
        "--R\r\nContent-Type: text/plain\r\n\r\nCould not deliver.\r\n"
        "--R\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; example.com\r\n"
        "--R\r\nContent-Type: message/rfc822\r\n\r\nFrom: me@example.com\r\nSubject: hi\r\n\r\nreturned\r\n--R--\r\n")
                              << QStringList{"message/delivery-status", "message/rfc822"}
                              << QByteArrayList{"Reporting-MTA: dns; example.com",
                                                "From: me@example.com\nSubject: hi\n\nreturned"};
}

void TestEmailContentForm::eachRowSavesItsOwnPart()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, captions);
    QFETCH(QByteArrayList, contents);
    fill(raw);
    QCOMPARE(list()->topLevelItemCount(), captions.size());
    for (int row = 0; row < captions.size(); ++row) {
        QCOMPARE(list()->topLevelItem(row)->text(0), captions.at(row));
        selectRows({row});
        const QString path = m_dir.filePath(QString("row%1").arg(row));
        m_answers << path;
        m_form->Button1Click();
        QCOMPARE(readFile(path), contents.at(row));
    }
    QVERIFY(m_errors.isEmpty());
}

void TestEmailContentForm::htmlOnlyRenderedWithoutFetching()
{
    // Every address the HTML names points at this server; nothing may reach it.
    QTcpServer server;
    // Port 0 lets the system choose a free port, and every address in the HTML is built on it.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    fill("From: news@example.com\r\nSubject: html\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
         "<html><head><link rel=\"stylesheet\" href=\""
         + base
         + "/s.css\"><script>document.write('SCRIPT')</script>"
           "</head><body background=\""
         + base + "/bg.png\"><p>Hello <b>" + QString::fromUtf8("中文").toUtf8() + "</b></p><img src=\"" + base
         + "/track.png\"><img src=\"/etc/hostname\">"
           "<a href=\"https://example.com/\">link</a></body></html>\r\n");
    auto *html = m_form->findChild<SafeHtmlView *>("HtmlBody");
    QVERIFY(html->isVisible());
    QVERIFY(!m_form->findChild<QPlainTextEdit *>("Memo1")->isVisible());
    const QString shown = html->toPlainText();
    QVERIFY2(shown.contains(QString::fromUtf8("Hello 中文")), qPrintable(shown));
    // Neither tags nor script output may appear, so the markup is rendered and the script never
    // runs.
    QVERIFY2(!shown.contains("<p>") && !shown.contains("SCRIPT"), qPrintable(shown));
    QVERIFY(html->refusedResources() > 0);
    m_form->grab(); // paint, as a user would see it
    // The wait gives any connection started by painting time to reach the server before the check.
    QTest::qWait(200);
    QVERIFY(!server.hasPendingConnections());
}

void TestEmailContentForm::htmlShowsOnlyWhatTheMessageCarries()
{
    // A FIFO nobody writes: opening it would hang the test for good.
    const QByteArray fifo = QFile::encodeName(m_dir.filePath("fifo"));
    // Mode 0600 lets only the owner read and write; a failed mkfifo stops the test.
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray red = QFile::encodeName(m_dir.filePath("red.png"));
    {
        QFile f(QString::fromLocal8Bit(red));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A local red picture, named below by path and by file URL, that must never be shown.
        f.write(png(Qt::red));
    }
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray web = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    // Every picture is drawn at 40 x 40, so one shown picture covers at least 1,600 pixels.
    const QByteArray big = " width=\"40\" height=\"40\">";
    // The cid reference differs from the part's Content-ID <pic@one> in case and percent-encodes
    // the @, yet the green picture must be shown.
    const QByteArray html = "<html><head><style>@import url(" + fifo
                            + "); @import url(file:///dev/zero);"
                              " body { background-image: url(file:///dev/zero) } p.z { background-image: url(file://"
                            + fifo
                            + ") }"
                              " td { background-image: url("
                            + web
                            + "/bg.png) }</style>"
                              "<link rel=\"stylesheet\" href=\""
                            + fifo
                            + "\"><link rel=\"stylesheet\" href=\"file:///dev/zero\">"
                              "</head><body><p><img src=\"cid:Pic%40one\""
                            + big + "<img src=\"http://example.com/logo.png\"" + big + "<img src=\"" + red + "\"" + big
                            + "<img src=\"file://" + red + "\"" + big + "<img src=\"" + fifo + "\"" + big
                            + "<img src=\"file:///dev/zero\"" + big + "<img src=\"" + web + "/track.png\"" + big
                            + "<img src=\"qrc:/qt-project.org/styles/commonstyle/images/file-16.png\"></p>"
                              "<p class=\"z\">shown</p><table background=\""
                            + fifo
                            + "\"><tr><td background=\"file:///dev/zero\">"
                              "cell</td></tr></table></body></html>";
    // A header is text, never markup that names pictures.
    QByteArray raw = "From: a@example.com\nSubject: <img src=\"" + fifo
                     + "\">\nMIME-Version: 1.0\n"
                       "Content-Type: multipart/related; boundary=\"RR\"\n\n"
                       "--RR\nContent-Type: text/html; charset=utf-8\n\n"
                     + html
                     + "\n"
                       "--RR\nContent-Type: image/png\nContent-ID: <pic@one>\nContent-Transfer-Encoding: base64\n\n"
                     + png(Qt::green).toBase64()
                     + "\n"
                       "--RR\nContent-Type: image/png\nContent-Location: http://example.com/\n logo.png\n"
                       "Content-Transfer-Encoding: base64\n\n"
                     + png(Qt::blue).toBase64() + "\n--RR--\n";
    // The folded Content-Location value must still match the logo.png address for the blue picture
    // to appear.
    fill(raw.replace("\n", "\r\n"));
    auto *view = m_form->findChild<SafeHtmlView *>("HtmlBody");
    QVERIFY(view->isVisible());
    view->resize(800, 400);
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The message's own pictures, scaled to 40 x 40; nothing of the local one.
    QVERIFY2(pixelsOf(shown, Qt::green) >= 40 * 40, "cid: picture not shown");
    QVERIFY2(pixelsOf(shown, Qt::blue) >= 40 * 40, "Content-Location picture not shown");
    // No red pixel: the local file is refused both as a path and as a file URL.
    QCOMPARE(pixelsOf(shown, Qt::red), 0);
    QVERIFY(view->toPlainText().contains("cell"));
    // The subject is shown as literal text, markup included.
    QCOMPARE(label("Subject"), "<img src=\"" + QString::fromLocal8Bit(fifo) + "\">");
    // Only the cid and Content-Location pictures count as shown.
    QCOMPARE(view->shownResources(), 2);
    // Each other address once (the document keeps answers): the FIFO as a path
    // and as a file URL, /dev/zero, the red file both ways, two web
    // addresses and the qrc: one.
    QCOMPARE(view->refusedResources(), 8);
    QTest::qWait(100);
    QVERIFY(!server.hasPendingConnections());
}

void TestEmailContentForm::resourcesFound_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("found");
    const QByteArray small(100, 'x');
    // Content-ID <a@b> is found by cid:a%40b once the %40 is decoded; another local part finds
    // nothing.
    QTest::newRow("cid") << "cid:a%40b" << QByteArray("A");
    QTest::newRow("cid other") << "cid:c@b" << QByteArray();
    QTest::newRow("location") << "http://example.com/x.css" << QByteArray("X");
    // A relative Content-Location is matched by the same relative name.
    QTest::newRow("location relative") << "y.css" << QByteArray("Y");
    // Local files and web addresses the message does not carry find nothing.
    QTest::newRow("file") << "file:///etc/passwd" << QByteArray();
    QTest::newRow("path") << "/etc/passwd" << QByteArray();
    QTest::newRow("web") << "http://example.com/other.png" << QByteArray();
    // data: URLs are decoded inline, whether base64 or percent-encoded.
    QTest::newRow("data base64") << QString("data:text/plain;base64," + small.toBase64()) << small;
    QTest::newRow("data plain") << "data:,a%20b" << QByteArray("a b");
    const QByteArray large(MessageResources::MaxDataUrlBytes + 1, 'x');
    // One byte over MaxDataUrlBytes gives null, not truncated bytes.
    QTest::newRow("data too large") << QString("data:text/plain;base64," + large.toBase64()) << QByteArray();
}

void TestEmailContentForm::resourcesFound()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, found);
    MailMessage msg;
    msg.parse(QByteArray("Subject: r\nContent-Type: multipart/related; boundary=R\n\n"
                         "--R\nContent-Type: text/html\n\n<p>x</p>\n"
                         "--R\nContent-Type: text/css\nContent-ID: <a@b>\n\nA\n"
                         "--R\nContent-Type: text/css\nContent-Location: http://example.com/x.css\n\nX\n"
                         "--R\nContent-Type: text/css\nContent-Location: y.css\n\nY\n--R--\n")
                  .replace("\n", "\r\n"));
    const QByteArray bytes = MessageResources(msg).find(QUrl(url));
    // trimmed drops the line end that closes each part; the isNull check tells not found from
    // found but empty.
    QCOMPARE(bytes.trimmed(), found);
    QCOMPARE(bytes.isNull(), found.isNull());
}

void TestEmailContentForm::htmlAlternativeShownPlainOnSwitch()
{
    fill("Subject: alt\r\nContent-Type: multipart/alternative; boundary=A\r\n\r\n"
         "--A\r\nContent-Type: text/plain\r\n\r\nplain version\r\n"
         "--A\r\nContent-Type: text/html\r\n\r\n<p>html version</p>\r\n--A--\r\n");
    auto *memo = m_form->findChild<QPlainTextEdit *>("Memo1");
    auto *html = m_form->findChild<SafeHtmlView *>("HtmlBody");
    auto *toggle = m_form->findChild<QToolButton *>("BtnBodyView");
    // The HTML alternative is shown first, with the toggle offered to switch to plain text.
    QVERIFY(html->isVisible());
    QCOMPARE(html->toPlainText(), QStringLiteral("html version"));
    QVERIFY(toggle->isVisible());
    toggle->click();
    QVERIFY(memo->isVisible());
    QVERIFY(!html->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("plain version"));
    toggle->click();
    QVERIFY(html->isVisible());

    // A message without alternatives offers no switch.
    fill(message("", "just text", {}));
    QVERIFY(memo->isVisible());
    QVERIFY(!toggle->isVisible());
}

void TestEmailContentForm::inlineNamedPartShownAndListed()
{
    // An inline part with a filename is both shown as the body and listed as a part.
    fill("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n"
         "Content-Disposition: inline; filename=\"note.txt\"\r\n\r\nsee this\r\n--b--\r\n");
    QCOMPARE(m_form->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), QStringLiteral("see this"));
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("note.txt"));
}

void TestEmailContentForm::linkClickAsksFirst()
{
    QList<QUrl> asked;
    QList<QUrl> opened;
    bool answer = false;
    // The first hook asks whether to open and returns the answer; the second opens.
    SafeHtmlView::setLinkHooks(
        [&](QWidget *, const QUrl &url) {
            asked << url;
            return answer;
        },
        [&](const QUrl &url) { opened << url; });
    SafeHtmlView view;
    const QUrl web("https://example.com/a?b=1");
    // Refused first, then accepted; only the accepted click opens.
    emit view.anchorClicked(web);
    answer = true;
    emit view.anchorClicked(web);
    // file: and javascript: links reach neither hook, so only the web link is ever asked about.
    emit view.anchorClicked(QUrl("file:///etc/passwd"));
    emit view.anchorClicked(QUrl("javascript:alert(1)"));
    SafeHtmlView::setLinkHooks({}, {});
    QCOMPARE(asked, (QList<QUrl>{web, web}));
    QCOMPARE(opened, QList<QUrl>{web});
}

void TestEmailContentForm::dialogRequests_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("ext");
    // defaultExt is the last suffix only, with its dot.
    QTest::newRow("extension") << QByteArray("a.tar.gz") << "a.tar.gz"
                               << ".gz";
    QTest::newRow("no extension") << QByteArray("README") << "README"
                                  << "";
    QTest::newRow("encoded word") << QByteArray("=?gb2312?B?1tDOxA==?=.xls") << QString::fromUtf8("中文.xls") << ".xls";
    // Directory parts are stripped, for slashes and backslashes alike.
    QTest::newRow("path") << QByteArray("../../etc/evil.sh") << "evil.sh"
                          << ".sh";
    QTest::newRow("backslash path") << QByteArray("C:\\\\temp\\\\x.bat") << "x.bat"
                                    << ".bat";
    // The carriage return, line feed and tab decoded from the Q word are removed from the name.
    QTest::newRow("control characters") << QByteArray("=?utf-8?Q?a=0D=0Ab=09.txt?=") << "ab.txt"
                                        << ".txt";
}

void TestEmailContentForm::dialogRequests()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, fileName);
    QFETCH(QString, ext);
    fill(message("", "t", {{name, "data"}}));
    selectRows({0});
    m_form->Button1Click(); // the fake dialog cancels
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.at(0).fileName, fileName);
    QCOMPARE(m_requests.at(0).defaultExt, ext);
    // Filter fields are separated by |: an all-files entry, then *ext twice, e.g. for a.tar.gz
    // ...|*.*|*.gz|*.gz, and for README just ...|*.*|*|*.
    QCOMPARE(m_requests.at(0).filter, QString::fromUtf8("所有文件|*.*|*") + ext + "|*" + ext);
    QVERIFY(m_errors.isEmpty());
}

void TestEmailContentForm::oneDialogPerSelectedRow()
{
    fill(message("", "t", {{"a.txt", "A"}, {"b.txt", "B"}, {"skip.txt", "S"}, {"c.txt", "C"}}));
    // Selected in the order 3, 0, 1, yet the requests below come in row order.
    selectRows({3, 0, 1});
    // The empty middle answer cancels b.txt alone; later rows are still offered.
    m_answers << m_dir.filePath("1") << QString() << m_dir.filePath("3");
    m_form->Button1Click();
    QCOMPARE(m_requests.size(), 3);
    QCOMPARE(m_requests.at(0).fileName, QStringLiteral("a.txt"));
    QCOMPARE(m_requests.at(1).fileName, QStringLiteral("b.txt"));
    QCOMPARE(m_requests.at(2).fileName, QStringLiteral("c.txt"));
    QCOMPARE(readFile(m_dir.filePath("1")), QByteArray("A"));
    QCOMPARE(readFile(m_dir.filePath("3")), QByteArray("C"));
}

void TestEmailContentForm::saveErrorStopsTheRest()
{
    fill(message("", "t", {{"a.txt", "A"}, {"b.txt", "B"}}));
    selectRows({0, 1});
    m_answers << m_dir.filePath("no/such/dir/a.txt") << m_dir.filePath("b.txt");
    // The first path's folder does not exist, so that save fails, the error names the path and
    // b.txt is never offered.
    m_form->Button1Click();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.at(0).startsWith("Error saving attachment."), qPrintable(m_errors.at(0)));
    QVERIFY(m_errors.at(0).contains("no/such/dir/a.txt"));
    QCOMPARE(m_requests.size(), 1);
    QVERIFY(!QFile::exists(m_dir.filePath("b.txt")));
}

void TestEmailContentForm::nothingSelected()
{
    fill(message("", "t", {{"a.txt", "A"}}));
    // No selection: no dialog and no error.
    m_form->Button1Click();
    QVERIFY(m_requests.isEmpty());
    QVERIFY(m_errors.isEmpty());
}

// The home folder, then the download folder once there is one, then the
// folder last saved into, for this form and the next, while it exists.
void TestEmailContentForm::saveDialogStartsWhereTheUserSaves()
{
    QFile::remove(SaveFolder::settingsFile()); // earlier tests saved, too
    const QString home = m_home.path();
    const QString downloads = home + "/Downloads";
    const QString chosen = m_dir.filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    const auto startFolder = [&](const QString &answer) {
        fill(message("", "t", {{"a.txt", "one"}}));
        selectRows({0});
        m_answers << answer;
        m_form->Button1Click();
        return m_requests.isEmpty() ? QString("<no dialog>") : m_requests.takeLast().folder;
    };
    // No Downloads folder yet, so the dialog starts in home; a cancel remembers nothing.
    QCOMPARE(startFolder(QString()), home);
    QVERIFY(QDir().mkpath(downloads));
    // Once Downloads exists it wins over home; saving into chosen makes that the remembered
    // folder.
    QCOMPARE(startFolder(chosen + "/a.txt"), downloads);
    QCOMPARE(readFile(chosen + "/a.txt"), QByteArray("one"));
    QCOMPARE(startFolder(QString()), chosen);
    m_form = std::make_unique<TEmailContentForm>();
    // A new form starts in the same folder, and the settings file holds it.
    QCOMPARE(startFolder(QString()), chosen);
    QVERIFY(readFile(SaveFolder::settingsFile()).contains(QFile::encodeName(chosen)));
    QVERIFY(QDir(chosen).removeRecursively());
    // With the remembered folder gone, the start falls back to Downloads.
    QCOMPARE(startFolder(QString()), downloads);
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestEmailContentForm)
#include "tst_emailcontentform.moc"
