/*
 * Tests the configuration tool's shell. TDM turns Config.ini into a database name and connection
 * parameters. The main window starts in a fixed state with a fixed tree, and selecting tree nodes
 * raises pages inside panelShow. The company-info and icon pages write to CLIENT_INFO. node and
 * choose address the tree by an absolute index, 0 for the root and n for child n-1, which matches
 * TmainForm::absoluteIndex. frontPage finds the raised page among panelShow's children.
 * OvidoFixture supplies the temporary program folder, the database, the file-dialog answers and
 * the recorded message boxes.
 */
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TDM.h"
#include "TLoginForm.h"
#include "TcompInfoForm.h"
#include "TicoForm.h"
#include "TmainForm.h"
#include "TsubMainForm.h"
#include "ui_TcompInfoForm.h"
#include "ui_TicoForm.h"
#include "ui_TmainForm.h"

#include <QtTest>

// The tool's shell: settings, page switching and the two simple pages.
class TestOvidoShell : public QObject
{
    Q_OBJECT
private slots:
    void dataModuleSettings_data();
    void dataModuleSettings();
    void fileInSubDirectoryOpens_data();
    void fileInSubDirectoryOpens();
    void startState();
    void pageSwitching();
    void companyTexts_data();
    void companyTexts();
    void companyWithoutRow();
    void iconPage();
    void missingDatabase();
};

// Absolute index 0 is the root and 3 is root->child(2), the main-window page.
static QTreeWidgetItem *node(TmainForm *form, int absolute)
{
    QTreeWidgetItem *root = form->ui()->TreeView1->topLevelItem(0);
    return absolute == 0 ? root : root->child(absolute - 1);
}

static void choose(TmainForm *form, int absolute)
{
    form->ui()->TreeView1->setCurrentItem(node(form, absolute));
}

// Hidden children are skipped, and the result is nullptr when no page has been shown yet, as at
// start.
static QWidget *frontPage(TmainForm *form)
{
    // The page on top is the last child in stacking order.
    QWidget *top = nullptr;
    for (QObject *o : form->ui()->panelShow->children()) {
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isVisible())
            top = static_cast<QWidget *>(o);
    }
    return top;
}

void TestOvidoShell::dataModuleSettings_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    // Without Config.ini the database is CLINFO.DB in the program folder, with the built-in
    // password.
    QTest::newRow("no Config.ini") << QString() << "CLINFO.DB"
                                   << "quillbark";
    // Section and key names match in any case: "[local]", "pwd" and "FILE" are all read.
    QTest::newRow("keys in other case") << "[local]\npwd=abc\nFILE=x.db\n"
                                        << "x.db"
                                        << "abc";
    // A relative file name is joined to the program folder.
    QTest::newRow("sub-directory") << "[Local]\nfile=data/my.db\n"
                                   << "data/my.db"
                                   << "quillbark";
    // A name that starts with '/' is kept as it stands.
    QTest::newRow("full path as it stands") << "[Local]\nfile=/srv/my.db\n"
                                            << "/srv/my.db"
                                            << "quillbark";
}

void TestOvidoShell::dataModuleSettings()
{
    QFETCH(QString, config);
    QFETCH(QString, file);
    QFETCH(QString, password);
    OvidoFixture f;
    if (!config.isEmpty())
        f.writeConfig(config);
    TDM dm(f.dir());
    // The expected name is the folder plus the file unless the file already starts with '/'.
    QCOMPARE(dm.databaseName(), file.startsWith('/') ? file : f.dir() + file);
    // The parameters are exactly two lines, the user name before the password.
    QCOMPARE(dm.params(), QStringList({"user_name=SYSDBA", "password=" + password}));
}

void TestOvidoShell::fileInSubDirectoryOpens_data()
{
    QTest::addColumn<QString>("key"); // "@" stands for the program directory
    QTest::newRow("relative") << "data/look.db";
    // As the demo writes it for Brastel, which takes the key as a full path.
    QTest::newRow("absolute") << "@data/look.db";
}

void TestOvidoShell::fileInSubDirectoryOpens()
{
    QFETCH(QString, key);
    OvidoFixture f;
    f.createDatabase("data/look.db");
    // QString::replace changes key in place, turning "@data/look.db" into the folder's absolute
    // path.
    f.writeConfig("[Local]\nfile=" + key.replace("@", f.dir()) + "\n");
    TcompInfoForm *page = f.start().compInfoForm();
    // Saving a publisher through BitBtn1 reaches the database in the sub-folder, so both spellings
    // of the key resolve to the same file.
    page->ui()->Edit1->setText("出版商");
    QTest::mouseClick(page->ui()->BitBtn1, Qt::LeftButton);
    QCOMPARE(f.value("CLIENT_INFO", "COPYRIGHT").toString(), QString("出版商"));
}

void TestOvidoShell::startState()
{
    OvidoFixture f;
    OvidoProgram &p = f.start();
    TmainForm *form = p.mainForm();
    QCOMPARE(form->windowTitle(), QString("Tremlin开发平台数据库配置工具"));
    // The window has a fixed size: its minimum and maximum are equal.
    QCOMPARE(form->size(), QSize(1097, 605));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->ui()->BitBtn3->text(), QString("关闭"));
    QTreeWidgetItem *root = node(form, 0);
    QCOMPARE(root->text(0), QString("应用程序"));
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i)
        children << root->child(i)->text(0);
    // The absolute indexes follow this order, so index 3 is the main-window page and 4 the company
    // page.
    QCOMPARE(children, QStringList({"图标", "登录", "主界面", "发布信息"}));
    // absoluteIndex gives back the same index that node() used, for the root and all four
    // children.
    for (int i = 0; i <= 4; ++i)
        QCOMPARE(TmainForm::absoluteIndex(node(form, i)), i);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The splitter sits at 202 once the window is exposed.
    QCOMPARE(form->ui()->RzSplitter1->position(), 202);
    // At start no node is selected, no page is raised and the main-window page is not visible.
    QVERIFY(!form->ui()->TreeView1->currentItem());
    QVERIFY(!frontPage(form));
    QVERIFY(!p.subMainForm()->isVisible());
    // The close button hides the main window.
    QTest::mouseClick(form->ui()->BitBtn3, Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

void TestOvidoShell::pageSwitching()
{
    OvidoFixture f;
    f.createDatabase();
    // FORM_STATE 1 makes the main-window page write one update when it loads, which is used below
    // to count loads.
    f.exec("UPDATE CLIENT_INFO SET FORM_STATE = 1, TOP_OPEN = 1 WHERE ID = 1");
    OvidoProgram &p = f.start();
    TmainForm *form = p.mainForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    choose(form, 1);
    QCOMPARE(frontPage(form), p.icoForm());
    QCOMPARE(p.icoForm()->windowTitle(), QString("图标"));
    // A raised page is sized to fill the whole panel.
    QCOMPARE(p.icoForm()->geometry(), form->ui()->panelShow->rect());
    // Text typed here is checked later to show the page object is kept, not rebuilt.
    p.icoForm()->ui()->edtIco->setText("/some/typed.ico");

    // The root keeps whatever the panel shows.
    choose(form, 0);
    QCOMPARE(frontPage(form), p.icoForm());

    choose(form, 3);
    QCOMPARE(frontPage(form), p.subMainForm());
    QCOMPARE(p.subMainForm()->windowTitle(), QString("主界面"));
    QVERIFY(p.icoForm()->isVisible()); // behind, never hidden
    choose(form, 1);
    QCOMPARE(frontPage(form), p.icoForm());
    // The typed path survives the round trip through another page.
    QCOMPARE(p.icoForm()->ui()->edtIco->text(), QString("/some/typed.ico"));
    // The main-window page loaded once: FORM_STATE 1 written back a single time.
    choose(form, 3);
    // Returning to the main-window page adds no second update, so its loading ran only the first
    // time.
    QCOMPARE(f.updates.size(), 1);
    QCOMPARE(f.updates.at(0).first, QString("Update CLIENT_INFO Set FORM_STATE = :iFlg where id=:sid"));

    // The front page covers the pages behind it.
    choose(form, 2);
    QCOMPARE(frontPage(form), p.loginForm());
    // The panel's grab matches the login page grabbed alone, so nothing from the pages behind
    // shows through.
    const QImage panel = form->ui()->panelShow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage alone = p.loginForm()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(panel, alone);

    choose(form, 4);
    QCOMPARE(frontPage(form), p.compInfoForm());
    QCOMPARE(p.compInfoForm()->windowTitle(), QString("厂商信息"));
    QVERIFY(f.boxes.isEmpty());
}

void TestOvidoShell::companyTexts_data()
{
    QTest::addColumn<bool>("caption"); // Edit2/BitBtn2, else Edit1/BitBtn1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    // Spaces, tabs and newlines are trimmed at both ends; inner spaces stay.
    QTest::newRow("name trimmed") << true << "  \t我的应用 \n" << QVariant("我的应用");
    QTest::newRow("publisher trimmed") << false << "  出版商 Ltd  " << QVariant("出版商 Ltd");
    // Text that trims to nothing is not stored: no update and no box.
    QTest::newRow("blank name") << true << " \t " << QVariant();
    QTest::newRow("empty publisher") << false << "" << QVariant();
}

void TestOvidoShell::companyTexts()
{
    QFETCH(bool, caption);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    OvidoFixture f;
    f.createDatabase();
    TcompInfoForm *page = f.start().compInfoForm();
    QCOMPARE(page->ui()->Edit1->text(), QString());
    (caption ? page->ui()->Edit2 : page->ui()->Edit1)->setText(typed);
    QTest::mouseClick(caption ? page->ui()->BitBtn2 : page->ui()->BitBtn1, Qt::LeftButton);
    const QVariant value = f.value("CLIENT_INFO", caption ? "SYS_CAPTION" : "COPYRIGHT");
    // A stored value brings one box that is not an error, with a fixed caption and text.
    if (stored.isValid()) {
        QCOMPARE(value.toString(), stored.toString());
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY(!f.boxes.at(0).error);
        QCOMPARE(f.boxes.at(0).caption, QString("提示"));
        QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    } else {
        QVERIFY(value.isNull());
        QVERIFY(f.boxes.isEmpty());
        QVERIFY(f.updates.isEmpty());
    }
}

void TestOvidoShell::companyWithoutRow()
{
    OvidoFixture f;
    f.createDatabase();
    // With the table empty, the update matches no row.
    f.exec("DELETE FROM CLIENT_INFO");
    TcompInfoForm *page = f.start().compInfoForm();
    page->ui()->Edit1->setText("x");
    QTest::mouseClick(page->ui()->BitBtn1, Qt::LeftButton);
    // The page still shows its success box, since the row count is not checked.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, QString("成功！"));
}

void TestOvidoShell::iconPage()
{
    OvidoFixture f;
    f.createDatabase();
    TicoForm *page = f.start().icoForm();
    const QByteArray iconBytes = OvidoFixture::iconBytes();
    const QString icon = f.writeFile("app.ico", iconBytes);
    // A bitmap saved under an .ico name, so the extension alone does not make a file pass.
    const QString notIcon = f.writeImage("fake.ico", QSize(4, 4), Qt::blue, "BMP");

    // Cancel leaves the box; OK puts the full path in it.
    page->ui()->edtIco->setText("typed");
    // No dialog answer is queued, so the dialog is cancelled and the typed text stays.
    QTest::mouseClick(page->ui()->BitBtn5, Qt::LeftButton);
    QCOMPARE(page->ui()->edtIco->text(), QString("typed"));
    f.chooseFile(icon);
    QTest::mouseClick(page->ui()->BitBtn5, Qt::LeftButton);
    QCOMPARE(page->ui()->edtIco->text(), icon);

    // Bad files: the error box with the cause, nothing written.
    for (const QString &bad : {f.dir() + "missing.ico", notIcon}) {
        // Cleared on each pass so the count covers one file.
        f.boxes.clear();
        page->ui()->edtIco->setText(bad);
        QTest::mouseClick(page->ui()->BitBtn1, Qt::LeftButton);
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY(f.boxes.at(0).error);
        QVERIFY2(f.boxes.at(0).text.contains(bad), qPrintable(f.boxes.at(0).text));
        QVERIFY(f.value("CLIENT_INFO", "SYS_ICO").isNull());
    }

    // A blank path does nothing; a real icon is stored as its file, silently.
    f.boxes.clear();
    // A path of spaces trims to empty and makes the button do nothing.
    page->ui()->edtIco->setText("   ");
    QTest::mouseClick(page->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(f.updates.isEmpty());
    // The padded path is trimmed before it is read, and the stored bytes equal the icon file
    // exactly, with no box.
    page->ui()->edtIco->setText(" " + icon + " ");
    QTest::mouseClick(page->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(f.value("CLIENT_INFO", "SYS_ICO").toByteArray(), iconBytes);
}

void TestOvidoShell::missingDatabase()
{
    OvidoFixture f; // no database file
    OvidoProgram &p = f.start();
    p.compInfoForm()->ui()->Edit2->setText("name");
    QTest::mouseClick(p.compInfoForm()->ui()->BitBtn2, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.at(0).error);
    // The error names the default database file, and the check below shows that opening did not
    // create it.
    QVERIFY2(f.boxes.at(0).text.contains("CLINFO.DB"), qPrintable(f.boxes.at(0).text));
    QVERIFY(!QFile::exists(f.dir() + "CLINFO.DB"));
    // The main-window page's loading fails silently and keeps its design state.
    p.mainForm()->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.mainForm()));
    choose(p.mainForm(), 3);
    // Still one box: the main-window page's failed loading adds none.
    QCOMPARE(f.boxes.size(), 1);
}

QTEST_MAIN(TestOvidoShell)
#include "tst_ovidoshell.moc"
