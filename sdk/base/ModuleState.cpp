/*
 * Holds the per-library singleton and its store step. Storing overwrites every host reference and
 * copies the sign-in record, while the form and the data module are left as they were.
 */
#include "base/ModuleState.h"

namespace tremlin {

ModuleState &ModuleState::instance()
{
    static ModuleState state;
    return state;
}

void ModuleState::store(TSoapConnection *connection, THTTPRIO *invoker, const TUserInfo &record,
                        QStringList *rightsList, QWidget *hostPanel, QStringList *parameterList)
{
    m_connection = connection;
    m_invoker = invoker;
    m_signIn.assign(record);
    m_rightsList = rightsList;
    m_parameterList = parameterList;
    m_hostPanel = hostPanel;
}

} // namespace tremlin
