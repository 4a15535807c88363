// The module's two entry points. The SDK's helper does the work (and adds
// the interface version Brastel checks); only the form's class is ours.
#include "EntryPoints.h"
#include "base/ModuleEntry.h"
#include "base/ModuleLibrary.h"
#include "TemplateForm.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Starts and ends the module's shared state while the library is loaded.
tremlin::ModuleLibrary library;
} // namespace

MODULE_EXPORT QWidget *Create_FormInDllAsChild(TSoapConnection *connection, THTTPRIO *invoker, int32_t number,
                                               const char *text1, const char *text2, const char *welcomeTail,
                                               const char *welcomeHead, const char *rights, int32_t signedIn,
                                               QStringList *rightsList, QWidget *hostPanel, QStringList *parameterList)
{
    const TUserInfo record{number, text1, text2, welcomeTail, welcomeHead, rights, signedIn};
    return tremlin::ModuleEntry::createForm([](QWidget *panel) { return new moduletemplate::TemplateForm(panel); },
                                            connection, invoker, record, rightsList, hostPanel, parameterList);
}

MODULE_EXPORT void Free_FormInDllAsChild()
{
    tremlin::ModuleEntry::freeForm();
}
