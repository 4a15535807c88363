#include "base/ModuleLibrary.h"

#include "base/ITremlinSvr1.h"
#include "base/ModuleEntry.h"
#include "base/ModuleState.h"
#include "base/TDM.h"

namespace tremlin {

ModuleLibrary::ModuleLibrary()
{
    registerITremlinSvr();
    // Owned here, not by the application: the host's application object
    // outlives this library's code.
    m_dataModule = new TDM;
    ModuleState::instance().setDataModule(m_dataModule);
}

ModuleLibrary::~ModuleLibrary()
{
    ModuleEntry::freeForm();
    ModuleState::instance().setDataModule(nullptr);
    delete m_dataModule;
}

} // namespace tremlin
