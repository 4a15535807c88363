// The module host with real module libraries, in a small window laid out
// like the main window: tree, splitter, host panel, quick-launch bar.
#include "CatalogueFixture.h"
#include "soap/ClientDataSet.h"
#include "app/ErrorBox.h"
#include "ModuleCatalogue.h"
#include "EntryPoints.h"
#include "ModuleHost.h"
#include "ServerProcess.h"
#include "TAboutModulesForm.h"
#include "soap/HTTPRIO.h"
#include "soap/SoapConnection.h"
#include "SignInRecord.h"
#include "widgets/TImageList.h"
#include "TQuickButton.h"
#include "widgets/TRzSplitter.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <dlfcn.h>
#include <memory>

namespace {

using Row = CatalogueFixture::Row;

// Probes whether the library is already mapped into this process without loading it: with
// RTLD_NOLOAD, dlopen returns a handle only for a loaded library, and the dlclose gives back the
// reference that the probe itself took, so the check never keeps a library alive.
bool mapped(const QString &file)
{
    void *h = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

// The catalogue rows name Windows-style .dll files, but the tests look for the built .so of the
// same base name in the test build's Modules directory, e.g. "RecordingModule" becomes
// TREMLIN_TEST_BIN_DIR/Modules/RecordingModule.so.
QString testModule(const char *name)
{
    return QStringLiteral(TREMLIN_TEST_BIN_DIR "/Modules/") + QLatin1String(name) + QStringLiteral(".so");
}

// The test modules append their create and free steps to this application property; init() empties
// it before each test, so every test sees only its own sequence.
QStringList events()
{
    return qApp->property("moduleEvents").toStringList();
}

// Pointer values that are only compared: the tests check that the module receives exactly these
// addresses. The test code itself never dereferences them.
auto *const fakeConnection = reinterpret_cast<TSoapConnection *>(quintptr(0x5100));
auto *const fakeInvoker = reinterpret_cast<THTTPRIO *>(quintptr(0x5200));

// Modules of every kind, with control rights for two of them.
QByteArray fixtureCatalogue()
{
    // Each row gives id, caption, library or control name, parent id and type. Type 0 rows are
    // groups, type 1 rows open a library, and type 2 rows grant a control to the module row named
    // as their parent. Rows 2 and 12 carry a trailing 1, and they are the two that the tests find
    // as quick-launch buttons.
    return CatalogueFixture::packet({
        {1, QStringLiteral("邮件"), QString(), 0, 0},
        {2, QStringLiteral("Group button"), QStringLiteral("RecordingModule.dll"), 0, 0, 1},
        {12, QStringLiteral("收件箱"), QStringLiteral("RecordingModule.dll"), 1, 1, 1},
        {13, QStringLiteral("Second"), QStringLiteral("RecordingModule"), 1, 1},
        {14, QStringLiteral("Raising"), QStringLiteral("RaisingModule.dll"), 1, 1},
        {15, QStringLiteral("No entry"), QStringLiteral("NoEntryModule.dll"), 1, 1},
        {16, QStringLiteral("Missing"), QStringLiteral("Missing.dll"), 1, 1},
        {17, QStringLiteral("Free raising"), QStringLiteral("FreeRaisingModule.dll"), 1, 1},
        {18, QStringLiteral("No controls"), QStringLiteral("RecordingModule.dll"), 1, 1},
        {19, QStringLiteral("Other case"), QStringLiteral("RECORDINGMODULE.DLL"), 1, 1},
        {20, QStringLiteral("Check mail"), QStringLiteral("BtnNew"), 12, 2},
        {21, QString(), QStringLiteral("BtnDelete"), 12, 2},
        {22, QStringLiteral("x"), QStringLiteral("BtnEdit"), 13, 2},
        {23, QStringLiteral("Save"), QStringLiteral("Btn Save"), 12, 2},
        {30, QStringLiteral("Mailbox"), QStringLiteral("Zaskar.dll"), 1, 1},
        {31, QStringLiteral("收信"), QStringLiteral("BtnNew"), 30, 2},
        {32, QStringLiteral("Escaping"), QStringLiteral("..\\..\\bin\\Modules\\Zaskar.dll"), 1, 1},
        {40, QStringLiteral("Next major"), QStringLiteral("NextMajorModule.dll"), 1, 1},
        {41, QStringLiteral("Newer minor"), QStringLiteral("NewerMinorModule.dll"), 1, 1},
        {42, QStringLiteral("Current version"), QStringLiteral("CurrentVersionModule.dll"), 1, 1},
        {43, QStringLiteral("Not a library"), QStringLiteral("NotALibrary.dll"), 1, 1},
        {50, QStringLiteral("Template"), QStringLiteral("ModuleTemplate.dll"), 1, 1},
        {51, QStringLiteral("上传"), QStringLiteral("BtnNew"), 50, 2},
        {52, QString(), QStringLiteral("BtnDelete"), 50, 2},
    });
}

// The parts of the main window the host and the catalogue work on.
struct HostWindow
{
    // Without a server the catalogue is fixtureCatalogue().
    static QString defaultRights()
    {
        // The list has one entry for each id in fixtureCatalogue, from 1 to 52.
        return QStringLiteral("xx1,xx2,xx12,xx13,xx14,xx15,xx16,xx17,xx18,xx19,xx20,xx21,xx22,xx23,xx30,xx31,xx32,"
                              "xx40,xx41,xx42,xx43,xx50,xx51,xx52");
    }

    // Builds the window top to bottom: a fixed-height toolbar for the quick buttons, a splitter
    // with the tree on the left and the host panel on the right, and a status label that receives
    // the node path. The background label is the panel's only child of its own, and the tests use
    // it to check that a release leaves nothing else in the panel.
    explicit HostWindow(const QString &programDir, const QString &rights = defaultRights(),
                        TSoapConnection *server = nullptr, THTTPRIO *invoker = fakeInvoker)
    {
        window.resize(1000, 700);
        auto layout = new QVBoxLayout(&window);
        toolBar = new QWidget;
        toolBar->setFixedHeight(58);
        layout->addWidget(toolBar);
        splitter = new TRzSplitter(Qt::Horizontal);
        layout->addWidget(splitter);
        tree = new QTreeWidget;
        splitter->addWidget(tree);
        panel = new QFrame;
        panel->setObjectName(QStringLiteral("pShowForm"));
        background = new QLabel(QStringLiteral("background"), panel);
        splitter->addWidget(panel);
        layout->addWidget(status = new QLabel);

        // The nodeOpensModuleWithTheTwelveArguments test compares these values one by one with
        // what the module received; the empty second text is the one that must arrive as NULL.
        signIn.setNumber(42);
        signIn.setTexts(QStringLiteral("t1"), QString(), QStringLiteral("尾"), QStringLiteral("头"), rights);
        signIn.setSignedIn(true);

        // With a server, the data set asks the named provider for its rows. Without one, it loads
        // the fixture packet directly, and the rights argument still filters what BuildModuleTree
        // shows.
        if (server) {
            dataSet.setRemoteServer(server);
            dataSet.setProviderName(QStringLiteral("prvMdChientSel"));
        } else {
            dataSet.loadFromDataPacket(fixtureCatalogue());
        }
        // The catalogue fills the tree, the quick buttons and their images, and it writes into
        // controlRights, which the host reads through the same address.
        ModuleCatalogue::Targets t;
        t.dataSet = &dataSet;
        t.toolBar = toolBar;
        t.treeImages = &treeImages;
        t.barImages = &barImages;
        t.controlRights = &controlRights;
        t.labelParent = &window;
        catalogue = std::make_unique<ModuleCatalogue>(t);

        // The connection is always the fake one. The invoker can be a real THTTPRIO, so that the
        // template test can reach the reference server.
        ModuleHost::Shared s;
        s.connection = fakeConnection;
        s.invoker = invoker;
        s.signIn = &signIn;
        s.hostPanel = panel;
        s.controlRights = &controlRights;
        // The trailing slash is kept on purpose; parameterList and lblParameters are expected to
        // show it unchanged.
        s.baseUrl = QStringLiteral("http://127.0.0.1:8181/");
        s.programDir = programDir;
        host = std::make_unique<ModuleHost>(s);
        // The host reports the path of the opened node (e.g. "邮件->收件箱") through this callback, and
        // the tests read it back from the status label.
        host->setPathTarget([this](const QString &path) { status->setText(path); });

        // What the main window's three handlers do.
        QObject::connect(tree, &QTreeWidget::currentItemChanged,
                         [this](QTreeWidgetItem *node) { host->nodeChanged(node); });
        // Quick buttons are routed to the host directly, bypassing the tree, which is why a button
        // leaves the status path untouched.
        catalogue->setButtonHandler([this](TQuickButton *b) { host->quickButtonClicked(b); });
        // Every splitter move asks the host to refit whatever form it holds to the panel's new
        // size.
        QObject::connect(splitter, &TRzSplitter::positionChanged, [this] { host->splitterChanged(splitter); });

        // The handlers are connected before the tree is built, and expandAll makes nested rows
        // such as "Second" reachable with the Down key.
        catalogue->BuildModuleTree(tree, signIn.rights());
        tree->expandAll();
        // The window is shown before any test selects a node, because QWidget::isVisible on module
        // buttons can only be true once every ancestor is shown.
        window.show();
        splitter->setPosition(243);
    }

    // Returns the first exact caption match at any depth, or null when none exists, because
    // QList::value returns a default-constructed pointer for a missing index.
    QTreeWidgetItem *node(const QString &text) const
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    // A quick button's tag is its catalogue id, so button(12) finds the button of row 12; it
    // returns null if the catalogue built no button for that id.
    TQuickButton *button(int tag) const
    {
        for (TQuickButton *b : toolBar->findChildren<TQuickButton *>()) {
            if (b->tag() == tag)
                return b;
        }
        return nullptr;
    }
    // "RecordedForm" is the object name that the recording module gives its form. The search is
    // recursive under the panel, and it returns null after a release.
    QWidget *recorded() const { return panel->findChild<QWidget *>(QStringLiteral("RecordedForm")); }

    // The members are destroyed in reverse order, so host and catalogue go first while the window,
    // panel and toolbar they point into still exist; moving window below them would delete the
    // panel under a hosted form.
    QWidget window;
    QWidget *toolBar;
    TRzSplitter *splitter;
    QTreeWidget *tree;
    QFrame *panel;
    QLabel *background;
    QLabel *status;
    SignInRecord signIn;
    TClientDataSet dataSet;
    // 24 by 24 images. demoCatalogueOfTheReferenceServer expects treeImages to end up with one
    // entry per catalogue row.
    TImageList treeImages{24, 24};
    TImageList barImages{24, 24};
    QStringList controlRights;
    std::unique_ptr<ModuleCatalogue> catalogue;
    std::unique_ptr<ModuleHost> host;
};

} // namespace

// Each test builds its own HostWindow on the stack, so the host is destroyed and its library
// released before cleanup() checks that nothing stayed mapped.
class TestModuleHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nodeOpensModuleWithTheTwelveArguments();
    void arrowKeysReleaseBeforeEachOpen();
    void groupNodeReleasesAndShowsBackground();
    void buttonOpensAndReopens();
    void fittingFollowsTheSplitter();
    void releaseWaitsWhileTheModuleIsBusy();
    void raisingModuleShowsItsMessageAndStaysHeld();
    void missingLibraryOrEntryIsQuiet();
    void libraryOutsideModulesIsRefused();
    void libraryNamedInAnotherCase();
    void failingReleaseStillUnloads();
    void zaskarOpensWithItsRights();
    void modulesThatDoNotOpenSayWhy_data();
    void modulesThatDoNotOpenSayWhy();
    void modulesWithAndWithoutVersionOpen();
    void templateModuleBuiltAgainstTheSdk();
    void demoCatalogueOfTheReferenceServer_data();
    void demoCatalogueOfTheReferenceServer();

private:
    // The texts that ErrorBox would have shown to the user, collected by the presenter set in
    // init(); tests compare it with an empty list, or with the exact messages they expect.
    QStringList m_boxes;
};

// Creates the file that the "Not a library" row points at: it exists, so the failure must come
// from the loader and not from a missing file.
void TestModuleHost::initTestCase()
{
    // A file in Modules/ that is no library at all.
    QFile junk(testModule("NotALibrary"));
    QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("not an ELF file\n");
}

void TestModuleHost::init()
{
    qApp->setProperty("moduleEvents", QStringList());
    m_boxes.clear();
    // The presenter replaces the message box, so error paths neither block the test nor need a
    // user, and their texts land in m_boxes.
    ErrorBox::setPresenter([this](ErrorBox::Kind, const QString &, const QString &text) { m_boxes << text; });
}

void TestModuleHost::cleanup()
{
    // The presenter is cleared first, so that no later message is routed to a test object that has
    // finished.
    ErrorBox::setPresenter(nullptr);
    // Only the modules built for these tests are checked here. The real module and the template
    // are checked inside the tests that open them.
    for (const char *m : {"RecordingModule", "RaisingModule", "NoEntryModule", "FreeRaisingModule", "NextMajorModule",
                          "NewerMinorModule", "CurrentVersionModule"})
        QVERIFY2(!mapped(testModule(m)), m);
}

// Opening row 12 passes twelve values into the module's entry point, and the recording form
// exposes each of them as a property.
void TestModuleHost::nodeOpensModuleWithTheTwelveArguments()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));

    QWidget *form = w.recorded();
    QVERIFY(form);
    QCOMPARE(w.host->hostedForm(), form);
    // modulePath keeps the catalogue's own spelling with a backslash, while the file actually
    // loaded is the .so in the Modules directory.
    QCOMPARE(w.host->modulePath(), QStringLiteral("Modules\\RecordingModule.dll"));
    QCOMPARE(w.status->text(), QStringLiteral("邮件->收件箱"));
    QVERIFY(mapped(testModule("RecordingModule")));

    QCOMPARE(form->property("connection").value<quintptr>(), quintptr(fakeConnection));
    QCOMPARE(form->property("invoker").value<quintptr>(), quintptr(fakeInvoker));
    QCOMPARE(form->property("number").toInt(), 42);
    QCOMPARE(form->property("text1").toString(), QStringLiteral("t1"));
    QVERIFY(form->property("text2").isNull()); // empty text crosses as NULL
    QCOMPARE(form->property("welcomeTail").toString(), QStringLiteral("尾"));
    QCOMPARE(form->property("welcomeHead").toString(), QStringLiteral("头"));
    QCOMPARE(form->property("rights").toString(), w.signIn.rights());
    QCOMPARE(form->property("signedIn").toInt(), 1);
    QCOMPARE(form->property("hostPanel").value<quintptr>(), quintptr(w.panel));
    // The control's blank cuts its name, the caption's blank its caption.
    QCOMPARE(form->property("rightsList").toStringList(),
             (QStringList{"20=BtnNew,Check", "21=BtnDelete,", "23=Btn,Save"}));
    // The module receives the address of the host's own list and not a copy, so its lifetime is
    // tied to the host.
    QCOMPARE(form->property("rightsListAddress").value<quintptr>(), quintptr(&w.host->rightsList()));
    // The url's trailing separator is passed on unchanged.
    QCOMPARE(form->property("parameterList").toStringList(),
             (QStringList{"md_id=12", "baseUrl=http://127.0.0.1:8181/"}));
    QCOMPARE(form->property("parameterListAddress").value<quintptr>(), quintptr(&w.host->parameterList()));
}

// Each open is preceded by a "free" of the previous module, so two forms are never loaded
// together.
void TestModuleHost::arrowKeysReleaseBeforeEachOpen()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setFocus();
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    // Down moves from row 12 to row 13 because both are children of row 1 in fixture order, and
    // the whole tree is expanded.
    QTest::keyClick(w.tree, Qt::Key_Down);
    QCOMPARE(w.tree->currentItem(), w.node(QStringLiteral("Second")));
    QCOMPARE(w.recorded()->property("parameterList").toStringList().value(0), QStringLiteral("md_id=13"));
    QCOMPARE(w.recorded()->property("rightsList").toStringList(), QStringList{"22=BtnEdit,x"});
    QCOMPARE(events(), (QStringList{"create md_id=12", "free", "create md_id=13"}));

    // Selecting the selected node again changes nothing.
    w.tree->setCurrentItem(w.node(QStringLiteral("Second")));
    // Reselecting the current item makes QTreeWidget emit no currentItemChanged, so nothing is
    // released or reopened.
    QCOMPARE(events().size(), 3);

    // A module without granted controls gets an empty rights list.
    w.tree->setCurrentItem(w.node(QStringLiteral("No controls")));
    QCOMPARE(w.recorded()->property("rightsList").toStringList(), QStringList());
    // The parameter list is still md_id and baseUrl, even when the rights list is empty.
    QCOMPARE(w.recorded()->property("parameterList").toStringList().size(), 2);
}

// Selecting a group node releases the open module and loads nothing, so its library is unmapped
// and the form is gone.
void TestModuleHost::groupNodeReleasesAndShowsBackground()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    QPointer<QWidget> form = w.recorded();
    QVERIFY(form);
    w.tree->setCurrentItem(w.node(QStringLiteral("邮件")));
    QVERIFY(form.isNull());
    QVERIFY(!w.host->holdsLibrary());
    QVERIFY(!w.host->hostedForm());
    QCOMPARE(w.status->text(), QStringLiteral("邮件"));
    // Only the background label is left in the panel, which shows that the module's widgets were
    // destroyed with the release.
    QCOMPARE(w.panel->findChildren<QWidget *>(), QList<QWidget *>{w.background});
    QVERIFY(!mapped(testModule("RecordingModule")));
    // A type-0 node whose row names a library still opens nothing.
    w.tree->setCurrentItem(w.node(QStringLiteral("Group button")));
    QVERIFY(!w.host->holdsLibrary());
    QCOMPARE(events(), (QStringList{"create md_id=12", "free"}));
}

// Clicking a button always releases the current module first, even when it is the same module, and
// then opens it again.
void TestModuleHost::buttonOpensAndReopens()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("Second")));
    const QString path = w.status->text();
    TQuickButton *inbox = w.button(12);
    QVERIFY(inbox);
    QTest::mouseClick(inbox, Qt::LeftButton);
    QPointer<QWidget> first = w.recorded();
    QVERIFY(first);
    QCOMPARE(first->property("parameterList").toStringList().value(0), QStringLiteral("md_id=12"));
    QCOMPARE(w.status->text(), path); // a button leaves the path as it is

    // The button of the open module releases it and opens it again.
    QTest::mouseClick(inbox, Qt::LeftButton);
    QVERIFY(first.isNull());
    QVERIFY(w.recorded());
    // A button opens its library whatever the row's type.
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    QCOMPARE(w.recorded()->property("parameterList").toStringList().value(0), QStringLiteral("md_id=2"));
    // Each clicked module is freed before the next create: row 13 from the tree, row 12 twice from
    // its button, then row 2.
    QCOMPARE(events(), (QStringList{"create md_id=13", "free", "create md_id=12", "free", "create md_id=12", "free",
                                    "create md_id=2"}));
}

// While the form's busy property is true, the host only queues the requested node; a later request
// replaces the earlier one.
void TestModuleHost::releaseWaitsWhileTheModuleIsBusy()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    QPointer<QWidget> form = w.recorded();
    QVERIFY(form);
    // A blocking call of the module lets events through: the user picks two
    // other nodes meanwhile. Nothing is released while it runs.
    form->setProperty(EntryPoints::BusyProperty, true);
    w.tree->setCurrentItem(w.node(QStringLiteral("Second")));
    w.tree->setCurrentItem(w.node(QStringLiteral("No controls")));
    // The wait gives any timer-driven retry of the host a chance to run; the form must still exist
    // afterwards.
    QTest::qWait(120);
    QVERIFY(form);
    QVERIFY(w.host->hasPending());
    QCOMPARE(events(), QStringList{"create md_id=12"});
    // Once idle, only the last choice runs.
    form->setProperty(EntryPoints::BusyProperty, false);
    // QTRY_VERIFY polls, because the pending open runs once the host notices the form is idle, not
    // at the moment the property changes.
    QTRY_VERIFY(!w.host->hasPending());
    QVERIFY(form.isNull());
    // Row 13 was requested while busy and then superseded, so it never appears; only row 18 is
    // opened.
    QCOMPARE(events(), (QStringList{"create md_id=12", "free", "create md_id=18"}));
}

// The recording form starts at half size, so any later equality with the panel size is the work of
// splitterChanged.
void TestModuleHost::fittingFollowsTheSplitter()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    QWidget *form = w.recorded();
    const QPoint pos = form->pos();
    QVERIFY(form->size() != w.panel->size()); // the recording module sizes itself to half
    w.splitter->setPosition(300);
    QCOMPARE(form->size(), w.panel->size());
    // Collapsing the splitter changes the panel size but not the form's origin inside it.
    w.splitter->collapse();
    QCOMPARE(form->size(), w.panel->size());
    QCOMPARE(form->pos(), pos);

    w.tree->setCurrentItem(w.node(QStringLiteral("邮件")));
    // After a release the host holds no form, so the positionChanged from restore must be a no-op.
    w.splitter->restore(); // nothing to fit any more
    QVERIFY(!w.host->hostedForm());
    QCOMPARE(w.panel->findChildren<QWidget *>(), QList<QWidget *>{w.background});
}

// The module raises during creation: its message reaches ErrorBox, no form is hosted, and the
// library stays loaded until the next release.
void TestModuleHost::raisingModuleShowsItsMessageAndStaysHeld()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("Raising")));
    QCOMPARE(m_boxes, QStringList{"Mail.ini 无法读取: permission denied."});
    QVERIFY(!w.host->hostedForm());
    QVERIFY(w.host->holdsLibrary());
    QVERIFY(mapped(testModule("RaisingModule")));

    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    // This module records a bare "create" without an md_id; the following open frees it before row
    // 12 is created.
    QCOMPARE(events(), (QStringList{"create", "free", "create md_id=12"}));
    QVERIFY(!mapped(testModule("RaisingModule")));
    // What it left in the panel went with it.
    QVERIFY(!w.panel->findChild<QWidget *>(QStringLiteral("PartialForm")));
    QCOMPARE(m_boxes.size(), 1);
}

// A missing file loads nothing and holds nothing, and neither failure shows a box to the user.
void TestModuleHost::missingLibraryOrEntryIsQuiet()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    w.tree->setCurrentItem(w.node(QStringLiteral("Missing")));
    QVERIFY(!w.host->holdsLibrary());
    QVERIFY(!w.host->hostedForm());
    QVERIFY(!w.recorded());

    // Without the entry the library stays held until the next release.
    w.tree->setCurrentItem(w.node(QStringLiteral("No entry")));
    QVERIFY(w.host->holdsLibrary());
    QVERIFY(!w.host->hostedForm());
    QVERIFY(mapped(testModule("NoEntryModule")));
    w.tree->setCurrentItem(w.node(QStringLiteral("邮件")));
    QVERIFY(!mapped(testModule("NoEntryModule")));
    QCOMPARE(events(), (QStringList{"create md_id=12", "free", "free"}));
    QVERIFY(m_boxes.isEmpty());
}

// The relative name climbs out of the test Modules directory into another Modules directory. The
// host must refuse it before loading, and say so in a box.
void TestModuleHost::libraryOutsideModulesIsRefused()
{
    // The name leads to build/bin/Modules/Zaskar.so, which exists.
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    QVERIFY(QFile::exists(QStringLiteral(TREMLIN_TEST_BIN_DIR "/Modules/../../bin/Modules/Zaskar.so")));
    w.tree->setCurrentItem(w.node(QStringLiteral("Escaping")));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains(QStringLiteral("lies outside the directory")), qPrintable(m_boxes.first()));
    QVERIFY(!w.host->holdsLibrary());
    // The library this name points to must not have been mapped as a side effect.
    QVERIFY(!mapped(QStringLiteral(TREMLIN_BIN_DIR "/Modules/Zaskar.so")));
}

// The catalogue's upper-case name resolves to the existing lower-case file, while modulePath keeps
// the catalogue's spelling.
void TestModuleHost::libraryNamedInAnotherCase()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("Other case")));
    QVERIFY(w.recorded());
    QCOMPARE(w.host->modulePath(), QStringLiteral("Modules\\RECORDINGMODULE.DLL"));
    QCOMPARE(w.host->libraryFile(), testModule("RecordingModule"));
    QCOMPARE(events(), QStringList{"create md_id=19"});
    QVERIFY(m_boxes.isEmpty());
}

// The module raises while being freed: the host still unloads it without a box, and it removes
// both its panel form and its top-level window.
void TestModuleHost::failingReleaseStillUnloads()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("Free raising")));
    QVERIFY(w.host->hostedForm());
    auto leftoverWindow = [] {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t->objectName() == QLatin1String("LeftoverWindow"))
                return true;
        }
        return false;
    };
    QVERIFY(leftoverWindow());
    w.tree->setCurrentItem(w.node(QStringLiteral("邮件")));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!w.host->holdsLibrary());
    QVERIFY(!w.panel->findChild<QWidget *>(QStringLiteral("LeftoverForm")));
    QVERIFY(!leftoverWindow());
    QVERIFY(!mapped(testModule("FreeRaisingModule")));
    QCoreApplication::processEvents(); // nothing of the library is left to run
}

// The real module from TREMLIN_BIN_DIR: row 31 grants BtnNew with caption "收信", and no row grants
// BtnDelete to row 30, so that button stays hidden.
void TestModuleHost::zaskarOpensWithItsRights()
{
    HostWindow w(QStringLiteral(TREMLIN_BIN_DIR "/"));
    w.tree->setCurrentItem(w.node(QStringLiteral("Mailbox")));
    QWidget *form = w.host->hostedForm();
    QVERIFY(form);
    QCOMPARE(form->parentWidget(), w.panel);
    QCOMPARE(form->size(), w.panel->size());
    auto btnNew = form->findChild<QToolButton *>(QStringLiteral("BtnNew"));
    QVERIFY(btnNew && btnNew->isVisible());
    QCOMPARE(btnNew->text(), QStringLiteral("收信"));
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("BtnDelete"))->isVisible());
    w.splitter->setPosition(320);
    // The module form follows the splitter like the test forms do.
    QCOMPARE(form->size(), w.panel->size());
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    QVERIFY(!mapped(QStringLiteral(TREMLIN_BIN_DIR "/Modules/Zaskar.so")));
}

namespace {
// Formats versions as "major.minor", the form in which the journal stores them and the about table
// shows them.
QString versionOf(uint32_t major, uint32_t minor)
{
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}
} // namespace

// The version column is empty for failures that happen before a version could be read, and reason
// is a substring expected in both the warning and the journal.
void TestModuleHost::modulesThatDoNotOpenSayWhy_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("reason");
    // The expected texts are built from the host's own interface constants, so the rows hold
    // whatever their values are.
    const uint32_t major = EntryPoints::InterfaceMajor, minor = EntryPoints::InterfaceMinor;
    QTest::newRow("missing file") << "Missing"
                                  << "Missing"
                                  << ""
                                  << "Missing.so does not exist";
    QTest::newRow("not loadable") << "Not a library"
                                  << "NotALibrary"
                                  << ""
                                  << "could not be loaded";
    QTest::newRow("missing entry") << "No entry"
                                   << "NoEntryModule"
                                   << ""
                                   << "no entry point Create_FormInDllAsChild";
    // With interface M.N, this module states M+1.0, and the text gives the accepted range M.0 to
    // M.N.
    QTest::newRow("next major") << "Next major"
                                << "NextMajorModule" << versionOf(major + 1, 0)
                                << "built for module interface " + versionOf(major + 1, 0) + "; this Brastel takes "
                                       + versionOf(major, 0) + " to " + versionOf(major, minor);
    // A newer minor of the same major is refused as well; only the first part of its message is
    // checked.
    QTest::newRow("newer minor") << "Newer minor"
                                 << "NewerMinorModule" << versionOf(major, minor + 1)
                                 << "built for module interface " + versionOf(major, minor + 1);
}

// Quiet for the user as before, but the reason is in the log, the journal and
// the about window, and a refused module never runs its form entries.
void TestModuleHost::modulesThatDoNotOpenSayWhy()
{
    QFETCH(QString, caption);
    QFETCH(QString, library);
    QFETCH(QString, version);
    QFETCH(QString, reason);

    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    // The warning must contain the caption in quotes, the library in parentheses and then the
    // reason; the reason is escaped because it may contain regex characters.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression('"' + caption + "\" \\(.*" + library + ".*\\) did not open: .*"
                                            + QRegularExpression::escape(reason)));
    w.tree->setCurrentItem(w.node(caption));
    QVERIFY(!w.host->hostedForm());
    QVERIFY(m_boxes.isEmpty());
    // No event at all means that no entry point of the module ran.
    QVERIFY(events().isEmpty());
    // A non-empty version means the library was loaded to read it and then refused, so it must
    // already be unmapped before any release.
    if (!version.isEmpty())
        QVERIFY(!mapped(testModule(qPrintable(library)))); // refused: unloaded at once

    // One failed open gives exactly one journal entry, carrying the caption, the stated version
    // and the error text.
    const QList<ModuleJournal::Entry> &entries = w.host->journal()->entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].caption, caption);
    QCOMPARE(entries[0].state, ModuleJournal::State::Failed);
    QCOMPARE(entries[0].version, version);
    QVERIFY2(entries[0].lastError.contains(reason), qPrintable(entries[0].lastError));

    // The table columns are caption, library, version, state and last error, in that order.
    TAboutModulesForm about(w.host->journal());
    QTableWidget *table = about.table();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), caption);
    QVERIFY(table->item(0, 1)->text().contains(library));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("failed"));
    QVERIFY(table->item(0, 4)->text().contains(reason));
    // The clipboard is cleared first, so text left from an earlier row cannot satisfy the checks.
    QApplication::clipboard()->clear();
    about.findChild<QPushButton *>(QStringLiteral("CopyButton"))->click();
    // The copied text has one tab-separated line per table row after the header; the caption comes
    // first.
    const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 2); // header and the one module
    QVERIFY2(copied[1].startsWith(caption + '\t') && copied[1].contains(reason), qPrintable(copied[1]));

    // Releasing keeps the failure: it is what support looks for.
    w.tree->setCurrentItem(w.node(QStringLiteral("邮件")));
    // A release does not overwrite the failure state of the entry.
    QCOMPARE(w.host->journal()->entries()[0].state, ModuleJournal::State::Failed);
    QVERIFY(!mapped(testModule(qPrintable(library))));
}

// A module without the version entry opens as before; one with the host's
// own version opens too; the window follows open and release.
void TestModuleHost::modulesWithAndWithoutVersionOpen()
{
    HostWindow w(QStringLiteral(TREMLIN_TEST_BIN_DIR "/"));
    TAboutModulesForm about(w.host->journal());
    w.tree->setCurrentItem(w.node(QStringLiteral("收件箱")));
    QVERIFY(w.recorded());
    QCOMPARE(about.table()->rowCount(), 1);
    QCOMPARE(about.table()->item(0, 2)->text(), QStringLiteral("(not stated)"));
    QCOMPARE(about.table()->item(0, 3)->text(), QStringLiteral("open"));

    w.tree->setCurrentItem(w.node(QStringLiteral("Current version")));
    QVERIFY(w.host->hostedForm());
    QCOMPARE(w.host->hostedForm()->objectName(), QStringLiteral("VersionedForm"));
    QCOMPARE(events(), (QStringList{"create md_id=12", "free", "create versioned"}));
    QCOMPARE(about.table()->rowCount(), 2);
    QCOMPARE(about.table()->item(0, 3)->text(), QStringLiteral("released"));
    // The versioned module states exactly the host's interface, which is written as "major.minor".
    QCOMPARE(about.table()->item(1, 2)->text(), versionOf(EntryPoints::InterfaceMajor, EntryPoints::InterfaceMinor));
    QCOMPARE(about.table()->item(1, 3)->text(), QStringLiteral("open"));
    QVERIFY(about.table()->item(1, 4)->text().isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

// The template, built outside the tree against the SDK's package, opened
// from its catalogue row: rights applied, parameters read, a file sent to
// the reference server with UpFile and removed with DeleteFile.
void TestModuleHost::templateModuleBuiltAgainstTheSdk()
{
    const QString programDir = QStringLiteral(TREMLIN_TEMPLATE_DIR "/");
    QVERIFY2(QFile::exists(programDir + "Modules/ModuleTemplate.so"), "run the test sdk_template_build first");
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    THTTPRIO invoker;
    // The invoker is given to the module through the host, so every SOAP call of the template goes
    // to this server.
    invoker.setWSDLLocation(server.baseUrl() + QStringLiteral("/tremlinsvr.dll/wsdl/ITremlinSvr"));
    // As Brastel hands it to modules after the sign-in.
    invoker.setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
    HostWindow w(programDir, HostWindow::defaultRights(), nullptr, &invoker);

    w.tree->setCurrentItem(w.node(QStringLiteral("Template")));
    QWidget *form = w.host->hostedForm();
    QVERIFY(form);
    QCOMPARE(form->size(), w.panel->size());
    const ModuleJournal::Entry &entry = w.host->journal()->entries().last();
    QCOMPARE(entry.state, ModuleJournal::State::Open);
    QCOMPARE(entry.version, versionOf(EntryPoints::InterfaceMajor, EntryPoints::InterfaceMinor));

    QStringList shown;
    // Rows 51 and 52 grant BtnNew and BtnDelete. Row 52 has an empty caption, so BtnDelete keeps
    // "Delete"; BtnEdit and BtnSave are granted nowhere and stay hidden.
    for (const char *name : {"BtnNew", "BtnEdit", "BtnSave", "BtnDelete"}) {
        auto b = form->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(b);
        if (b->isVisible())
            shown << QLatin1String(name) + '=' + b->text();
    }
    QCOMPARE(shown, (QStringList{"BtnNew=上传", "BtnDelete=Delete"}));
    // The template lists the parameter list's entries joined by "; ".
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblParameters"))->text(),
             QStringLiteral("md_id=50; baseUrl=http://127.0.0.1:8181/"));

    // Mixed line endings and a non-ASCII file name check that the upload stores the bytes and the
    // name unchanged.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("报告.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("line one\r\nline two\n");
    file.close();
    form->findChild<QLineEdit *>(QStringLiteral("edFile"))->setText(file.fileName());
    auto result = form->findChild<QLabel *>(QStringLiteral("lblResult"));
    form->findChild<QToolButton *>(QStringLiteral("BtnNew"))->click();
    QVERIFY2(result->text().contains(QStringLiteral("module-template/报告.txt")), qPrintable(result->text()));
    QFile stored(server.uploadsDir() + QStringLiteral("/module-template/报告.txt"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("line one\r\nline two\n"));
    // The click returns only after the upload has finished, and by then the form has cleared its
    // busy flag again.
    QVERIFY(!form->property(EntryPoints::BusyProperty).toBool());

    form->findChild<QToolButton *>(QStringLiteral("BtnDelete"))->click();
    QVERIFY2(result->text().contains(QStringLiteral("deleted")), qPrintable(result->text()));
    QVERIFY(!QFile::exists(stored.fileName()));

    // A file that cannot be read is reported in the form; nothing is sent.
    form->findChild<QLineEdit *>(QStringLiteral("edFile"))->setText(dir.filePath(QStringLiteral("absent.txt")));
    form->findChild<QToolButton *>(QStringLiteral("BtnNew"))->click();
    QVERIFY2(result->text().contains(QStringLiteral("cannot be read")), qPrintable(result->text()));
    QVERIFY(QDir(server.uploadsDir() + QStringLiteral("/module-template")).isEmpty());

    // Selecting a group releases the template, and its .so must be unmapped afterwards.
    w.tree->setCurrentItem(w.node(QStringLiteral("邮件")));
    QVERIFY(!mapped(programDir + QStringLiteral("Modules/ModuleTemplate.so")));
    QVERIFY(m_boxes.isEmpty());
}

// Each row signs in with one rights string, then checks the tree shape the server's catalogue
// gives, the number of quick buttons, and the mailbox buttons that end up visible.
void TestModuleHost::demoCatalogueOfTheReferenceServer_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("buttons");
    // Visible, with their captions: an empty catalogue caption keeps the
    // caption of the button's linked action.
    QTest::addColumn<QStringList>("mailboxButtons");

    // The two demo users' rights strings.
    QStringList all;
    for (int id : {1, 10, 101, 102, 103, 104, 105, 106, 11, 12, 2, 20, 21, 22})
        all << QStringLiteral("md%1").arg(id);
    // The tree shape is written as caption(child,child,...), nested, with top-level nodes
    // separated by commas.
    QTest::newRow("demo") << all.join(',') << "办公(邮箱,通讯录,日程安排),系统管理(用户管理,参数设置(网络参数))" << 2
                          << QStringList{"BtnNew=Check mail", "BtnDelete=Delete", "BtnEdit=修改", "BtnSave=保存"};
    // The guest's rights are a subset of the demo rights, so it gets only the mailbox branch and a
    // single quick button.
    QTest::newRow("guest") << "md1,md10,md101"
                           << "办公(邮箱)" << 1 << QStringList{"BtnNew=Check mail"};
}

void TestModuleHost::demoCatalogueOfTheReferenceServer()
{
    QFETCH(QString, rights);
    QFETCH(QString, tree);
    QFETCH(int, buttons);
    QFETCH(QStringList, mailboxButtons);

    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TSoapConnection connection;
    connection.setURL(server.baseUrl() + QStringLiteral("/tremlinSvr.dll/soap/ISoapDM"));
    // The server connection makes the data set fetch the catalogue from the provider instead of
    // from the fixture packet.
    HostWindow w(QStringLiteral(TREMLIN_BIN_DIR "/"), rights, &connection);

    // Recursive, so it holds a reference to itself. A leaf gives just its caption; a node with
    // children gives, for example, "办公(邮箱)".
    std::function<QString(QTreeWidgetItem *)> shape = [&shape](QTreeWidgetItem *n) {
        QStringList c;
        for (int i = 0; i < n->childCount(); ++i)
            c << shape(n->child(i));
        return n->text(0) + (c.isEmpty() ? QString() : '(' + c.join(',') + ')');
    };
    QStringList top;
    for (int i = 0; i < w.tree->topLevelItemCount(); ++i)
        top << shape(w.tree->topLevelItem(i));
    QCOMPARE(top.join(','), tree);
    QCOMPARE(w.toolBar->findChildren<TQuickButton *>().size(), buttons);
    // Every catalogue row gets a tree image, even rows that these rights do not show.
    QCOMPARE(w.treeImages.count(), 15); // every catalogue row

    // The mailbox from its node, with the granted buttons shown.
    w.tree->setCurrentItem(w.node(QStringLiteral("邮箱")));
    QWidget *form = w.host->hostedForm();
    QVERIFY(form);
    QStringList shown;
    for (const char *name : {"BtnNew", "BtnDelete", "BtnEdit", "BtnSave"}) {
        auto b = form->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(b);
        if (b->isVisible())
            shown << QLatin1String(name) + '=' + b->text();
    }
    QCOMPARE(shown, mailboxButtons);
    // Another node releases it.
    w.tree->setCurrentItem(w.node(QStringLiteral("办公")));
    QVERIFY(!w.host->holdsLibrary());
    QVERIFY(!mapped(QStringLiteral(TREMLIN_BIN_DIR "/Modules/Zaskar.so")));
}

QTEST_MAIN(TestModuleHost)
#include "tst_modulehost.moc"
