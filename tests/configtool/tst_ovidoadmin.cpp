/*
 * Drives the configuration program the way an administrator would. Each slot builds a fresh
 * database through OvidoFixture, may seed columns with exec, starts the program, picks a page with
 * choosePage, and then clicks and types with QTest. The fixture records what the program does:
 * updates holds the statement and value of each write, boxes holds the message boxes, and
 * questions holds the confirmations, which are answered with `answer`. `value` reads a column
 * back, so each check sets what the user saw against what reached the database. Writes made while
 * loading are cleared before the action under test, so the counts cover only that action.
 */
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "PictureClearButton.h"
#include "TDM.h"
#include "TLoginForm.h"
#include "TLoginSetForm.h"
#include "TcompInfoForm.h"
#include "TicoForm.h"
#include "TmainForm.h"
#include "TsubMainForm.h"
#include "ui_TLoginForm.h"
#include "ui_TLoginSetForm.h"
#include "ui_TcompInfoForm.h"
#include "ui_TmainForm.h"
#include "ui_TsubMainForm.h"

#include <QLabel>
#include <QtTest>

// What an administrator meets beyond the first design: stored values shown,
// pictures cleared, a pending background never lost silently, and the
// login page's number boxes in step with the designer.
class TestOvidoAdmin : public QObject
{
    Q_OBJECT
private slots:
    void pagesShowStoredValues();
    void clearPicture_data();
    void clearPicture();
    void clearFollowsBrowseButton();
    void pendingBackgroundOnClose_data();
    void pendingBackgroundOnClose();
    void numberBoxesAfterDesigner();
    void numberBoxEditStores_data();
    void numberBoxEditStores();
    void typedPositionAndBackgroundApplyTogether();
};

// node counts from 1 among the children of the tree's first top-level item. The program must
// already have been started with f.start(). Returns false if the window is never exposed, so
// callers wrap it in QVERIFY.
static bool choosePage(OvidoFixture &f, int node)
{
    OvidoProgram &p = f.program();
    p.mainForm()->show();
    if (!QTest::qWaitForWindowExposed(p.mainForm()))
        return false;
    QTreeWidget *tree = p.mainForm()->ui()->TreeView1;
    tree->setCurrentItem(tree->topLevelItem(0)->child(node - 1));
    return true;
}

void TestOvidoAdmin::pagesShowStoredValues()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE CLIENT_INFO SET SYS_CAPTION = ?, COPYRIGHT = ?, SYS_ICO = ? WHERE ID = 1",
           {QString("我的平台"), QString(" 出版商"), OvidoFixture::iconBytes()});
    OvidoProgram &p = f.start();
    // The page fields stay empty until the page is chosen, so values are read only when a page is
    // shown.
    QVERIFY(p.compInfoForm()->ui()->Edit2->text().isEmpty()); // nothing read before the page shows
    QVERIFY(choosePage(f, 4));
    QCOMPARE(p.compInfoForm()->ui()->Edit2->text(), QString("我的平台"));
    QCOMPARE(p.compInfoForm()->ui()->Edit1->text(), QString(" 出版商"));
    QVERIFY(choosePage(f, 1));
    const QPixmap icon = p.icoForm()->imgIco()->pixmap(Qt::ReturnByValue);
    QVERIFY(!icon.isNull());
    // iconBytes gives a red icon, so pixel (8, 8) of the shown pixmap must be red.
    QCOMPARE(icon.toImage().pixelColor(8, 8), QColor(Qt::red));
    QVERIFY(f.updates.isEmpty()); // showing writes nothing
    QVERIFY(f.boxes.isEmpty());
}

void TestOvidoAdmin::clearPicture_data()
{
    QTest::addColumn<int>("node");  // 1 icon, 2 login, 3 main window
    QTest::addColumn<int>("index"); // of the clear button on that page
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // index points into that page's list of clear buttons; the icon page has a single clear
    // button, so its row's index is not used.
    QTest::newRow("icon") << 1 << 0 << "CLIENT_INFO"
                          << "SYS_ICO";
    QTest::newRow("login background") << 2 << 0 << "LOGIN_INFO"
                                      << "BACKGROUND";
    QTest::newRow("login close picture") << 2 << 3 << "LOGIN_INFO"
                                         << "BTN_CLOSE_IMG";
    QTest::newRow("top bar logo") << 3 << 2 << "CLIENT_INFO"
                                  << "LOGO";
    QTest::newRow("foreground") << 3 << 7 << "CLIENT_INFO"
                                << "sys_show";
}

void TestOvidoAdmin::clearPicture()
{
    QFETCH(int, node);
    QFETCH(int, index);
    QFETCH(QString, table);
    QFETCH(QString, column);
    OvidoFixture f;
    f.createDatabase();
    // The icon page stores an icon; the other pages get a 30x20 blue BMP.
    const QByteArray picture = node == 1 ? OvidoFixture::iconBytes()
                                         : OvidoFixture::imageBytes(QSize(30, 20), Qt::blue, "BMP");
    f.exec(QString("UPDATE %1 SET %2 = ? WHERE ID = 1").arg(table, column), {picture});
    f.exec("UPDATE CLIENT_INFO SET TOP_OPEN = 1 WHERE ID = 1"); // the logo's buttons are enabled
    OvidoProgram &p = f.start();
    QVERIFY(choosePage(f, node));
    // This drops what loading wrote, so the counts below cover only the clicks.
    f.updates.clear(); // what loading wrote
    PictureClearButton *clear = node == 1   ? p.icoForm()->clearButton()
                                : node == 2 ? p.loginForm()->clearButtons().at(index)
                                            : p.subMainForm()->clearButtons().at(index);
    QCOMPARE(clear->text(), QString("Clear"));
    QVERIFY(clear->isVisible());
    // Only the icon page and the main-window page have a preview label to check. On page 3, index
    // 2 selects imgLogo and any other index imgMainShow; on the login page this is null and the
    // preview checks are skipped.
    QLabel *preview = node == 1   ? p.icoForm()->imgIco()
                      : node == 3 ? p.subMainForm()->findChild<QLabel *>(index == 2 ? "imgLogo" : "imgMainShow")
                                  : nullptr;
    if (preview)
        QVERIFY(!preview->pixmap(Qt::ReturnByValue).isNull());

    // Declining the confirmation keeps the picture.
    f.answer = QMessageBox::No;
    QTest::mouseClick(clear, Qt::LeftButton);
    // Exactly one confirmation is asked. After the refusal nothing is written and the stored bytes
    // are unchanged.
    QCOMPARE(f.questions.size(), 1);
    QVERIFY(f.updates.isEmpty());
    QCOMPARE(f.value(table, column).toByteArray(), picture);

    f.answer = QMessageBox::Yes;
    QTest::mouseClick(clear, Qt::LeftButton);
    // Right after Yes the column is already NULL, with no separate apply step.
    QVERIFY(f.value(table, column).isNull()); // committed at once, the background too
    QCOMPARE(f.updates.size(), 1);
    // The exact statement with its :bico parameter is the single write.
    QCOMPARE(f.updates.at(0).first, QString("Update %1 Set %2 = :bico where id=:sid").arg(table, column));
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).caption, QString("提示"));
    QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    if (preview)
        QVERIFY(preview->pixmap(Qt::ReturnByValue).isNull());
    // The clear leaves nothing pending for the close check to ask about.
    QVERIFY(!p.dm()->hasPendingChange());
}

void TestOvidoAdmin::clearFollowsBrowseButton()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE CLIENT_INFO SET FORM_STYLE = 0, TOP_OPEN = 0 WHERE ID = 1");
    OvidoProgram &p = f.start();
    QVERIFY(choosePage(f, 3));
    const QVector<PictureClearButton *> clear = p.subMainForm()->clearButtons();
    // Minimise and close pictures only in the shaped style; the logo only with the top bar.
    QVERIFY(!clear.at(0)->isEnabled());
    QVERIFY(!clear.at(1)->isEnabled());
    QVERIFY(!clear.at(2)->isEnabled());
    // Index 5 is enabled with both the style and the top bar switched off.
    QVERIFY(clear.at(5)->isEnabled());
    // Choosing the second style enables indices 0 to 2.
    QTest::mouseClick(p.subMainForm()->ui()->RdBtnSty2, Qt::LeftButton);
    QVERIFY(clear.at(0)->isEnabled());
    QVERIFY(clear.at(1)->isEnabled());
    QVERIFY(clear.at(2)->isEnabled());
}

void TestOvidoAdmin::pendingBackgroundOnClose_data()
{
    QTest::addColumn<bool>("typed"); // a typed position instead of a background waits
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("stored");
    // Six rows: a pending typed position or a pending background, each met with Apply, Discard or
    // Cancel. Only Apply stores the change, and only Cancel keeps the window open.
    for (bool typed : {false, true}) {
        const char *what = typed ? "typed position" : "background";
        QTest::addRow("%s, apply", what) << typed << int(QMessageBox::Apply) << true << true;
        QTest::addRow("%s, discard", what) << typed << int(QMessageBox::Discard) << true << false;
        QTest::addRow("%s, cancel", what) << typed << int(QMessageBox::Cancel) << false << false;
    }
}

void TestOvidoAdmin::pendingBackgroundOnClose()
{
    QFETCH(bool, typed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, stored);
    OvidoFixture f;
    f.createDatabase();
    OvidoProgram &p = f.start();
    QVERIFY(choosePage(f, 2));
    TLoginForm *page = p.loginForm();
    QLabel *mark = page->pendingLabel();
    QVERIFY(!mark->isVisible());
    const char *column = typed ? "BTN_LOGIN_LTWH" : "BACKGROUND";
    if (typed) {
        // Edit8 is the login button's top. With the design values, typing 77 there stores
        // "100,77,75,25".
        QTest::mouseClick(page->ui()->Edit8, Qt::LeftButton);
        QTest::keyClick(page->ui()->Edit8, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(page->ui()->Edit8, "77");
    } else {
        // chooseFile sets the path the file dialog will return; BitBtn4 then loads it as the
        // background without storing it.
        f.chooseFile(f.writeImage("bg.jpg", QSize(90, 60), Qt::darkGreen, "JPEG"));
        QTest::mouseClick(page->ui()->BitBtn4, Qt::LeftButton);
    }
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QString("Not applied"));

    f.answer = QMessageBox::StandardButton(answer);
    // close() returns false when Cancel is chosen.
    QCOMPARE(p.mainForm()->close(), closed);
    QCOMPARE(f.questions.size(), 1);
    QCOMPARE(p.mainForm()->isVisible(), !closed);
    QCOMPARE(f.value("LOGIN_INFO", column).isNull(), !stored);
    if (typed && stored)
        QCOMPARE(f.value("LOGIN_INFO", column).toString(), QString("100,77,75,25"));
    QCOMPARE(p.dm()->hasPendingChange() || page->hasTypedPositions(), !closed);
    // isVisibleTo(page) is used so the mark's state can be checked even when the window has closed
    // and nothing is on screen.
    QCOMPARE(mark->isVisibleTo(page), !closed);
    if (closed)
        return;
    // Still pending: "应用" takes the mark away, and closing asks nothing more.
    QTest::mouseClick(page->ui()->BitBtn5, Qt::LeftButton);
    QVERIFY(!mark->isVisible());
    QVERIFY(!f.value("LOGIN_INFO", column).isNull());
    QVERIFY(p.mainForm()->close());
    // The question count is still one, so the second close asked nothing.
    QCOMPARE(f.questions.size(), 1);
}

void TestOvidoAdmin::numberBoxesAfterDesigner()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE LOGIN_INFO SET BTN_LOGIN_LTWH = '100,150,75,25' WHERE ID = 1");
    OvidoProgram &p = f.start();
    QVERIFY(choosePage(f, 2));
    Ui::TLoginForm *ui = p.loginForm()->ui();
    // Edit8 shows the second number of the stored "100,150,75,25", its top.
    QCOMPARE(ui->Edit8->text(), QString("150"));
    TLoginSetForm *designer = p.loginSetForm();
    // Queued before the click, this runs in the event loop that opening the designer starts. The
    // checks after the click rely on the designer having been closed here.
    QTimer::singleShot(0, designer, [&] {
        // A drop in the designer, then closing it.
        QTest::mousePress(designer->ui()->btnLogin, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(designer->ui()->btnLogin, Qt::LeftButton, {}, QPoint(5, 5));
        designer->ui()->btnLogin->move(120, 170);
        QTest::mousePress(designer->ui()->btnLogin, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(designer->ui()->btnLogin, Qt::LeftButton, {}, QPoint(5, 5));
        // N1 closes the designer, which is what returns control to the click below.
        designer->ui()->N1->trigger();
    });
    QTest::mouseClick(ui->BitBtn6, Qt::LeftButton);
    // The new left and top are stored with the size 75,25 kept.
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("120,170,75,25"));
    // Edit7, Edit8, Edit13 and Edit14 are the login button's left, top, width and height, and they
    // follow the designer's drop.
    QCOMPARE(QStringList({ui->Edit7->text(), ui->Edit8->text(), ui->Edit13->text(), ui->Edit14->text()}),
             QStringList({"120", "170", "75", "25"}));
}

void TestOvidoAdmin::numberBoxEditStores_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("stored"); // empty: nothing stored, an error shown
    // A left of 35 replaces the first number of the seeded "30,40,100,20", giving "35,40,100,20".
    QTest::newRow("user-name left keeps the stored size")
        << "Edit1"
        << "35"
        << "Update LOGIN_INFO Set txt_Name_LTWH = :sLTWH where id=:sid"
        << "35,40,100,20";
    // The password row has no stored position, so the other three numbers come from the design
    // size.
    QTest::newRow("password top, design size") << "Edit4"
                                               << "-3"
                                               << "Update LOGIN_INFO Set txt_pwd_LTWH = :sLTWH where id=:sid"
                                               << "0,-3,121,24";
    QTest::newRow("settings width") << "Edit11"
                                    << "90"
                                    << "Update LOGIN_INFO Set btn_set_LTWH = :sLTWH where id=:sid"
                                    << "0,0,90,25";
    QTest::newRow("close height") << "Edit16"
                                  << "33"
                                  << "Update LOGIN_INFO Set btn_Close_LTWH = :sLTWH where id=:sid"
                                  << "200,0,75,33";
    // "1x" is not a number, so the empty statement and empty stored value mean an error box and no
    // write.
    QTest::newRow("not a number") << "Edit7"
                                  << "1x"
                                  << ""
                                  << "";
}

void TestOvidoAdmin::numberBoxEditStores()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, statement);
    QFETCH(QString, stored);
    OvidoFixture f;
    f.createDatabase();
    // Only the user-name row has a stored position; the other rows fall back to the design size.
    f.exec("UPDATE LOGIN_INFO SET TXT_NAME_LTWH = '30,40,100,20' WHERE ID = 1");
    OvidoProgram &p = f.start();
    QVERIFY(choosePage(f, 2));
    TLoginForm *page = p.loginForm();
    Ui::TLoginForm *ui = page->ui();
    QVERIFY(!page->pendingLabel()->isVisible());
    // Writes made while loading are dropped so that only the apply is counted.
    f.updates.clear();
    auto *edit = page->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter and leaving the box store nothing; the marker says a change waits.
    QTest::mouseClick(ui->Edit5, Qt::LeftButton);
    QVERIFY(ui->Edit5->hasFocus());
    QVERIFY(f.updates.isEmpty());
    QVERIFY(page->pendingLabel()->isVisible());
    QVERIFY(page->hasTypedPositions());

    // In both cases exactly one box follows the apply: an error or the success message.
    QTest::mouseClick(ui->BitBtn5, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    if (stored.isEmpty()) {
        QVERIFY(f.boxes.at(0).error);
        // The error text quotes the rejected input.
        QVERIFY2(f.boxes.at(0).text.contains("1x"), qPrintable(f.boxes.at(0).text));
        QVERIFY(f.updates.isEmpty());
        QVERIFY(page->pendingLabel()->isVisible()); // still waiting, and shown so
        return;
    }
    QVERIFY(!f.boxes.at(0).error);
    QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    QCOMPARE(f.updates.size(), 1);
    QCOMPARE(f.updates.at(0).first, statement);
    QCOMPARE(f.updates.at(0).second.toString(), stored);
    // The fourth word of the statement is the column name; for example, section(' ', 3, 3) gives
    // "txt_Name_LTWH".
    QCOMPARE(f.value("LOGIN_INFO", statement.section(' ', 3, 3)).toString(), stored);
    QVERIFY(!page->pendingLabel()->isVisible());
    QVERIFY(!page->hasTypedPositions());

    // A second "应用" finds nothing waiting and says so, without an error.
    f.boxes.clear();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(ui->BitBtn5, Qt::LeftButton);
    QCOMPARE(f.updates.size(), 1);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(!f.boxes.at(0).error);
    // Not the success text: no further write happens, and the box is not an error.
    QVERIFY(f.boxes.at(0).text != QString("成功！"));
}

void TestOvidoAdmin::typedPositionAndBackgroundApplyTogether()
{
    OvidoFixture f;
    f.createDatabase();
    OvidoProgram &p = f.start();
    QVERIFY(choosePage(f, 2));
    Ui::TLoginForm *ui = p.loginForm()->ui();
    const QString path = f.writeImage("bg.bmp", QSize(40, 30), Qt::darkCyan, "BMP");
    f.chooseFile(path);
    QTest::mouseClick(ui->BitBtn4, Qt::LeftButton);
    QTest::mouseClick(ui->Edit8, Qt::LeftButton);
    QTest::keyClick(ui->Edit8, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ui->Edit8, "77");
    // Leaving the box stores nothing, so both columns are still NULL before the apply.
    QTest::mouseClick(ui->Edit1, Qt::LeftButton); // leaves the box
    QVERIFY(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").isNull());
    QVERIFY(f.value("LOGIN_INFO", "BACKGROUND").isNull());
    // One apply writes both the typed position and the background and shows a single success box.
    QTest::mouseClick(ui->BitBtn5, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    QCOMPARE(f.value("LOGIN_INFO", "BTN_LOGIN_LTWH").toString(), QString("100,77,75,25"));
    QVERIFY(!f.value("LOGIN_INFO", "BACKGROUND").isNull());
    QVERIFY(!p.loginForm()->pendingLabel()->isVisible());
}

QTEST_MAIN(TestOvidoAdmin)
#include "tst_ovidoadmin.moc"
