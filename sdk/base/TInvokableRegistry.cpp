/*
 * Keeps registered interfaces in a list that is searched linearly by name, ignoring case. It also
 * expands an interface's SOAP action pattern for one operation.
 */
#include "base/TInvokableRegistry.h"

namespace tremlin {

TInvokableRegistry &TInvokableRegistry::instance()
{
    static TInvokableRegistry registry;
    return registry;
}

void TInvokableRegistry::registerInterface(const Interface &entry)
{
    for (Interface &existing : m_entries) {
        if (existing.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            existing = entry;
            return;
        }
    }
    m_entries.append(entry);
}

const TInvokableRegistry::Interface *TInvokableRegistry::find(const QString &name) const
{
    for (const Interface &e : m_entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QString TInvokableRegistry::soapAction(const QString &interfaceName, const QString &operation) const
{
    const Interface *e = find(interfaceName);
    if (!e)
        return QString();
    QString action = e->soapActionPattern;
    // Every occurrence of the placeholder is replaced in a copy of the pattern:
    // "Svr#%operationName%" with the operation "Login" gives "Svr#Login".
    return action.replace(QLatin1String("%operationName%"), operation);
}

} // namespace tremlin
