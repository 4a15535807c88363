#include "base/ModuleEntry.h"

#include "base/ModuleState.h"
#include "EntryPoints.h"

#include <type_traits>

// Defined here so that every library using the entry-point helper exports it
// without writing anything; the version script lets it out of the library.
extern "C" __attribute__((visibility("default"))) uint32_t Tremlin_ModuleInterfaceVersion()
{
    return EntryPoints::CurrentInterfaceVersion;
}
static_assert(std::is_same<decltype(&Tremlin_ModuleInterfaceVersion), ModuleInterfaceVersionFn>::value,
              "the version entry must match the host's declaration");

namespace tremlin {

QWidget *ModuleEntry::createForm(const FormFactory &factory, TSoapConnection *connection, THTTPRIO *invoker,
                                 const TUserInfo &record, QStringList *rightsList, QWidget *hostPanel,
                                 QStringList *parameterList)
{
    ModuleState &state = ModuleState::instance();
    if (QWidget *existing = state.form())
        return existing;
    // The panel is stored first: the form sizes itself to it while it loads.
    state.store(connection, invoker, record, rightsList, hostPanel, parameterList);
    QWidget *form = factory(hostPanel);
    // Stored before showing: a form whose show fails stays the module's form.
    state.setForm(form);
    form->show();
    return form;
}

void ModuleEntry::freeForm()
{
    ModuleState &state = ModuleState::instance();
    QWidget *form = state.form();
    state.setForm(nullptr);
    delete form;
}

} // namespace tremlin
