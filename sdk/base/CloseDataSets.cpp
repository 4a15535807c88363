/*
 * Walks only the data module's direct children and closes each TClientDataSet among them; a null
 * module does nothing.
 */
#include "base/CloseDataSets.h"

#include "soap/ClientDataSet.h"

namespace tremlin {

void CloseDataSets(QObject *dataModule) noexcept
{
    if (!dataModule)
        return;
    try {
        for (QObject *child : dataModule->children()) {
            if (auto ds = qobject_cast<TClientDataSet *>(child))
                ds->close();
        }
    } catch (...) {
    }
}

} // namespace tremlin
