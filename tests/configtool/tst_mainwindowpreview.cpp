#include "app/Exception.h"
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TMainWindowPreview.h"
#include "TmainForm.h"
#include "TsubMainForm.h"
#include "ui_TmainForm.h"

#include <QBuffer>
#include <QFrame>
#include <QLayout>
#include <QPainter>
#include <QProcess>
#include <QtTest>

// "预览" on the main-window page against Brastel's own main window, started
// in a process of its own on the same database row: the top bar and the
// host panel must come out pixel for pixel alike.
class TestMainWindowPreview : public QObject
{
    Q_OBJECT
private slots:
    void matchesBrastel_data();
    void matchesBrastel();
    void unreadableDatabase();
};

// A picture whose every pixel differs from its neighbours, so that any
// difference in scaling or placing shows.
static QByteArray pattern(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) * 5 % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The first differing pixel, or an empty text when both are alike.
static QString difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (x.pixel(col, row) != y.pixel(col, row))
                return QStringLiteral("pixel (%1, %2): %3 and %4")
                    .arg(col)
                    .arg(row)
                    .arg(x.pixel(col, row), 8, 16)
                    .arg(y.pixel(col, row), 8, 16);
        }
    }
    return QString();
}

void TestMainWindowPreview::matchesBrastel_data()
{
    QTest::addColumn<QVariantList>("changes"); // column, value, ...; "delete" empties the table
    QTest::addColumn<bool>("topShown");
    QTest::addColumn<QString>("error"); // part of the one error box, empty: none

    const QByteArray bmp = pattern(QSize(90, 30), "BMP"), jpeg = pattern(QSize(70, 50), "JPG");
    const QByteArray small = pattern(QSize(40, 30), "BMP"), png = pattern(QSize(20, 20), "PNG");
    QTest::newRow("pictures, stored height, own close button")
        << QVariantList{"top_open",       1,     "top_height",    80,   "form_style", 1,
                        "logo",           bmp,   "top_bg_ground", jpeg, "top_right",  bmp,
                        "form_ico_close", small, "sys_ground",    jpeg, "sys_show",   small}
        << true << QString();
    QTest::newRow("top_open 2 keeps the design height")
        << QVariantList{"top_open", 2, "top_height", 120, "logo", jpeg, "sys_show", bmp} << true << QString();
    QTest::newRow("row of NULLs: no top bar") << QVariantList{} << false << QString();
    QTest::newRow("no row: design look") << QVariantList{"delete", 0} << true << QString();
    // Both stop at the PNG: the height before it applies, the right picture after it does not.
    QTest::newRow("PNG logo stops both at the same column")
        << QVariantList{"top_open", 1, "top_height", 60, "logo", png, "top_right", bmp, "sys_ground", jpeg} << true
        << QStringLiteral("\"Logo\"");
}

void TestMainWindowPreview::matchesBrastel()
{
    QFETCH(QVariantList, changes);
    QFETCH(bool, topShown);
    QFETCH(QString, error);
    OvidoFixture f;
    f.createDatabase();
    for (int i = 0; i + 1 < changes.size(); i += 2) {
        const QString column = changes.at(i).toString();
        if (column == QLatin1String("delete"))
            f.exec(QStringLiteral("DELETE FROM CLIENT_INFO"));
        else
            f.exec(QStringLiteral("UPDATE CLIENT_INFO SET %1 = ? WHERE ID = 1").arg(column), {changes.at(i + 1)});
    }

    // Brastel's window, started as it starts on this file.
    f.writeFile("brastel/Config.ini",
                QString("[Server]\nurl=http://127.0.0.1:9\n[Local]\nfile=%1CLINFO.DB\n").arg(f.dir()).toUtf8());
    QDir().mkpath(f.dir() + "grab");
    QProcess brastel;
    brastel.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/brastel_look"),
                  {f.dir() + "brastel/", "--grab", f.dir() + "grab"});
    QVERIFY(brastel.waitForFinished(60000));
    const QString brastelErrors = QString::fromUtf8(brastel.readAllStandardError());
    QVERIFY2(brastel.exitCode() == 0, qPrintable(brastelErrors));
    const QImage brastelTop(f.dir() + "grab/pTop.png"), brastelHost(f.dir() + "grab/pShowForm.png");
    QCOMPARE(!brastelTop.isNull(), topShown);
    QVERIFY(!brastelHost.isNull());

    // The preview, opened as the administrator opens it.
    OvidoProgram &p = f.start();
    p.mainForm()->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.mainForm()));
    QTreeWidget *tree = p.mainForm()->ui()->TreeView1;
    tree->setCurrentItem(tree->topLevelItem(0)->child(2));
    const int boxesBefore = f.boxes.size();
    QTest::mouseClick(p.subMainForm()->previewButton(), Qt::LeftButton);
    TMainWindowPreview *preview = p.subMainForm()->preview();
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));

    const QList<OvidoFixture::Box> boxes = f.boxes.mid(boxesBefore);
    if (error.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        QVERIFY2(!brastelErrors.contains("box: The picture"), qPrintable(brastelErrors));
    } else {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().error && boxes.first().text.contains(error), qPrintable(boxes.first().text));
        QVERIFY2(brastelErrors.contains(error), qPrintable(brastelErrors));
    }

    QCOMPARE(preview->pTop()->isVisible(), topShown);
    if (topShown) {
        // As wide as Brastel's top bar; the height is the row's.
        preview->resize(brastelTop.width(), preview->height());
        preview->layout()->activate();
        QCOMPARE(preview->pTop()->size(), brastelTop.size());
        const QImage top = preview->pTop()->grab().toImage();
        const QString diff = difference(top, brastelTop);
        if (!diff.isEmpty())
            top.save(f.dir() + "grab/preview-pTop.png");
        QVERIFY2(diff.isEmpty(), qPrintable("top bar: " + diff));
    }
    preview->pShowForm()->setFixedSize(brastelHost.size());
    preview->layout()->activate();
    const QString diff = difference(preview->pShowForm()->grab().toImage(), brastelHost);
    QVERIFY2(diff.isEmpty(), qPrintable("host panel: " + diff));

    // Its close button, or Esc, closes it.
    QTest::keyClick(preview, Qt::Key_Escape);
    QTRY_VERIFY(!p.subMainForm()->preview());
}

void TestMainWindowPreview::unreadableDatabase()
{
    OvidoFixture f;
    TMainWindowPreview preview;
    try {
        preview.showLook(f.dir() + "missing.DB", QStringLiteral("x"));
        QFAIL("no error for a missing database");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QStringLiteral("cannot be previewed")), qPrintable(e.message()));
    }
    // The dialog still opens, with the design look.
    QVERIFY(preview.isVisible());
    QVERIFY(preview.pTop()->isVisible());
    QCOMPARE(preview.pTop()->height(), 41);
}

QTEST_MAIN(TestMainWindowPreview)
#include "tst_mainwindowpreview.moc"
