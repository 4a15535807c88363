/*
 * Creates the data module's seven client datasets as its Qt children, so they are deleted along
 * with the TDM. Each dataset gets its member's name as its object name, so findChild can locate it
 * by that name.
 */
#include "base/TDM.h"

#include "soap/ClientDataSet.h"

namespace tremlin {

namespace {
TClientDataSet *dataSet(QObject *owner, const char *name)
{
    auto ds = new TClientDataSet(owner);
    ds->setObjectName(QLatin1String(name));
    return ds;
}
} // namespace

// Creation order is the order CloseDataSets walks them in.
TDM::TDM(QObject *parent)
    : QObject(parent)
    , cdsDelete(dataSet(this, "cdsDelete"))
    , cdsUsers(dataSet(this, "cdsUsers"))
    , cdsUserAdd(dataSet(this, "cdsUserAdd"))
    , cdsMdChientSel(dataSet(this, "cdsMdChientSel"))
    , cdsModify(dataSet(this, "cdsModify"))
    , cdsSelect(dataSet(this, "cdsSelect"))
    , cdsGetRoles(dataSet(this, "cdsGetRoles"))
{
    setObjectName(QStringLiteral("DM"));
}

} // namespace tremlin
