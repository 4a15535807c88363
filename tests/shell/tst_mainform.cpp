/*
 * Tests TmainForm, built as the program builds it on a TDM and a signed-in user. It covers the
 * keys that collapse the navigation pane and hide the top bar, pane size and item height from
 * Config.ini, writing NavWidth back on close, waiting for a busy hosted module, the about-modules
 * box, dragging by the top bar, the quick-launch bar and the look read from CLINFO.DB.
 * initTestCase starts a ServerProcess and creates a template database once. init gives each test a
 * new temporary directory and routes error boxes into m_errors; makeForm writes Config.ini and
 * builds the form; cleanup deletes form, data module and directory in that order.
 */
#include "EntryPoints.h"
#include "app/ErrorBox.h"
#include "ModuleHost.h"
#include "ServerProcess.h"
#include "TAboutModulesForm.h"
#include "TRzToolbar.h"
#include "TStatusBar.h"
#include "settings/IniFile.h"
#include "TDM.h"
#include "TFramLeftNav.h"
#include "TextContrast.h"
#include "widgets/TRzSplitter.h"
#include "TmainForm.h"
#include "ui_TmainForm.h"

#include "db/TIBDatabase.h"
#include "db/TIBSQL.h"
#include "db/TIBTransaction.h"

#include <QAction>
#include <QBuffer>
#include <QProcess>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The main window's own behaviour: keys, the navigation pane, the top bar,
// closing. The window is built as the program builds it.
class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void paneFromSettings_data();
    void paneFromSettings();
    void closeWritesNavWidth();
    void closeWaitsForABusyModule();
    void hostedFormFollowsThePanel();
    void aboutModulesByKeyAndStatusBar();
    void dragByTopBar();
    void welcomeText();
    void barShownOnlyWithButtons_data();
    void barShownOnlyWithButtons();
    void appearance_data();
    void appearance();
    void sampleBarCaptionsReadable_data();
    void sampleBarCaptionsReadable();

private:
    // The defaults 230 and 25 are the NavWidth and NavFongSize that TDM uses when Config.ini has
    // none.
    TmainForm *makeForm(int navWidth = 230, int navFongSize = 25, const QString &rights = QString());

    // A fresh CLINFO.DB with its row, changed by (column, value) pairs; an
    // invalid QVariant sets NULL; "delete" empties the table.
    QString makeDatabase(const QVariantList &changes);

    // Started once for the whole run; its base URL becomes the Server url in every Config.ini.
    ServerProcess m_server;
    // Holds the template CLINFO.DB, which makeDatabase copies for each test.
    QTemporaryDir m_templateDir;
    // Recreated by init and deleted by cleanup, so each test starts with an empty program
    // directory.
    QTemporaryDir *m_dir = nullptr;
    TDM *m_dm = nullptr;
    TmainForm *m_form = nullptr;
    // Text of every error box shown during the current test; most tests require it to stay empty.
    QStringList m_errors;
};

void TestMainForm::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // The helper program writes a new database at the given path; a non-zero exit fails the whole
    // run and shows its stderr.
    QProcess create;
    create.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"),
                 {m_templateDir.filePath(QStringLiteral("CLINFO.DB"))});
    QVERIFY(create.waitForFinished(60000));
    QVERIFY2(create.exitCode() == 0, create.readAllStandardError().constData());
}

QString TestMainForm::makeDatabase(const QVariantList &changes)
{
    QString file = m_dir->filePath(QStringLiteral("CLINFO.DB"));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(file);
    if (!QFile::copy(m_templateDir.filePath(QStringLiteral("CLINFO.DB")), file))
        return QString();
    TIBDatabase db;
    TIBTransaction tr;
    // Database and transaction are linked both ways before the TIBSQL is created on the pair.
    db.setDefaultTransaction(&tr);
    tr.setDefaultDatabase(&db);
    db.setDatabaseName(file);
    db.params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=quillbark");
    TIBSQL sql(&db, &tr);
    // Elements are taken in (column, value) pairs and a trailing odd element is ignored. For
    // example, {"top_open", 1, "top_height", 90} runs two updates.
    for (int i = 0; i + 1 < changes.size(); i += 2) {
        const QString column = changes.at(i).toString();
        const QVariant &value = changes.at(i + 1);
        // The value paired with "delete" is ignored.
        if (column == QLatin1String("delete")) {
            sql.setSQL(QStringLiteral("delete from client_info"));
        } else {
            // The column name is pasted into the SQL text while the value goes through the :v
            // parameter; only the row with id 1 changes.
            sql.setSQL(QStringLiteral("update client_info set %1 = :v where id = 1").arg(column));
            // The variant's type picks the setter: invalid gives NULL, a byte array becomes a blob
            // (the images), an int an integer, and anything else a string.
            if (!value.isValid())
                sql.setParamNull(QStringLiteral("v"));
            else if (value.type() == QVariant::ByteArray)
                sql.setParamBlob(QStringLiteral("v"), value.toByteArray());
            else if (value.type() == QVariant::Int)
                sql.setParamInteger(QStringLiteral("v"), value.toInt());
            else
                sql.setParamString(QStringLiteral("v"), value.toString());
        }
        sql.execQuery();
    }
    // Commits only if a statement opened a transaction, then closes the file so the form can open
    // it itself.
    if (tr.inTransaction())
        tr.commit();
    db.close();
    return file;
}

void TestMainForm::init()
{
    m_dir = new QTemporaryDir;
    m_errors.clear();
    // Error boxes are recorded instead of shown, so no dialog blocks the test; kind and title are
    // dropped.
    ErrorBox::setPresenter([this](ErrorBox::Kind, const QString &, const QString &text) { m_errors << text; });
}

void TestMainForm::cleanup()
{
    // The form is built on m_dm, so it is deleted first. The directory holding the database goes
    // last.
    delete m_form;
    m_form = nullptr;
    delete m_dm;
    m_dm = nullptr;
    delete m_dir;
    // An empty function restores the default presenter for later tests.
    ErrorBox::setPresenter({});
}

TmainForm *TestMainForm::makeForm(int navWidth, int navFongSize, const QString &rights)
{
    // A test that prepared its own database keeps it. Otherwise the table is emptied, which the
    // appearance rows show to be the design look.
    if (!QFile::exists(m_dir->filePath(QStringLiteral("CLINFO.DB"))))
        makeDatabase({"delete", 0}); // the design look
    // Keys are written over any existing Config.ini. closeWritesNavWidth shows that other keys and
    // a leading comment survive.
    TIniFile ini(m_dir->filePath(QStringLiteral("Config.ini")));
    ini.writeString(QStringLiteral("Server"), QStringLiteral("url"), m_server.baseUrl());
    ini.writeInteger(QStringLiteral("Local"), QStringLiteral("NavWidth"), navWidth);
    ini.writeInteger(QStringLiteral("Local"), QStringLiteral("NavFongSize"), navFongSize);
    m_dm = new TDM(m_dir->path() + QLatin1Char('/'));
    SignInRecord user;
    // The third and fourth texts appear in the status line as "[head:tail]" (see welcomeText).
    // rights selects the catalogue rows that are granted.
    user.setTexts(QString(), QString(), QStringLiteral("tail"), QStringLiteral("head"), rights);
    user.setSignedIn(true);
    m_form = new TmainForm(m_dm, user);
    m_form->show();
    // Only warns, so a platform that never exposes the window still runs the checks.
    if (!QTest::qWaitForWindowExposed(m_form))
        qWarning("main window not exposed");
    return m_form;
}

void TestMainForm::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<bool>("topVisible");
    // Modifiers make no difference: F2 and F3 act with or without Shift, Ctrl or Alt, and F4
    // toggles nothing.
    QTest::newRow("F2 collapses the pane") << int(Qt::Key_F2) << int(Qt::NoModifier) << true << true;
    QTest::newRow("Shift+F2 the same") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << true << true;
    QTest::newRow("Ctrl+F2 the same") << int(Qt::Key_F2) << int(Qt::ControlModifier) << true << true;
    QTest::newRow("F3 hides the top bar") << int(Qt::Key_F3) << int(Qt::NoModifier) << false << false;
    QTest::newRow("Alt+F3 the same") << int(Qt::Key_F3) << int(Qt::AltModifier) << false << false;
    QTest::newRow("F4 does neither") << int(Qt::Key_F4) << int(Qt::NoModifier) << false << true;
}

void TestMainForm::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, collapsed);
    QFETCH(bool, topVisible);
    TmainForm *f = makeForm();
    Ui::TmainForm *ui = f->form();
    // The key goes to the window as the window system delivers it, whatever control has focus.
    f->tvLeftNav()->setFocus();
    QTest::keyClick(f->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ui->RzSplitter1->isCollapsed(), collapsed);
    QCOMPARE(ui->pTop->isVisible(), topVisible);
    // A second press undoes the first.
    QTest::keyClick(f->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!ui->RzSplitter1->isCollapsed());
    QVERIFY(ui->pTop->isVisible());
    // After collapsing and reopening, the pane returns to its configured width of 230.
    QCOMPARE(ui->RzSplitter1->position(), 230);
}

void TestMainForm::paneFromSettings_data()
{
    QTest::addColumn<int>("navWidth");
    QTest::addColumn<int>("navFongSize");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("afterF2");
    QTest::addColumn<int>("itemHeight");
    // A width of 0 or less starts collapsed and F2 opens the pane to 243. A width of 300 is used
    // as is and F2 collapses it to 0. A font size of 5 gives item height 20, while 20 and 25 map
    // to themselves.
    QTest::newRow("NavWidth 0 starts collapsed, F2 gives 243") << 0 << 25 << 0 << 243 << 25;
    QTest::newRow("negative NavWidth the same") << -5 << 25 << 0 << 243 << 25;
    QTest::newRow("NavWidth 300") << 300 << 20 << 300 << 0 << 20;
    QTest::newRow("NavFongSize 5 gives 20") << 230 << 5 << 230 << 0 << 20;
}

void TestMainForm::paneFromSettings()
{
    QFETCH(int, navWidth);
    QFETCH(int, navFongSize);
    QFETCH(int, position);
    QFETCH(int, afterF2);
    QFETCH(int, itemHeight);
    TmainForm *f = makeForm(navWidth, navFongSize);
    Ui::TmainForm *ui = f->form();
    QCOMPARE(ui->RzSplitter1->position(), position);
    QCOMPARE(ui->RzSplitter1->isCollapsed(), position == 0);
    QCOMPARE(ui->mainLeftNav->itemHeight(), itemHeight);
    // A real item is added so that the drawn row height is measured, not just the stored setting.
    auto *item = new QTreeWidgetItem(f->tvLeftNav(), {QStringLiteral("节点")});
    QCOMPARE(f->tvLeftNav()->visualItemRect(item).height(), itemHeight);
    QTest::keyClick(f->windowHandle(), Qt::Key_F2);
    QCOMPARE(ui->RzSplitter1->position(), afterF2);
}

void TestMainForm::closeWritesNavWidth()
{
    const QString config = m_dir->filePath(QStringLiteral("Config.ini"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A hand-written file with a comment line and a file key, to show that closing rewrites
        // NavWidth and keeps the rest.
        file.write("; own comment\n[Server]\nurl=" + m_server.baseUrl().toLatin1()
                   + "\n[Local]\nNavWidth=230\nNavFongSize=30\nfile=" + m_dir->filePath("CLINFO.DB").toUtf8() + "\n");
    }
    TmainForm *f = makeForm(230, 30);
    // Moves the divider so that the width written on close differs from the 230 the file started
    // with.
    f->form()->RzSplitter1->setPosition(275);
    QVERIFY(f->close());
    TIniFile ini(config);
    QCOMPARE(ini.readInteger("Local", "NavWidth", -1), 275);
    QCOMPARE(ini.readString("Server", "url", QString()), m_server.baseUrl());
    QCOMPARE(ini.readString("Local", "file", QString()), m_dir->filePath("CLINFO.DB"));
    QCOMPARE(ini.readInteger("Local", "NavFongSize", -1), 30);
    QFile file(config);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The comment line is still first, so the file is updated in place and not regenerated.
    QVERIFY(file.readAll().startsWith("; own comment\n"));

    // Collapsed when closed: 0, and the next start begins collapsed.
    delete m_form;
    m_form = nullptr;
    f = makeForm(275, 30);
    // F2 collapses the pane, so close stores 0 rather than 275.
    QTest::keyClick(f->windowHandle(), Qt::Key_F2);
    QVERIFY(f->close());
    QCOMPARE(TIniFile(config).readInteger("Local", "NavWidth", -1), 0);
    QVERIFY(m_errors.isEmpty());
}

void TestMainForm::closeWaitsForABusyModule()
{
    // Links the built modules directory into the program directory so the host can load them. The
    // rights grant the mailbox group and its entry.
    QVERIFY(QFile::link(QStringLiteral(TREMLIN_BIN_DIR "/Modules"), m_dir->filePath(QStringLiteral("Modules"))));
    TmainForm *f = makeForm(230, 25, QStringLiteral("md1,md10"));
    QTreeWidget *tree = f->tvLeftNav();
    QVERIFY(tree);
    const QList<QTreeWidgetItem *> mailbox = tree->findItems(QStringLiteral("邮箱"),
                                                             Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(mailbox.size(), 1);
    // Selecting the catalogue item opens its module in the host.
    tree->setCurrentItem(mailbox.first());
    QPointer<QWidget> module = f->host()->hostedForm();
    QVERIFY(module);

    // The module's own call runs (its loop lets the close request through).
    module->setProperty(EntryPoints::BusyProperty, true);
    // With the busy property set, close is refused. After 120 ms the window and the module are
    // both still there.
    QVERIFY(!f->close());
    QTest::qWait(120);
    QVERIFY(f->isVisible());
    QVERIFY(module);
    // Clearing the flag lets the pending close go through. QTRY waits until the window is hidden.
    module->setProperty(EntryPoints::BusyProperty, false);
    QTRY_VERIFY(!f->isVisible());
    // After closing, either the host is gone or it no longer holds the module's library.
    QVERIFY(!f->host() || !f->host()->holdsLibrary());
    QVERIFY(m_errors.isEmpty());
}

// F12 and the status bar's context menu show the modules' states; a module
// that did not open shows no box.
void TestMainForm::aboutModulesByKeyAndStatusBar()
{
    TmainForm *f = makeForm();
    // The missing module only logs a warning; the message names the file with .so in place of
    // .dll.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("did not open: .*Missing\\.so does not exist")));
    f->host()->CreateModuleForm(QStringLiteral("Modules\\Missing.dll"));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(!f->findChild<TAboutModulesForm *>());

    // F12 creates the box, listing the one failed module with its file path in column 1.
    QTest::keyClick(f->windowHandle(), Qt::Key_F12);
    auto about = f->findChild<TAboutModulesForm *>();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->table()->rowCount(), 1);
    QVERIFY(about->table()->item(0, 1)->text().endsWith(QStringLiteral("Missing.so")));
    about->close();

    TStatusBar *bar = f->form()->mainStaBar;
    // The status bar's menu is built from its actions, and actAboutModules is one of them.
    QCOMPARE(bar->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction *action = bar->findChild<QAction *>(QStringLiteral("actAboutModules"));
    QVERIFY(action && bar->actions().contains(action));
    action->trigger();
    // Triggering the action shows the same box again, so only one instance ever exists.
    QVERIFY(about->isVisible());
    QCOMPARE(f->findChildren<TAboutModulesForm *>().size(), 1);
}

void TestMainForm::hostedFormFollowsThePanel()
{
    // The test-only modules directory holds RecordingModule.
    QVERIFY(QFile::link(QStringLiteral(TREMLIN_TEST_BIN_DIR "/Modules"), m_dir->filePath(QStringLiteral("Modules"))));
    TmainForm *f = makeForm();
    QWidget *panel = f->form()->pShowForm;
    f->host()->CreateModuleForm(QStringLiteral("Modules\\RecordingModule.dll"));
    QPointer<QWidget> module = f->host()->hostedForm();
    QVERIFY(module);
    QCOMPARE(module->size(), panel->size() / 2); // as the module made it; opening does not fit

    // F3: the panel grows by the top bar's height.
    const QSize before = panel->size();
    QTest::keyClick(f->windowHandle(), Qt::Key_F3);
    // The top bar is 41 pixels high in the design look. QTRY allows for the layout settling after
    // the key.
    QTRY_COMPARE(panel->height(), before.height() + 41);
    QCOMPARE(module->size(), panel->size());
    QTest::keyClick(f->windowHandle(), Qt::Key_F3);
    QTRY_COMPARE(panel->size(), before);
    QCOMPARE(module->size(), panel->size());

    // The window: smaller, then maximised.
    f->resize(640, 480);
    QTRY_VERIFY(panel->width() < before.width());
    QCOMPARE(module->size(), panel->size());
    const QSize small = panel->size();
    f->showMaximized();
    QTRY_VERIFY(panel->height() > small.height()); // the offscreen screen is narrower than the window's minimum
    QCOMPARE(module->size(), panel->size());
    QVERIFY(m_errors.isEmpty());
}

void TestMainForm::dragByTopBar()
{
    TmainForm *f = makeForm();
    Ui::TmainForm *ui = f->form();
    QWindow *win = f->windowHandle();
    f->move(20, 20);
    QTRY_COMPARE(f->pos(), QPoint(20, 20));
    const QPoint start = f->pos();
    // Press on the middle picture, move by (30, 20), release. Window
    // coordinates: once the window has followed, the cursor is back at p.
    const QPoint p = ui->imgTopBgGround->mapTo(f, QPoint(10, 10));
    // Press on the background picture, then move by (30, 20); the window follows the cursor while
    // the button is down.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(win, p + QPoint(30, 20));
    QTRY_COMPARE(f->pos(), start + QPoint(30, 20));
    // Released at p because the window has moved, so p again lies under the cursor in window
    // coordinates.
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(f->pos(), start + QPoint(30, 20));
    // A move without a pressed button does nothing.
    QTest::mouseMove(win, p + QPoint(60, 60));
    QCOMPARE(f->pos(), start + QPoint(30, 20));
    // Maximised: no dragging.
    f->showMaximized();
    // Maximised, the window sits at the top-left of the screen's available area.
    const QPoint maxPos = f->screen()->availableGeometry().topLeft();
    QTRY_COMPARE(f->pos(), maxPos);
    // The logo is also on the top bar and serves as the press point here.
    const QPoint q = ui->imgLogo->mapTo(f, QPoint(10, 10));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, q);
    QTest::mouseMove(win, q + QPoint(30, 20));
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, q + QPoint(30, 20));
    QCOMPARE(f->pos(), maxPos);
    // Double click on the bar: still maximised, nothing else happens.
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, q);
    QVERIFY(f->isMaximized());
}

void TestMainForm::welcomeText()
{
    TmainForm *f = makeForm();
    // Status part 0 holds the welcome line built from the user's texts.
    QCOMPARE(f->statusText(0), QStringLiteral("欢迎 [head:tail] 登录!"));
}

void TestMainForm::barShownOnlyWithButtons_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("buttons");
    // Rows 10 and 11 of the demo catalogue are on the bar.
    QTest::newRow("no rights") << QString() << 0;
    // md1 grants only the group, which has no bar button. Entries may be separated by commas or
    // blanks.
    QTest::newRow("only a group") << QStringLiteral("md1") << 0;
    QTest::newRow("one button") << QStringLiteral("md1,md10,md101") << 1;
    QTest::newRow("two buttons") << QStringLiteral("md1 md10 md11") << 2;
}

void TestMainForm::barShownOnlyWithButtons()
{
    QFETCH(QString, rights);
    QFETCH(int, buttons);
    TmainForm *f = makeForm(230, 25, rights);
    TRzToolbar *bar = f->form()->mnToolBar;
    QCOMPARE(bar->controlCount(), buttons);
    QCOMPARE(bar->isVisible(), buttons > 0);
    // The button height is fixed at 51 whatever the number of buttons.
    QCOMPARE(bar->buttonHeight(), 51);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    if (buttons > 0) {
        // Side by side from the left edge, inside the bar.
        QAbstractButton *first = bar->buttons().first();
        // The first button starts at x 0 and lies wholly inside the bar.
        QCOMPARE(first->x(), 0);
        QVERIFY(bar->rect().contains(first->geometry()));
        QCOMPARE(first->text(), QStringLiteral("邮箱"));
    }
}

// Encodes a 30 x 20 image filled with one colour in the given format; appearance expects a loaded
// logo of exactly this size.
static QByteArray imageFile(const char *format, const QColor &colour = Qt::darkCyan)
{
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

void TestMainForm::appearance_data()
{
    QTest::addColumn<QVariantList>("changes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("topHeight"); // -1: top bar hidden
    QTest::addColumn<bool>("frameless");
    QTest::addColumn<bool>("logo");
    QTest::addColumn<QString>("error"); // part of the one error shown, empty: none
    const QString design = QStringLiteral("Brastel");
    // An invalid QVariant, which makeDatabase writes as NULL.
    const QVariant null;
    const QByteArray bmp = imageFile("BMP"), jpeg = imageFile("JPG"), png = imageFile("PNG");
    // The created row is all NULL: top bar hidden ("top_open" NULL is 0).
    QTest::newRow("row of NULLs") << QVariantList{} << design << false << -1 << false << false << QString();
    // With no row at all, the design look applies: top bar shown at 41, normal frame, no logo.
    QTest::newRow("empty table: design look")
        << QVariantList{"delete", 0} << design << false << 41 << false << false << QString();
    // Form_State 1 maximises the window; 2 leaves it normal.
    QTest::newRow("Form_State 1 maximises")
        << QVariantList{"form_state", 1} << design << true << -1 << false << false << QString();
    QTest::newRow("Form_State 2 stays normal")
        << QVariantList{"form_state", 2} << design << false << -1 << false << false << QString();
    // top_open 2 ignores TOP_HEIGHT and keeps 41. With 1, TOP_HEIGHT is used as is, and NULL gives
    // a visible bar of height 0.
    QTest::newRow("top_open 2 keeps 41") << QVariantList{"top_open", 2, "top_height", 90} << design << false << 41
                                         << false << false << QString();
    QTest::newRow("top_open 1 takes TOP_HEIGHT")
        << QVariantList{"top_open", 1, "top_height", 90} << design << false << 90 << false << false << QString();
    QTest::newRow("top_open 1, TOP_HEIGHT NULL: 0")
        << QVariantList{"top_open", 1, "top_height", null} << design << false << 0 << false << false << QString();
    // A caption of blanks counts as missing and gives the application name. A caption with text
    // keeps its trailing blank.
    QTest::newRow("caption of blanks") << QVariantList{"sys_caption", "   "} << design << false << -1 << false << false
                                       << QString();
    QTest::newRow("caption keeps its trailing blank")
        << QVariantList{"sys_caption", "演示系统 "} << QStringLiteral("演示系统 ") << false << -1 << false << false
        << QString();
    QTest::newRow("JPEG logo through the fallback")
        << QVariantList{"logo", jpeg} << design << false << -1 << false << true << QString();
    QTest::newRow("BMP logo") << QVariantList{"logo", bmp} << design << false << -1 << false << true << QString();
    // Columns before the PNG (caption, state, top bar) apply; Form_Style after it does not.
    QTest::newRow("PNG logo stops the step")
        << QVariantList{"sys_caption", "先", "top_open",   1, "top_height", 60,
                        "logo",        png,  "form_style", 1, "top_right",  bmp}
        << QStringLiteral("先") << false << 60 << false << false << QStringLiteral("Logo");
    // Form_Style 1 removes the frame and shows the window's own close button.
    QTest::newRow("Form_Style 1 frameless") << QVariantList{"form_style", 1, "top_open", 1, "top_height", 50} << design
                                            << false << 50 << true << false << QString();
    QTest::newRow("Form_Style 1 maximised") << QVariantList{"form_style", 1, "form_state", 1, "top_open", 2} << design
                                            << true << 41 << true << false << QString();
}

void TestMainForm::appearance()
{
    QFETCH(QVariantList, changes);
    QFETCH(QString, caption);
    QFETCH(bool, maximised);
    QFETCH(int, topHeight);
    QFETCH(bool, frameless);
    QFETCH(bool, logo);
    QFETCH(QString, error);
    QVERIFY(!makeDatabase(changes).isEmpty());
    // The design caption is the application name, set here so that the rows can compare against
    // it.
    QCoreApplication::setApplicationName(QStringLiteral("Brastel"));
    TmainForm *f = makeForm();
    Ui::TmainForm *ui = f->form();
    // QTRY because the maximised state may apply only after the window is shown.
    QTRY_COMPARE(f->isMaximized(), maximised);

    QCOMPARE(f->windowTitle(), caption);
    QCOMPARE(ui->pTop->isVisible(), topHeight >= 0);
    if (topHeight >= 0)
        QCOMPARE(ui->pTop->height(), topHeight);
    QCOMPARE(bool(f->windowFlags() & Qt::FramelessWindowHint), frameless);
    QCOMPARE(ui->btnClose->isVisible(), frameless);
    if (frameless) {
        // The close button is 49 x 21 at the top right of the bar, and its right edge meets the
        // window's right edge.
        QCOMPARE(ui->btnClose->geometry(), QRect(ui->pTop->width() - 49, 0, 49, 21));
        QCOMPARE(ui->btnClose->mapTo(f, QPoint(49, 0)).x(), f->width());
    }
    QCOMPARE(!ui->imgLogo->picture().isNull(), logo);
    if (logo)
        QCOMPARE(ui->imgLogo->picture().size(), QSize(30, 20));
    // The window is open and usable whatever failed.
    QVERIFY(f->isVisible());
    QCOMPARE(f->statusText(0), QStringLiteral("欢迎 [head:tail] 登录!"));
    if (error.isEmpty()) {
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(error), qPrintable(m_errors.first()));
        // After the failed row, the top-right picture stays empty even though the row holds a BMP.
        QVERIFY(ui->ImgRight->picture().isNull());
    }
    if (frameless) {
        // The window's own close button closes it, storing the pane's width.
        QTest::mouseClick(ui->btnClose, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        // 230 is makeForm's default width, written back by this close.
        QCOMPARE(TIniFile(m_dir->filePath(QStringLiteral("Config.ini"))).readInteger("Local", "NavWidth", -1), 230);
    }
}

// The quick-launch captions measured on the screen, 4.5:1 at least: over
// the sample look's bar, and over the bare bar of a database without a look
// (as installed). Run at 96 dpi and again at 192.
void TestMainForm::sampleBarCaptionsReadable_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("sample look") << true;
    QTest::newRow("no look stored") << false;
}

void TestMainForm::sampleBarCaptionsReadable()
{
    QFETCH(bool, sample);
    // The sample look is written straight into the test directory, so makeForm keeps it. Without
    // it, makeForm empties the table.
    if (sample) {
        QProcess create;
        create.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"),
                     {m_dir->filePath(QStringLiteral("CLINFO.DB")), QStringLiteral("--sample")});
        QVERIFY(create.waitForFinished(60000));
        QVERIFY2(create.exitCode() == 0, create.readAllStandardError().constData());
    }
    TmainForm *f = makeForm(230, 25, QStringLiteral("md1 md10 md11"));
    TRzToolbar *bar = f->form()->mnToolBar;
    // Only the sample look gives the bar a background picture.
    QCOMPARE(bar->background().isNull(), !sample);
    QCOMPARE(bar->controlCount(), 2);
    for (QAbstractButton *button : bar->buttons()) {
        const QString caption = button->text();
        // measure gets the button, a callback that clears the caption and one that restores it.
        // The result is compared against 4.5.
        const double ratio = TextContrast::measure(
            button, [button] { button->setText(QString()); }, [button, caption] { button->setText(caption); });
        // Logs each ratio with the scale, so runs at both scales can be compared.
        qInfo("%s contrast %.2f:1 at scale %g", qPrintable(caption), ratio, bar->devicePixelRatioF());
        QVERIFY2(ratio >= 4.5,
                 qPrintable(
                     QString("%1: %2:1 at scale %3").arg(caption).arg(ratio, 0, 'f', 2).arg(bar->devicePixelRatioF())));
    }
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
