/*
 * Hosts one module library at a time. Opening from a tree node or a quick button first releases
 * the current module. It then checks that the library path stays inside Modules (throwing when it
 * does not), loads the library, checks its interface version and calls its create entry with the
 * shared objects, the rights list and the parameter list. Failures before that call go to the
 * journal and show nothing, while failures during it are journaled and thrown. Releasing calls the
 * module's free entry and deletes widgets tied to the library, then unloads it. While the form
 * reports itself busy, a new choice is kept and replayed by a 50 ms timer once the form is idle.
 */
#include "ModuleHost.h"

#include "EntryPoints.h"
#include "app/ErrorGuard.h"
#include "app/Exception.h"
#include "app/LibraryPath.h"
#include "ModuleRightsList.h"
#include "SignInRecord.h"
#include "TModuleInfo.h"
#include "TQuickButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTreeWidgetItem>

#include <dlfcn.h>

namespace {

// True when the object's class is compiled into the given library: such an
// object must be gone before the library's code is unmapped.
bool classFromLibrary(const QObject *object, const QString &canonicalLibrary)
{
    // dladdr maps the address of the object's static meta-object to the shared object that
    // contains it. Both file names are canonicalised before the comparison, so symlinks and
    // relative names still match.
    Dl_info info;
    if (!dladdr(static_cast<const void *>(object->metaObject()), &info) || !info.dli_fname)
        return false;
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath() == canonicalLibrary;
}

} // namespace

ModuleHost::ModuleHost(const Shared &shared)
    : m_shared(shared)
{
    // An empty program directory falls back to LibraryPath::programDir.
    if (m_shared.programDir.isEmpty())
        m_shared.programDir = LibraryPath::programDir();
    m_idleTimer.setInterval(50);
    // While a choice waits, the timer checks the form every 50 ms. Once the form is idle, the
    // timer stops and runs the kept action.
    QObject::connect(&m_idleTimer, &QTimer::timeout, [this] {
        if (isBusy())
            return;
        m_idleTimer.stop();
        // The action is moved out first, because running it may call postponeWhileBusy again and
        // store a new one in m_pending.
        auto action = std::move(m_pending);
        m_pending = nullptr;
        if (action)
            action();
    });
}

ModuleHost::~ModuleHost()
{
    FreeModuleForm();
}

QString ModuleHost::libraryFile() const
{
    return m_library ? m_library->fileName() : QString();
}

bool ModuleHost::nodeChanged(QTreeWidgetItem *node) noexcept
{
    // The tree is built once and never changes, so the node outlives the wait.
    if (postponeWhileBusy([this, node] { nodeChanged(node); }))
        return true;
    return ErrorGuard::run([&] { openNode(node); });
}

bool ModuleHost::quickButtonClicked(QObject *button) noexcept
{
    // The button may be deleted during the wait; the QPointer is then null and the replay does
    // nothing. Each replay goes through the public handler again, so it re-checks the busy state
    // and runs inside the error guard.
    QPointer<QObject> guarded(button);
    if (postponeWhileBusy([this, guarded] {
            if (guarded)
                quickButtonClicked(guarded);
        }))
        return true;
    return ErrorGuard::run([&] { openButton(button); });
}

bool ModuleHost::isBusy() const
{
    // m_form is a QPointer, so once the form is destroyed the host counts as idle.
    return m_form && m_form->property(EntryPoints::BusyProperty).toBool();
}

bool ModuleHost::postponeWhileBusy(std::function<void()> action)
{
    if (!isBusy())
        return false;
    // Only the latest choice is kept; an earlier one is dropped.
    m_pending = std::move(action);
    if (!m_idleTimer.isActive())
        m_idleTimer.start();
    return true;
}

void ModuleHost::splitterChanged(QWidget *splitter) noexcept
{
    if (splitter)
        splitter->repaint();
    FitModuleForm(m_form, m_shared.hostPanel);
}

void ModuleHost::openNode(QTreeWidgetItem *node)
{
    // The current module is released even when the node turns out to open nothing, so selecting a
    // folder node closes the open module.
    FreeModuleForm();
    if (m_pathTarget)
        m_pathTarget(nodePath(node));
    const TModuleInfo *info = TModuleInfo::of(node);
    // Only rows of type 1 that name a library open anything; other nodes just show their path.
    if (!info || info->OBJname.isEmpty() || info->type != 1)
        return;
    m_caption = node->text(0);
    openModule(info->id, info->OBJname);
}

void ModuleHost::openButton(QObject *button)
{
    FreeModuleForm();
    // A button opens its module whatever the row's type.
    auto quick = qobject_cast<TQuickButton *>(button);
    if (!quick || quick->hint().isEmpty())
        return;
    m_caption = quick->text();
    openModule(quick->tag(), quick->hint());
}

void ModuleHost::openModule(qint32 id, const QString &objName)
{
    m_rightsList = m_shared.controlRights ? ModuleRightsList::build(*m_shared.controlRights, id) : QStringList();
    // For example, id 12 with baseUrl "B" gives "md_id=12" and "baseUrl=B".
    m_parameterList = QStringList{QStringLiteral("md_id=") + QString::number(id),
                                  QStringLiteral("baseUrl=") + m_shared.baseUrl};
    m_modulePath = QStringLiteral("Modules\\") + objName;
    CreateModuleForm(m_modulePath);
}

void ModuleHost::CreateModuleForm(const QString &modulePath)
{
    FreeModuleForm(); // one library at a time, whoever calls
    m_modulePath = modulePath;
    // cleanPath collapses "." and ".." segments, so the prefix test sees where the path really
    // ends up. The trailing slash on modulesDir keeps a sibling directory such as "ModulesOld"
    // from passing.
    const QString file = QDir::cleanPath(LibraryPath::resolve(m_shared.programDir, modulePath));
    // The catalogue names a library in Modules; a name climbing out of it
    // would load code from anywhere on the disk.
    const QString modulesDir = QDir::cleanPath(m_shared.programDir + QStringLiteral("/Modules")) + QLatin1Char('/');
    if (!file.startsWith(modulesDir)) {
        const QString message = tr("The module library \"%1\" lies outside the directory %2: it is not loaded. Ask the "
                                   "administrator to correct the module's name in the catalogue.")
                                    .arg(modulePath, QDir::toNativeSeparators(modulesDir));
        m_journal.failed(m_caption, modulePath, QString(), QString(), message);
        throw Exception(message);
    }
    // Catalogues written for case-blind systems name "ZASKAR.DLL" for Zaskar.so.
    const QString found = LibraryPath::findIgnoringCase(modulesDir, file.mid(modulesDir.size()));
    // When no case-blind match is found, the cleaned path is used as it is, and loadAndCreate then
    // reports the missing file.
    loadAndCreate(found.isEmpty() ? file : found);
}

void ModuleHost::loadAndCreate(const QString &file)
{
    // Bound to the member, so fail records whatever module path is current at the moment of
    // failure.
    const QString &modulePath = m_modulePath;
    auto fail = [&](const QString &version, const QString &reason) {
        m_journal.failed(m_caption, modulePath, file, version, reason);
    };
    // A missing file, a failed load, a refused version or a missing create entry only reaches the
    // journal. The caller gets no exception and no form.
    if (!QFileInfo::exists(file)) {
        fail(QString(), tr("The file %1 does not exist.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    auto library = new QLibrary(file);
    if (!library->load()) {
        fail(QString(), tr("The library could not be loaded: %1").arg(library->errorString()));
        delete library;
        return;
    }
    // Checked before any of the module's code runs but its start-up: an
    // incompatible module must not be handed objects it misreads.
    QString version;
    // A library without the version entry point is taken without a check.
    if (auto versionOf = reinterpret_cast<ModuleInterfaceVersionFn>(library->resolve(EntryPoints::InterfaceVersion))) {
        const uint32_t v = versionOf();
        version = versionText(v);
        const QString refusal = interfaceRefusal(v);
        if (!refusal.isEmpty()) {
            fail(version, refusal);
            library->unload();
            delete library;
            return;
        }
    }
    // From here on the host owns the library, so FreeModuleForm unloads it even when the create
    // entry is missing or throws.
    m_library = library;
    auto create = reinterpret_cast<ModuleCreateFormFn>(m_library->resolve(EntryPoints::CreateForm));
    if (!create) {
        fail(version, tr("The library has no entry point %1.").arg(QLatin1String(EntryPoints::CreateForm)));
        return;
    }

    QWidget *panel = m_shared.hostPanel;
    // The panel's direct children are listed before the call. noteNewWidgets records those that
    // appear afterwards, on success and on failure, so destroyLeftovers can delete them at
    // release.
    const QList<QWidget *> before = panel ? panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                                          : QList<QWidget *>();
    auto noteNewWidgets = [&] {
        if (!panel)
            return;
        for (QWidget *w : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!before.contains(w))
                m_panelWidgets.append(w);
        }
    };
    // With no sign-in record, the module gets a value-initialised TUserInfo.
    static const TUserInfo noRecord{};
    const TUserInfo &r = m_shared.signIn ? m_shared.signIn->raw() : noRecord;
    QWidget *form = nullptr;
    try {
        form = create(m_shared.connection, m_shared.invoker, r.Number, r.Text1, r.Text2, r.WelcomeTail, r.WelcomeHead,
                      r.Rights, r.SignedIn, &m_rightsList, panel, &m_parameterList);
    } catch (const std::exception &e) {
        noteNewWidgets();
        // A deep copy: a literal of the module shares its data with the
        // library, and the message outlives the unload.
        const QString message = Exception::messageOf(e);
        const QString copy(message.constData(), message.size());
        fail(version, copy);
        throw Exception(copy);
    } catch (...) {
        // An exception not derived from std::exception gets a generic message naming the module
        // path.
        noteNewWidgets();
        const QString message = tr("The module %1 failed while creating its form. Open it again; if it keeps "
                                   "failing, ask the administrator.")
                                    .arg(modulePath);
        fail(version, message);
        throw Exception(message);
    }
    noteNewWidgets();
    // m_form is set only when the call returns. A failed create therefore leaves no form, and
    // isBusy stays false.
    m_form = form;
    m_journal.opened(m_caption, modulePath, file, version);
}

QString ModuleHost::versionText(uint32_t version)
{
    // The high 16 bits are the major version and the low 16 the minor. For example, 131075, which
    // is 2 << 16 | 3, gives "2.3".
    return QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xffffu);
}

QString ModuleHost::interfaceRefusal(uint32_t moduleVersion)
{
    const uint32_t major = moduleVersion >> 16;
    const uint32_t minor = moduleVersion & 0xffffu;
    // A module is taken when its major equals the host's and its minor is not above the host's.
    // With a host at 2.5, a module at 2.3 is taken, while 2.6 and 3.0 are refused.
    if (major == EntryPoints::InterfaceMajor && minor <= EntryPoints::InterfaceMinor)
        return QString();
    return tr("The module was built for module interface %1; this Brastel takes %2.0 to %3. Rebuild the module "
              "against the module SDK of this Brastel.")
        .arg(versionText(moduleVersion), QString::number(EntryPoints::InterfaceMajor),
             versionText(EntryPoints::CurrentInterfaceVersion));
}

void ModuleHost::FreeModuleForm() noexcept
{
    if (!m_library)
        return;
    // Errors thrown by the module's free entry are swallowed, so the clean-up and the unload still
    // happen.
    try {
        if (auto release = reinterpret_cast<ModuleFreeFormFn>(m_library->resolve(EntryPoints::FreeForm)))
            release();
    } catch (...) {
    }
    m_journal.released(m_modulePath);
    // Leftover widgets must go before the unload, because their destructors and meta-objects are
    // code inside the library.
    destroyLeftovers();
    m_library->unload();
    delete m_library;
    m_library = nullptr;
    m_form = nullptr;
    m_panelWidgets.clear();
}

// Deletes through QPointer, so a widget already destroyed along with its parent reads as null and
// is skipped.
void ModuleHost::destroyLeftovers() noexcept
{
    // A module that failed to destroy its widgets must not leave them behind
    // the unload: their code goes with the library.
    for (const QPointer<QWidget> &w : qAsConst(m_panelWidgets))
        delete w.data();
    const QString lib = QFileInfo(m_library->fileName()).canonicalFilePath();
    // Top-level windows and direct panel children whose class comes from this library are first
    // collected as QPointers and deleted afterwards. Deleting one that owns another then never
    // deletes the same widget twice.
    QList<QWidget *> suspects = QApplication::topLevelWidgets();
    if (m_shared.hostPanel)
        suspects += m_shared.hostPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QList<QPointer<QWidget>> doomed;
    for (QWidget *w : qAsConst(suspects)) {
        if (classFromLibrary(w, lib))
            doomed.append(w);
    }
    for (const QPointer<QWidget> &w : qAsConst(doomed))
        delete w.data();
}

void ModuleHost::FitModuleForm(QWidget *form, QWidget *panel) noexcept
{
    if (!form || !panel)
        return;
    try {
        // A form that exposes fillParent has it turned off before the resize.
        if (form->metaObject()->indexOfProperty("fillParent") >= 0)
            form->setProperty("fillParent", false);
        form->resize(panel->width(), panel->height());
    } catch (...) {
    }
}

QString ModuleHost::nodePath(const QTreeWidgetItem *node)
{
    QStringList texts;
    // Walks up from the node and prepends each text: a node "Orders" under "Sales" gives
    // "Sales->Orders".
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        texts.prepend(n->text(0));
    return texts.join(QStringLiteral("->"));
}
