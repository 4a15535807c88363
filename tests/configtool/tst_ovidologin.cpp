/*
 * Tests the login settings page (TLoginForm) and the login layout designer (TLoginSetForm) against
 * the LOGIN_INFO row with ID 1, which each test first edits with SQL through the fixture.
 * showLoginPage shows the main window and selects the login page in its tree, which loads the row.
 * showDesigner calls prepare with a style flag and shows the designer directly. Mouse and key
 * events go to the designer's window handle. Results are checked against widget geometry, values
 * read back from the database, and the fixture's recorded message boxes and updates. Drags also
 * move the system cursor, because the designer reads the cursor position from the system.
 */
#include "pictures/LoginPictures.h"
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TDM.h"
#include "TImage.h"
#include "TLoginForm.h"
#include "TLoginSetForm.h"
#include "TmainForm.h"
#include "ui_TLoginForm.h"
#include "ui_TLoginSetForm.h"
#include "ui_TmainForm.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

// The login page and the layout designer against a real LOGIN_INFO row.
class TestOvidoLogin : public QObject
{
    Q_OBJECT
private slots:
    void pagePositions_data();
    void pagePositions();
    void pageStyleAtLoading_data();
    void pageStyleAtLoading();
    void backgroundWaitsForApply();
    void buttonPictureCommits();
    void applyWithoutTransaction();
    void designOpensPrepared();
    void designWithoutDatabaseStaysClosed();

    void designerPositions_data();
    void designerPositions();
    void designerBadPosition();
    void designerPictures();
    void designerKeepsBuiltInPictures();
    void dragEachControl_data();
    void dragEachControl();
    void pressAndReleaseWithoutMoving_data();
    void pressAndReleaseWithoutMoving();
    void dragWindowByBackground();
    void shapedStyle();

    void keyboardNudge_data();
    void keyboardNudge();
    void gridSnapsDrags();
    void undoRedoMoves();
    void emptyButtonOutlinedAndToolStrip();
};

// Returns nullptr if the main window is never exposed, so the caller's QVERIFY(page) fails
// cleanly. Selecting child 1 of the first top-level tree item loads the login page from the
// database.
static TLoginForm *showLoginPage(OvidoFixture &f)
{
    OvidoProgram &p = f.start();
    p.mainForm()->show();
    if (!QTest::qWaitForWindowExposed(p.mainForm()))
        return nullptr;
    p.mainForm()->ui()->TreeView1->setCurrentItem(p.mainForm()->ui()->TreeView1->topLevelItem(0)->child(1));
    return p.loginForm();
}

// bgflg is handed to prepare: shapedStyle shows 0 giving the framed standard window and 1 the
// frameless shaped one. The result is nullptr if the designer is never exposed.
static TLoginSetForm *showDesigner(OvidoFixture &f, int bgflg = 0)
{
    TLoginSetForm *d = f.start().loginSetForm();
    d->prepare(bgflg);
    d->show();
    return QTest::qWaitForWindowExposed(d) ? d : nullptr;
}

// Formats a widget's geometry as "x,y,w,h" with no blanks, the same form the LTWH columns store,
// so keyboardNudge can compare stored text and on-screen position with one string.
static QString PositionStringOf(const QWidget *w)
{
    const QRect r = w->geometry();
    return QString("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Collects the current texts of a row of line edits in order, for one QCOMPARE against the
// expected list.
static QStringList texts(const QList<QLineEdit *> &boxes)
{
    QStringList out;
    for (QLineEdit *b : boxes)
        out << b->text();
    return out;
}

// Each case stores one LTWH column and names the page row of boxes that shows it. The name and
// password rows have only two boxes (left, top); the others have four. A value with three items,
// like NULL, leaves the initial texts, e.g. "100,0,75,25" for the login button. Items are shown
// unchecked and with the blanks after commas removed, so "12px" appears as written.
void TestOvidoLogin::pagePositions_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("row"); // 0 name, 1 password, 2 set, 3 login, 4 close
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("NULL keeps the initial texts")
        << "BTN_CLOSE_LTWH" << QVariant() << 4 << QStringList{"200", "0", "75", "25"};
    QTest::newRow("blanks after commas") << "BTN_SET_LTWH" << QVariant("10, 20, 30, 40") << 2
                                         << QStringList{"10", "20", "30", "40"};
    QTest::newRow("three items") << "BTN_LOGIN_LTWH" << QVariant("1,2,3") << 3 << QStringList{"100", "0", "75", "25"};
    QTest::newRow("not a number shown as is")
        << "TXT_NAME_LTWH" << QVariant("12px,7,8,9") << 0 << QStringList{"12px", "7"};
    QTest::newRow("password box") << "TXT_PWD_LTWH" << QVariant("-5,6,7,8") << 1 << QStringList{"-5", "6"};
}

void TestOvidoLogin::pagePositions()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(int, row);
    QFETCH(QStringList, shown);
    OvidoFixture f;
    f.createDatabase();
    // The column name is formatted into the statement because identifiers cannot be bound; the
    // value is bound, and an invalid QVariant binds SQL NULL.
    f.exec(QString("UPDATE LOGIN_INFO SET %1 = ? WHERE ID = 1").arg(column), {stored});
    TLoginForm *page = showLoginPage(f);
    QVERIFY(page);
    Ui::TLoginForm *ui = page->ui();
    // The outer list is indexed by the "row" column, in the order given by the comment on that
    // column.
    const QList<QList<QLineEdit *>> rows{{ui->Edit1, ui->Edit2},
                                         {ui->Edit3, ui->Edit4},
                                         {ui->Edit5, ui->Edit6, ui->Edit11, ui->Edit12},
                                         {ui->Edit7, ui->Edit8, ui->Edit13, ui->Edit14},
                                         {ui->Edit9, ui->Edit10, ui->Edit15, ui->Edit16}};
    QCOMPARE(texts(rows.at(row)), shown);
    // Even malformed stored values must load without a message box.
    QVERIFY(f.boxes.isEmpty());
}

// BGFLG 1 selects the shaped style and is written back once during loading. NULL and 2 both mean
// the standard style and cause no write.
void TestOvidoLogin::pageStyleAtLoading_data()
{
    QTest::addColumn<QVariant>("bgflg");
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<int>("writes");
    QTest::newRow("1 rewritten") << QVariant(1) << true << 1;
    QTest::newRow("NULL") << QVariant() << false << 0;
    QTest::newRow("2 is standard") << QVariant(2) << false << 0;
}

void TestOvidoLogin::pageStyleAtLoading()
{
    QFETCH(QVariant, bgflg);
    QFETCH(bool, shaped);
    QFETCH(int, writes);
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET BGFLG = ? WHERE ID = 1", {bgflg});
    TLoginForm *page = showLoginPage(f);
    QVERIFY(page);
    QCOMPARE(page->ui()->rdbtnSha->isChecked(), shaped);
    QCOMPARE(page->ui()->rdBtnStd->isChecked(), !shaped);
    // updates counts every update the program ran, with its SQL text as first; loading with BGFLG
    // 1 is expected to run exactly the statement below.
    QCOMPARE(f.updates.size(), writes);
    if (writes)
        QCOMPARE(f.updates.at(0).first, QString("Update LOGIN_INFO Set BGFLG = :iFlg where id=:sid"));
    // When loading wrote, no transaction may stay open afterwards, so that write was committed.
    QVERIFY(!f.program().dm()->inTransaction() || !writes);
    // The user's choice writes at once.
    QTest::mouseClick(shaped ? page->ui()->rdBtnStd : page->ui()->rdbtnSha, Qt::LeftButton);
    // The stored flag is 0 for standard and 1 for shaped, read straight after the click.
    QCOMPARE(f.value("LOGIN_INFO", "BGFLG").toInt(), shaped ? 0 : 1);
}

// A broken picture file gives an error box and leaves the path box empty. A valid BMP only fills
// the path box, and the column stays NULL until BitBtn5 commits the exact file bytes and reports
// success.
void TestOvidoLogin::backgroundWaitsForApply()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginForm *page = showLoginPage(f);
    QVERIFY(page);
    const QString bad = f.writeFile("broken.bmp", "BM not really");
    f.chooseFile(bad);
    QTest::mouseClick(page->ui()->BitBtn4, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.at(0).error);
    QVERIFY(page->ui()->edtLogo->text().isEmpty());
    f.boxes.clear();

    const QString path = f.writeImage("bg.bmp", QSize(300, 200), Qt::darkCyan, "BMP");
    f.chooseFile(path);
    QTest::mouseClick(page->ui()->BitBtn4, Qt::LeftButton);
    QCOMPARE(page->ui()->edtLogo->text(), path);
    QVERIFY(f.boxes.isEmpty());
    QVERIFY(f.value("LOGIN_INFO", "BACKGROUND").isNull()); // not committed yet
    QTest::mouseClick(page->ui()->BitBtn5, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(f.value("LOGIN_INFO", "BACKGROUND").toByteArray(), file.readAll());
}

// Each of the three picture buttons commits a chosen JPEG at once, with one success box per
// button. A file with the wrong extension gives the format message and writes nothing.
void TestOvidoLogin::buttonPictureCommits()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginForm *page = showLoginPage(f);
    QVERIFY(page);
    // One encoded JPEG is reused for all three buttons, so each stored column can be compared byte
    // for byte.
    const QByteArray jpeg = OvidoFixture::imageBytes(QSize(60, 20), Qt::yellow, "JPEG");
    const struct
    {
        QPushButton *button;
        const char *column;
    } rows[] = {{page->ui()->BitBtn1, "BTN_SET_IMG"},
                {page->ui()->BitBtn2, "BTN_LOGIN_IMG"},
                {page->ui()->BitBtn3, "BTN_CLOSE_IMG"}};
    for (const auto &r : rows) {
        f.boxes.clear();
        // The ".Jpg" extension in mixed case must still be accepted as a JPEG.
        f.chooseFile(f.writeFile(QString(r.column) + ".Jpg", jpeg));
        QTest::mouseClick(r.button, Qt::LeftButton);
        QCOMPARE(f.value("LOGIN_INFO", r.column).toByteArray(), jpeg);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    }
    // A wrong extension writes nothing.
    f.boxes.clear();
    f.chooseFile(f.writeFile("x.gif", jpeg));
    QTest::mouseClick(page->ui()->BitBtn1, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, QString("格式错误！"));
    // Three updates remain, one per accepted picture; the rejected .gif added none.
    QCOMPARE(f.updates.size(), 3);
}

// With a form that was never shown, nothing was read and no transaction is open. Apply must then
// give one informational box, not an error or a success message, and must run no update.
void TestOvidoLogin::applyWithoutTransaction()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginForm *page = f.start().loginForm(); // never shown: nothing read, no transaction
    QTest::mouseClick(page->ui()->BitBtn5, Qt::LeftButton);
    // Nothing waits: no "成功！" for a commit that did not happen, and no claim that a change was lost.
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(!f.boxes.at(0).error);
    QVERIFY(f.boxes.at(0).text.contains("stored already"));
    QVERIFY(f.updates.isEmpty());
}

// BGFLG 1 makes the designer open modal and frameless with its close button shown and a
// transparent background picture. On return the page boxes are reloaded from what is stored.
void TestOvidoLogin::designOpensPrepared()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET BGFLG = 1, TXT_NAME_LTWH = '30,40,100,20' WHERE ID = 1");
    TLoginForm *page = showLoginPage(f);
    QVERIFY(page);
    TLoginSetForm *designer = f.program().loginSetForm();
    bool seen = false;
    // BitBtn6's click runs the designer modally, so mouseClick does not return while it is open.
    // The checks therefore run from a zero-delay timer inside that modal loop, and triggering N1
    // closes the designer so the click can return.
    QTimer::singleShot(0, designer, [&] {
        seen = designer->isVisible() && designer->isModal();
        QVERIFY(designer->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(designer->ui()->btnClose->isVisible());
        QVERIFY(designer->ui()->Image1->transparent());
        QCOMPARE(designer->windowTitle(), QString("登录设计"));
        QCOMPARE(designer->ui()->rzedit1->geometry(), QRect(30, 40, 100, 20));
        designer->ui()->N1->trigger();
    });
    QTest::mouseClick(page->ui()->BitBtn6, Qt::LeftButton);
    // seen is only set true if the designer was both visible and modal while the timer ran.
    QVERIFY(seen);
    QVERIFY(!designer->isVisible());
    // The boxes show what is stored after the designer closed.
    QCOMPARE(page->ui()->Edit1->text(), QString("30"));
}

// Without a database file, BitBtn6 must return without opening the designer and without a message
// box.
void TestOvidoLogin::designWithoutDatabaseStaysClosed()
{
    OvidoFixture f; // no database file
    TLoginForm *page = showLoginPage(f);
    QVERIFY(page);
    TLoginSetForm *designer = f.program().loginSetForm();
    bool opened = false;
    // The timer is queued before the click; if the designer opened modally, it would run inside
    // that loop and record it.
    QTimer::singleShot(0, designer, [&] {
        opened = designer->isVisible();
        designer->close();
    });
    QTest::mouseClick(page->ui()->BitBtn6, Qt::LeftButton);
    QVERIFY(!opened);
    QVERIFY(f.boxes.isEmpty());
    // Waiting lets the queued timer run after the click, so opened is checked again once the timer
    // has had its chance.
    QTest::qWait(10); // the timer has run
    QVERIFY(!opened);
}

// QRect(224,112,121,24) is the name box's geometry when nothing usable is stored. Quoted items and
// blanks after commas are still read; any count other than four items, or NULL, keeps the initial
// geometry.
void TestOvidoLogin::designerPositions_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QRect>("bounds");
    const QRect initial(224, 112, 121, 24);
    QTest::newRow("plain") << QVariant("10,20,30,40") << QRect(10, 20, 30, 40);
    QTest::newRow("blanks after commas") << QVariant("10, 20, 30, 40") << QRect(10, 20, 30, 40);
    QTest::newRow("quoted items") << QVariant("\"10\",\"20\",30,40") << QRect(10, 20, 30, 40);
    QTest::newRow("three items") << QVariant("10,20,30") << initial;
    QTest::newRow("five items") << QVariant("1,2,3,4,5") << initial;
    QTest::newRow("NULL") << QVariant() << initial;
}

// Stores one TXT_NAME_LTWH value and checks the name box's geometry in a freshly shown designer,
// with no message box.
void TestOvidoLogin::designerPositions()
{
    QFETCH(QVariant, stored);
    QFETCH(QRect, bounds);
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET TXT_NAME_LTWH = ? WHERE ID = 1", {stored});
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QCOMPARE(d->ui()->rzedit1->geometry(), bounds);
    QVERIFY(f.boxes.isEmpty());
}

// BTN_SET_LTWH "12px,1,2,3" gives one error box that names the bad text. The name and password
// positions before it are applied. btnLogin keeps its initial 176,184,75,25 although '9,9,9,9' is
// stored, and the stored background is not loaded, so Image1 stays 375x255. The designer still
// shows.
void TestOvidoLogin::designerBadPosition()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET BACKGROUND = ?, TXT_NAME_LTWH = '1,2,3,4', TXT_PWD_LTWH = '5,6,7,8',"
           " BTN_SET_LTWH = '12px,1,2,3', BTN_LOGIN_LTWH = '9,9,9,9' WHERE ID = 1",
           {OvidoFixture::imageBytes(QSize(200, 100), Qt::gray, "BMP")});
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.at(0).error);
    QVERIFY2(f.boxes.at(0).text.contains("12px"), qPrintable(f.boxes.at(0).text));
    QCOMPARE(d->ui()->rzedit1->geometry(), QRect(1, 2, 3, 4));
    QCOMPARE(d->ui()->rzEdit2->geometry(), QRect(5, 6, 7, 8));
    QCOMPARE(d->ui()->btnLogin->geometry(), QRect(176, 184, 75, 25));
    QCOMPARE(d->ui()->Image1->size(), QSize(375, 255)); // pictures not loaded
    QVERIFY(d->isVisible());
}

// A 400x300 background sets both Image1 and the designer to that size. btnSet's 40x20 picture
// overrides the stored 75x25, and btnLogin, with a NULL picture, keeps its stored geometry.
void TestOvidoLogin::designerPictures()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET BACKGROUND = ?, BTN_SET_IMG = ?, BTN_SET_LTWH = '5,6,75,25',"
           " BTN_LOGIN_LTWH = '100,6,75,25' WHERE ID = 1",
           {OvidoFixture::imageBytes(QSize(400, 300), Qt::gray, "BMP"),
            OvidoFixture::imageBytes(QSize(40, 20), Qt::yellow, "JPEG")});
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(d->ui()->Image1->geometry(), QRect(0, 0, 400, 300));
    // The stored picture's size wins over the stored width and height.
    QCOMPARE(d->ui()->btnSet->geometry(), QRect(5, 6, 40, 20));
    // A NULL picture clears the button but keeps its size.
    QVERIFY(d->ui()->btnLogin->picture().isNull());
    QCOMPARE(d->ui()->btnLogin->geometry(), QRect(100, 6, 75, 25));
    QCOMPARE(d->size(), QSize(400, 300));
    // The next drop stores the picture's size.
    QWindow *w = d->windowHandle();
    // 10,10 lies inside btnSet at 5,6,40,20. A press and release there without moving is a drop in
    // place, and it writes the picture-sized geometry "5,6,40,20".
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(f.value("LOGIN_INFO", "BTN_SET_LTWH").toString(), QString("5,6,40,20"));
}

// With a stored button picture but no stored background, the designer keeps its built-in
// LoginPictures images and the default sizes: 75x25 for the button and 375x255 for the window.
void TestOvidoLogin::designerKeepsBuiltInPictures()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET BTN_SET_IMG = ? WHERE ID = 1",
           {OvidoFixture::imageBytes(QSize(40, 20), Qt::yellow, "JPEG")});
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QCOMPARE(d->ui()->btnSet->picture(), LoginPictures::button(LoginPictures::Button::Set));
    QCOMPARE(d->ui()->btnSet->size(), QSize(75, 25));
    QCOMPARE(d->ui()->Image1->picture(), LoginPictures::background());
    QCOMPARE(d->size(), QSize(375, 255));
}

// Pairs each draggable control's object name, as findChild sees it, with the LTWH column that a
// drop of it writes.
void TestOvidoLogin::dragEachControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::newRow("btnSet") << "btnSet"
                            << "BTN_SET_LTWH";
    QTest::newRow("btnLogin") << "btnLogin"
                              << "BTN_LOGIN_LTWH";
    QTest::newRow("btnClose") << "btnClose"
                              << "BTN_CLOSE_LTWH";
    QTest::newRow("rzedit1") << "rzedit1"
                             << "TXT_NAME_LTWH";
    QTest::newRow("rzEdit2") << "rzEdit2"
                             << "TXT_PWD_LTWH";
}

// The shaped style (flag 1) is used so that btnClose is visible and can be dragged too. Pressing
// 3,4 inside the control records that offset in dragState, which is shared static state. A move to
// 29,30 places the control at 29-3, 30-4 = 26,26. The drop stores that place with the size
// unchanged, as one committed update and with no box.
void TestOvidoLogin::dragEachControl()
{
    QFETCH(QString, control);
    QFETCH(QString, column);
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f, 1);
    QVERIFY(d);
    QWidget *c = d->findChild<QWidget *>(control);
    QVERIFY(c && c->isVisible());
    const QRect before = c->geometry();
    const QPoint press = before.topLeft() + QPoint(3, 4);
    // 26,26 lies 6 pixels or more from every guide line, so the drop is exactly where the mouse left it.
    const QPoint target(29, 30);
    QWindow *w = d->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, press);
    QCOMPARE(TLoginSetForm::dragState().bDragCtrl, true);
    QCOMPARE(TLoginSetForm::dragState().iDownX, 3);
    QCOMPARE(TLoginSetForm::dragState().iDownY, 4);
    // The move handler reads the cursor from the system, not from the event.
    QCursor::setPos(d->mapToGlobal(target));
    QTest::mouseMove(w, target);
    QCOMPARE(c->pos(), target - QPoint(3, 4));
    QTest::mouseRelease(w, Qt::LeftButton, {}, target);
    QVERIFY(!TLoginSetForm::dragState().bDragCtrl);
    QCOMPARE(f.value("LOGIN_INFO", column).toString(),
             QString("%1,%2,%3,%4").arg(26).arg(26).arg(before.width()).arg(before.height()));
    QCOMPARE(f.updates.size(), 1);
    QVERIFY(!f.program().dm()->inTransaction());
    QVERIFY(f.boxes.isEmpty());
}

void TestOvidoLogin::pressAndReleaseWithoutMoving_data()
{
    QTest::addColumn<int>("buttonCode");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

// Any mouse button pressed on btnLogin selects it as control 2 in dragState, and the release
// without moving still stores its unchanged position. Only the right button's release shows
// PopupMenu1.
void TestOvidoLogin::pressAndReleaseWithoutMoving()
{
    QFETCH(int, buttonCode);
    const auto button = Qt::MouseButton(buttonCode);
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QWindow *w = d->windowHandle();
    const QPoint inside = d->ui()->btnLogin->geometry().center();
    QTest::mousePress(w, button, {}, inside);
    QCOMPARE(TLoginSetForm::dragState().iDragCtrl, 2);
    QTest::mouseRelease(w, button, {}, inside);
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("176,184,75,25"));
    // The context menu comes with the right button's release; its "关闭" closes the designer.
    QCOMPARE(d->PopupMenu1()->isVisible(), button == Qt::RightButton);
    if (button == Qt::RightButton) {
        // The first menu action closes the designer without another write, so the single update
        // from the release remains.
        d->PopupMenu1()->actions().at(0)->trigger();
        QVERIFY(!d->isVisible());
        QCOMPARE(f.updates.size(), 1);
    }
}

// Pressing on the background starts a window drag: moving from 20,20 to 70,50 shifts the window by
// 50,30 and writes nothing. Reopening centres the window again, and a maximised window does not
// move.
void TestOvidoLogin::dragWindowByBackground()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    const QPoint start = d->pos();
    QWindow *w = d->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(TLoginSetForm::dragState().bDragForm);
    QTest::mouseMove(w, QPoint(70, 50));
    QCOMPARE(d->pos(), start + QPoint(50, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!TLoginSetForm::dragState().bDragForm);
    QVERIFY(f.updates.isEmpty());
    // The next opening is centred again.
    d->close();
    d->prepare(0);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QTRY_COMPARE(d->pos(), start);
    // Not while maximised.
    d->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(d->isMaximized());
    // The short wait lets the window manager settle the maximised geometry before its position is
    // taken.
    QTest::qWait(50);
    const QPoint maxPos = d->pos();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(w, QPoint(70, 50));
    QCOMPARE(d->pos(), maxPos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(70, 50));
}

// The background is magenta with one blue pixel at 50,40. In the standard style the window is
// framed, has no close button, and pixel 0,0 is opaque. In the shaped style the window is
// frameless with a close button, every magenta pixel becomes transparent, and the blue one stays
// opaque.
void TestOvidoLogin::shapedStyle()
{
    OvidoFixture f;
    f.createDatabase();
    QImage bg(100, 80, QImage::Format_RGB32);
    bg.fill(Qt::magenta);
    bg.setPixel(50, 40, qRgb(0, 0, 255));
    // The image is encoded to BMP bytes in memory so the bound BACKGROUND value is a complete file
    // image.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bg.save(&buffer, "BMP");
    f.exec("UPDATE LOGIN_INFO SET BACKGROUND = ? WHERE ID = 1", {bytes});
    TLoginSetForm *d = f.start().loginSetForm();

    d->prepare(0);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(!d->ui()->btnClose->isVisible());
    QVERIFY(!(d->windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(qAlpha(d->ui()->Image1->drawnPicture().pixel(0, 0)), 255);
    d->close();

    d->prepare(1);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(d->ui()->btnClose->isVisible());
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    // The lower-left colour is left out; the window's face shows through.
    const QImage drawn = d->ui()->Image1->drawnPicture();
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(drawn.pixel(50, 40)), 255);
    const QImage shot = d->grab().toImage();
    // At 2,2 the grab must show the palette's window colour, since the transparent picture lets it
    // through.
    QCOMPARE(shot.pixelColor(2, 2), d->palette().color(QPalette::Window));
}

// Sends key events as a held key produces them: repeated press/release pairs
// marked auto-repeat, then the real release.
static void holdKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods, int presses)
{
    for (int i = 0; i < presses; ++i) {
        // Only the first press is a genuine press; the last argument marks every later one as
        // auto-repeat.
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(), i > 0);
        QApplication::sendEvent(w, &press);
        // No auto-repeat release follows the last press: the real release is sent once after the
        // loop. For presses = 3 the order is press, release(ar), press(ar), release(ar),
        // press(ar), release.
        if (i + 1 < presses) {
            QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), true);
            QApplication::sendEvent(w, &release);
        }
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), false);
    QApplication::sendEvent(w, &release);
}

// A press and release at the centre with no move selects the control without moving it. It still
// runs the drop, which writes the unchanged position, as pressAndReleaseWithoutMoving shows.
static void clickControl(TLoginSetForm *d, QWidget *control)
{
    const QPoint at = control->geometry().center();
    QTest::mousePress(d->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, {}, at);
}

// An arrow key moves 1 pixel per press and Shift+arrow moves 10, with auto-repeats counted. Right
// once gives 225, Shift+Up once 112-10 = 102, Left held for 4 presses 224-4 = 220, and Shift+Down
// for 3 presses 112+30 = 142.
void TestOvidoLogin::keyboardNudge_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("stored"); // the name box starts at 224,112,121,24
    QTest::newRow("right") << int(Qt::Key_Right) << false << 1 << "225,112,121,24";
    QTest::newRow("shift up") << int(Qt::Key_Up) << true << 1 << "224,102,121,24";
    QTest::newRow("left held") << int(Qt::Key_Left) << false << 4 << "220,112,121,24";
    QTest::newRow("shift down held") << int(Qt::Key_Down) << true << 3 << "224,142,121,24";
}

void TestOvidoLogin::keyboardNudge()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, presses);
    QFETCH(QString, stored);
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    // Nothing selected yet: the keys move nothing.
    holdKey(d, Qt::Key_Right, {}, 1);
    QVERIFY(f.updates.isEmpty());
    clickControl(d, d->ui()->rzedit1);
    // Control 4 is the name box rzedit1.
    QCOMPARE(d->selectedControl(), 4);
    // The click's own in-place drop wrote one update, so the list is cleared to count only the
    // key's writes.
    f.updates.clear();
    holdKey(d, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier, presses);
    QCOMPARE(f.updates.size(), 1); // one committed update per release, however long the key was held
    QCOMPARE(f.updates.at(0).first, QString("Update LOGIN_INFO Set txt_Name_LTWH = :sLTWH where id=:sid"));
    QCOMPARE(f.value("LOGIN_INFO", "TXT_NAME_LTWH").toString(), stored);
    QCOMPARE(PositionStringOf(d->ui()->rzedit1), stored);
}

// With the grid off, a drop lands where the mouse left it. With the grid on, the position snaps to
// the grid lines, negative positions included. The lambda always presses btnSet at its current
// top-left plus 3,4, so the drop point is the target minus 3,4.
void TestOvidoLogin::gridSnapsDrags()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QWindow *w = d->windowHandle();
    auto drag = [&](const QPoint &target) {
        const QPoint press = d->ui()->btnSet->geometry().topLeft() + QPoint(3, 4);
        QTest::mousePress(w, Qt::LeftButton, {}, press);
        QCursor::setPos(d->mapToGlobal(target));
        QTest::mouseMove(w, target);
        QTest::mouseRelease(w, Qt::LeftButton, {}, target);
        return f.value("LOGIN_INFO", "BTN_SET_LTWH").toString();
    };
    QVERIFY(!d->gridEnabled());
    // 44-3, 30-4 = 41,26, stored as is while the grid is off.
    QCOMPARE(drag(QPoint(44, 30)), QString("41,26,75,25"));
    d->gridAction()->trigger();
    QVERIFY(d->gridEnabled());
    QCOMPARE(drag(QPoint(45, 31)), QString("40,24,75,25")); // 42,27 to the nearest lines
    QCOMPARE(drag(QPoint(16, 17)), QString("16,16,75,25"));
    QCOMPARE(drag(QPoint(0, 0)), QString("0,-8,75,25")); // -3,-4: negative places snap too
    // The grid is drawn over the background.
    const QImage shot = d->grab().toImage();
    // Row 100 must change colour somewhere between x 8 and 10, which the drawn grid lines provide.
    QVERIFY(shot.pixelColor(8, 100) != shot.pixelColor(9, 100) || shot.pixelColor(8, 100) != shot.pixelColor(10, 100));
}

// A drag of btnLogin and a held Down key on the password box give two undo steps, however many key
// repeats there were. Each undo or redo is one committed update, and a new move after an undo
// discards the redo.
void TestOvidoLogin::undoRedoMoves()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QVERIFY(!d->undoAction()->isEnabled());
    QWindow *w = d->windowHandle();
    // Pressing 2,2 inside btnLogin and dropping at 102,52 places it at 100,50.
    const QPoint press = d->ui()->btnLogin->geometry().topLeft() + QPoint(2, 2);
    QTest::mousePress(w, Qt::LeftButton, {}, press);
    QCursor::setPos(d->mapToGlobal(QPoint(102, 52)));
    QTest::mouseMove(w, QPoint(102, 52));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(102, 52));
    clickControl(d, d->ui()->rzEdit2); // no move: nothing to undo
    // Two presses move the password box from 224,144 to 224,146 and, with one real release, form a
    // single undo step.
    holdKey(d, Qt::Key_Down, {}, 2);
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("100,50,75,25"));
    QCOMPARE(f.value("LOGIN_INFO", "TXT_PWD_LTWH").toString(), QString("224,146,121,24"));
    f.updates.clear();

    QTest::keyClick(d, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.value("LOGIN_INFO", "TXT_PWD_LTWH").toString(), QString("224,144,121,24"));
    QTest::keyClick(d, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("176,184,75,25"));
    QCOMPARE(d->ui()->btnLogin->geometry(), QRect(176, 184, 75, 25));
    QVERIFY(!d->undoAction()->isEnabled());
    // The undo action is already disabled, so this third Ctrl+Z must not add to the two updates.
    QTest::keyClick(d, Qt::Key_Z, Qt::ControlModifier); // nothing left: nothing written
    QCOMPARE(f.updates.size(), 2);

    QTest::keyClick(d, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("100,50,75,25"));
    QCOMPARE(f.updates.size(), 3); // each step one committed update
    QVERIFY(!f.program().dm()->inTransaction());
    // A new move drops what could have been redone.
    QVERIFY(d->redoAction()->isEnabled());
    // This Right press moves btnLogin by one pixel to 101,50, and that new move disables redo.
    holdKey(d, Qt::Key_Right, {}, 1);
    QVERIFY(!d->redoAction()->isEnabled());
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("101,50,75,25"));
}

// On a white background in the shaped style, btnLogin has no picture and gets a dashed outline.
// Its inside shows the window colour. The frameless designer shows a tool strip inside its own
// rect with a close button and a disabled undo button, and that close button hides it without any
// write.
void TestOvidoLogin::emptyButtonOutlinedAndToolStrip()
{
    OvidoFixture f;
    f.createDatabase();
    QImage bg(300, 200, QImage::Format_RGB32);
    bg.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bg.save(&buffer, "BMP");
    // A background, but no login picture: that button would be invisible.
    f.exec("UPDATE LOGIN_INFO SET BACKGROUND = ?, BTN_LOGIN_LTWH = '100,100,75,25' WHERE ID = 1", {bytes});
    TLoginSetForm *d = showDesigner(f, 1);
    QVERIFY(d);
    QVERIFY(d->ui()->btnLogin->picture().isNull());
    const QImage shot = d->grab().toImage();
    int dark = 0;
    // The button's top edge is row 100 from x 100 to 174; its dark pixels are counted there.
    for (int x = 100; x < 175; ++x)
        dark += shot.pixelColor(x, 100).lightness() < 100;
    // A count between 11 and 69 of the 75 pixels means the edge is partly dark, as a dashed line
    // is, and neither missing nor solid.
    QVERIFY2(dark > 10 && dark < 70, qPrintable(QString::number(dark))); // a dashed line, not solid
    // The inside stays clear: the transparent background shows the window's face there.
    QCOMPARE(shot.pixelColor(137, 112), d->palette().color(QPalette::Window));

    // The frameless designer has a close button of its own, in sight.
    QWidget *strip = d->toolStrip();
    QVERIFY(strip->isVisible());
    QVERIFY(d->rect().contains(strip->geometry()));
    auto *close = strip->findChild<QToolButton *>("btnToolClose");
    QVERIFY(close && close->isVisible());
    QVERIFY(strip->findChild<QToolButton *>("btnToolUndo")->isVisible());
    QVERIFY(!strip->findChild<QToolButton *>("btnToolUndo")->isEnabled()); // nothing to undo yet
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(f.updates.isEmpty());
}

QTEST_MAIN(TestOvidoLogin)
#include "tst_ovidologin.moc"
