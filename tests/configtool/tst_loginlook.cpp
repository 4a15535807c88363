#include "look/LoginLook.h"
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TImage.h"
#include "TLoginDialog.h"
#include "TLoginForm.h"
#include "TLoginPreview.h"
#include "TLoginSetForm.h"
#include "TextContrast.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The login plug-in's window is what Ovido's designer previews: the same
// row of LOGIN_INFO gives the same places, sizes, pictures and style; and
// Ovido's "预览" is that window to the pixel.
class TestLoginLook : public QObject
{
    Q_OBJECT
private slots:
    void designerMatchesLoginWindow_data();
    void designerMatchesLoginWindow();
    void unreadableDatabaseKeepsOwnDesign();
    void previewOfUnreadableDatabase();
    void sampleLook();
};

void TestLoginLook::designerMatchesLoginWindow_data()
{
    QTest::addColumn<QString>("set"); // SET clause for LOGIN_INFO row 1, bound to the two pictures
    QTest::addColumn<int>("bgflg");
    QTest::newRow("nothing stored") << "" << 0;
    QTest::newRow("shaped with pictures")
        << "BACKGROUND = ?, BTN_SET_IMG = ?, TXT_NAME_LTWH = '10, 20, 150, 22', BTN_SET_LTWH = '300,260,75,25',"
           " BTN_CLOSE_LTWH = '380,10,50,20'"
        << 1;
    QTest::newRow("standard, close picture hidden")
        << "BACKGROUND = ?, BTN_LOGIN_IMG = ?, BTN_LOGIN_LTWH = '40,250,80,30'" << 0;
}

void TestLoginLook::designerMatchesLoginWindow()
{
    QFETCH(QString, set);
    QFETCH(int, bgflg);
    OvidoFixture f;
    f.createDatabase();
    QImage bg(420, 300, QImage::Format_RGB32);
    bg.fill(Qt::magenta); // the lower-left colour: left out when transparent
    bg.fill(QColor(0x20, 0x60, 0xa0));
    for (int x = 0; x < 420; ++x)
        bg.setPixel(x, 299, qRgb(255, 0, 255));
    QByteArray bgBytes;
    QBuffer buffer(&bgBytes);
    buffer.open(QIODevice::WriteOnly);
    bg.save(&buffer, "BMP");
    if (!set.isEmpty())
        f.exec("UPDATE LOGIN_INFO SET BGFLG = " + QString::number(bgflg) + ", " + set + " WHERE ID = 1",
               {bgBytes, OvidoFixture::imageBytes(QSize(60, 18), Qt::yellow, "JPEG")});

    TLoginSetForm *designer = f.start().loginSetForm();
    designer->prepare(bgflg);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer));
    QVERIFY(f.boxes.isEmpty());

    LoginLook look;
    QVERIFY2(look.read(f.dir()), qPrintable(look.error()));
    TLoginDialog dialog(nullptr);
    dialog.applyLook(look);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.size(), designer->size());
    QCOMPARE(bool(dialog.windowFlags() & Qt::FramelessWindowHint),
             bool(designer->windowFlags() & Qt::FramelessWindowHint));
    const QImage drawnBg = designer->findChild<TImage *>("Image1")->drawnPicture().convertToFormat(
        QImage::Format_ARGB32);
    QCOMPARE(dialog.findChild<QLabel *>("imgBackground")
                 ->pixmap(Qt::ReturnByValue)
                 .toImage()
                 .convertToFormat(QImage::Format_ARGB32),
             drawnBg);
    const QList<QPair<const char *, const char *>> pairs{{"rzedit1", "txtName"},   {"rzEdit2", "txtPwd"},
                                                         {"btnSet", "btnSet"},     {"btnLogin", "btnLogin"},
                                                         {"btnClose", "btnClose"}, {"lblName", "lblName"},
                                                         {"lblPwd", "lblPwd"}};
    for (const auto &p : pairs) {
        QWidget *preview = designer->findChild<QWidget *>(p.first);
        QWidget *real = dialog.findChild<QWidget *>(p.second);
        QVERIFY(preview && real);
        QCOMPARE(real->geometry(), preview->geometry());
        QCOMPARE(real->isVisible(), preview->isVisible());
        if (auto *image = qobject_cast<TImage *>(preview)) {
            const QImage shown = static_cast<QPushButton *>(real)->icon().pixmap(real->size()).toImage();
            const QImage previewed =
                image->drawnPicture().isNull()
                    ? QImage()
                    : image->drawnPicture().scaled(preview->size()).convertToFormat(shown.format());
            QCOMPARE(shown.isNull(), previewed.isNull());
            if (!shown.isNull())
                QCOMPARE(shown, previewed);
        }
    }
    // The shaped window leaves out the background's lower-left colour.
    if (bgflg == 1 && !set.isEmpty()) {
        QVERIFY(!dialog.mask().contains(QPoint(200, 299)));
        QVERIFY(dialog.mask().contains(QPoint(200, 100)));
    } else {
        QVERIFY(dialog.mask().isEmpty());
    }

    // "预览" on the login page: the same window, pixel for pixel.
    TLoginForm *page = f.program().loginForm();
    page->previewButton()->click();
    QVERIFY(f.boxes.isEmpty());
    TLoginPreview *preview = page->preview();
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->mask(), dialog.mask());
    QCOMPARE(bool(preview->windowFlags() & Qt::FramelessWindowHint),
             bool(dialog.windowFlags() & Qt::FramelessWindowHint));
    // Only one window can have the focus, and with it a blinking cursor.
    for (QWidget *w : {static_cast<QWidget *>(preview), static_cast<QWidget *>(&dialog)})
        if (QWidget *focused = w->focusWidget())
            focused->clearFocus();
    const QImage shownByPlugin = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage previewed = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(previewed.size(), shownByPlugin.size());
    QVERIFY(previewed == shownByPlugin);
}

void TestLoginLook::previewOfUnreadableDatabase()
{
    OvidoFixture f; // no database file
    TLoginForm *page = f.start().loginForm();
    page->previewButton()->click();
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.at(0).error);
    QVERIFY2(f.boxes.at(0).text.contains("CLINFO.DB"), qPrintable(f.boxes.at(0).text)); // the engine's message
    QVERIFY(!page->preview() || !page->preview()->isVisible());
}

void TestLoginLook::unreadableDatabaseKeepsOwnDesign()
{
    OvidoFixture f; // no database file
    LoginLook look;
    QVERIFY(!look.read(f.dir()));
    QVERIFY2(look.error().contains("CLINFO.DB"), qPrintable(look.error()));
    // The test program's own directory has no database either.
    TLoginDialog dialog(nullptr);
    QVERIFY(!dialog.findChild<QLabel *>("imgBackground"));
    QVERIFY(dialog.findChild<QLabel *>("lblTitle")->isVisibleTo(&dialog));
}

// The sample look as clinfo-create writes it: a background without frames
// or labels painted into it, and the window's own labels beside the boxes,
// readable. Run at 96 dpi and again at 192.
void TestLoginLook::sampleLook()
{
    OvidoFixture f;
    QProcess create;
    create.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"), {f.dir() + "CLINFO.DB", "--sample"});
    QVERIFY(create.waitForFinished(60000));
    QVERIFY2(create.exitCode() == 0, create.readAllStandardError().constData());
    LoginLook look;
    QVERIFY2(look.read(f.dir()), qPrintable(look.error()));

    // Where the boxes stand the background is plain (one colour per row, as
    // its gradient runs downwards): a moved box leaves nothing behind.
    for (const QRect &box : {look.nameBounds, look.passwordBounds}) {
        const QRect around = box.adjusted(-4, -4, 4, 4);
        for (int y = around.top(); y <= around.bottom(); ++y) {
            const QColor first = look.background.pixelColor(around.left(), y);
            for (int x = around.left(); x <= around.right(); ++x) {
                const QColor c = look.background.pixelColor(x, y);
                QVERIFY2(qAbs(c.red() - first.red()) + qAbs(c.green() - first.green()) + qAbs(c.blue() - first.blue())
                             <= 6,
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }
    }

    TLoginDialog dialog(nullptr);
    dialog.applyLook(look);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (QWidget *focused = dialog.focusWidget())
        focused->clearFocus();
    // The login window's own labels, as its catalogue words them.
    const struct
    {
        const char *label;
        const char *box;
        const char *text;
    } rows[] = {{"lblName", "txtName", "Account:"}, {"lblPwd", "txtPwd", "Password:"}};
    for (const auto &r : rows) {
        auto *label = dialog.findChild<QLabel *>(r.label);
        QWidget *box = dialog.findChild<QLineEdit *>(r.box);
        QVERIFY(label && box);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QCoreApplication::translate("TLoginDialog", r.text));
        // Left of its box, on the box's line, inside the window.
        QVERIFY(label->geometry().right() < box->x());
        QVERIFY(label->y() <= box->geometry().center().y()
                && label->geometry().bottom() >= box->geometry().center().y());
        QVERIFY(dialog.rect().contains(label->geometry()));
        const QString text = label->text();
        const double ratio = TextContrast::measure(
            label, [label] { label->setText(QString()); }, [label, text] { label->setText(text); });
        qInfo("%s contrast %.2f:1 at scale %g", qPrintable(QString(r.label)), ratio, dialog.devicePixelRatioF());
        QVERIFY2(
            ratio >= 4.5,
            qPrintable(
                QString("%1: %2:1 at scale %3").arg(r.label).arg(ratio, 0, 'f', 2).arg(dialog.devicePixelRatioF())));
    }
}

QTEST_MAIN(TestLoginLook)
#include "tst_loginlook.moc"
