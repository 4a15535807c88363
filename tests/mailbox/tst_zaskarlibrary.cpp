// Zaskar as the host sees it: the real library, loaded and called through
// its two entry points.
#include "EntryPoints.h"

#include <QLibrary>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <dlfcn.h>

// Each test works on a fresh load of the library: init loads it and resolves the two entry points,
// and cleanup frees any form and unloads it again.
class TestZaskarLibrary : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyTheEntryPointsAreExported();
    void createOnceThenFreeAndCreateAgain();
    void unloadReleasesTheLibrary();

private:
    QWidget *create(QStringList *rights, QWidget *panel);
    static bool mapped(const QString &path);

    // The module's path is fixed at build time from TREMLIN_BIN_DIR, so the test loads the built
    // library and not an installed copy.
    QString m_path = QStringLiteral(TREMLIN_BIN_DIR "/Modules/Zaskar.so");
    QLibrary *m_lib = nullptr;
    ModuleCreateFormFn m_create = nullptr;
    ModuleFreeFormFn m_free = nullptr;
};

void TestZaskarLibrary::init()
{
    m_lib = new QLibrary(m_path);
    QVERIFY2(m_lib->load(), qPrintable(m_lib->errorString()));
    m_create = reinterpret_cast<ModuleCreateFormFn>(m_lib->resolve(EntryPoints::CreateForm));
    m_free = reinterpret_cast<ModuleFreeFormFn>(m_lib->resolve(EntryPoints::FreeForm));
    QVERIFY(m_create && m_free);
}

// The free entry point runs before unload, so a form a test left alive is destroyed while its code
// is still mapped.
void TestZaskarLibrary::cleanup()
{
    // m_free is null when init failed to resolve it, and calling it then would crash.
    if (m_free)
        m_free();
    m_lib->unload();
    delete m_lib;
    m_lib = nullptr;
}

// Every argument except rights and panel is fixed, so the tests differ only in the rights list and
// the parent panel.
QWidget *TestZaskarLibrary::create(QStringList *rights, QWidget *panel)
{
    // The list is static, so the pointer passed as the last argument stays valid after create
    // returns and across later calls.
    static QStringList params{"md_id=12", "baseUrl=http://127.0.0.1:8181"};
    return m_create(nullptr, nullptr, 7, "t1", "t2", "tail", "head", "xx12", 1, rights, panel, &params);
}

// RTLD_NOLOAD returns a handle only when the library is already loaded and never loads it. dlclose
// drops the reference that dlopen just added, so the check itself does not keep the library
// mapped.
bool TestZaskarLibrary::mapped(const QString &path)
{
    void *h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

void TestZaskarLibrary::onlyTheEntryPointsAreExported()
{
    // Class names shared with the host (TDM, the forms) must stay inside.
    for (const char *internal : {"_ZN7tremlin11ModuleState8instanceEv", "_ZN7tremlin8TDllFormC1EP7QWidget",
                                 "_ZN7tremlin11ModuleEntry8freeFormEv"})
        QVERIFY2(!m_lib->resolve(internal), internal);
    // The SDK's entry-point helper adds the interface version the host checks.
    auto version = reinterpret_cast<ModuleInterfaceVersionFn>(m_lib->resolve(EntryPoints::InterfaceVersion));
    QVERIFY(version);
    QCOMPARE(version(), EntryPoints::CurrentInterfaceVersion);
}

void TestZaskarLibrary::createOnceThenFreeAndCreateAgain()
{
    QWidget host;
    host.resize(1000, 700);
    QWidget panel1(&host), panel2(&host);
    panel1.setGeometry(0, 0, 800, 600);
    panel2.setGeometry(0, 0, 640, 480);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QStringList rights1{"31=BtnNew,Check", "32=BtnDelete,"};
    QStringList rights2{"33=BtnEdit,Change"};

    // QPointer becomes null when the library deletes the form, which the check after m_free
    // depends on.
    QPointer<QWidget> form = create(&rights1, &panel1);
    QVERIFY(form);
    QCOMPARE(form->parentWidget(), &panel1);
    QVERIFY(form->isVisible());
    QCOMPARE(form->geometry().size(), QSize(800, 600));
    QCOMPARE(form->property("fillParent").toBool(), false);
    auto btn = [&form](const char *name) { return form->findChild<QToolButton *>(QLatin1String(name)); };
    // "31=BtnNew,Check" shows BtnNew with the caption "Check". "32=BtnDelete," shows BtnDelete
    // with an empty caption, so its text stays as it was. BtnEdit is not listed, so it stays
    // hidden.
    QVERIFY(btn("BtnNew")->isVisible());
    QCOMPARE(btn("BtnNew")->text(), QStringLiteral("Check"));
    QVERIFY(btn("BtnDelete")->isVisible());
    QCOMPARE(btn("BtnDelete")->text(), QStringLiteral("Delete")); // the caption of its action
    QVERIFY(!btn("BtnEdit")->isVisible());

    // A second call returns the same form and stores nothing.
    QCOMPARE(create(&rights2, &panel2), form.data());
    // The second call's panel2 and rights2 are ignored: the parent is still panel1 and BtnEdit
    // stays hidden.
    QCOMPARE(form->parentWidget(), &panel1);
    QVERIFY(!btn("BtnEdit")->isVisible());

    m_free();
    QVERIFY(form.isNull());
    m_free(); // no form: nothing happens

    // After a release the new arguments count.
    QPointer<QWidget> second = create(&rights2, &panel2);
    QVERIFY(second);
    QCOMPARE(second->parentWidget(), &panel2);
    // The new form takes panel2's 640x480, which shows that the size comes from the panel passed
    // to the current call.
    QCOMPARE(second->size(), QSize(640, 480));
    QVERIFY(second->findChild<QToolButton *>("BtnEdit")->isVisible());
    QCOMPARE(second->findChild<QToolButton *>("BtnEdit")->text(), QStringLiteral("Change"));
    QVERIFY(!second->findChild<QToolButton *>("BtnNew")->isVisible());
}

void TestZaskarLibrary::unloadReleasesTheLibrary()
{
    QWidget panel;
    panel.resize(300, 200);
    QStringList rights;
    QVERIFY(create(&rights, &panel));
    m_free();
    // The library must still be mapped after m_free, because QLibrary holds it until unload.
    QVERIFY(mapped(m_path));
    QVERIFY(m_lib->unload());
    // Nothing in the library may keep it mapped after the host lets it go.
    QVERIFY(!mapped(m_path));
    // Loading again gives cleanup a library to free and unload.
    QVERIFY(m_lib->load());
}

QTEST_MAIN(TestZaskarLibrary)
#include "tst_zaskarlibrary.moc"
