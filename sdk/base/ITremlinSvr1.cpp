/*
 * Builds the ITremlinSvr registry entry from THTTPRIO's interface constants and registers it.
 * Documentation and external name stay empty, and a repeated call replaces the earlier entry.
 */
#include "base/ITremlinSvr1.h"

#include "soap/HTTPRIO.h"
#include "base/TInvokableRegistry.h"

namespace tremlin {

void registerITremlinSvr()
{
    TInvokableRegistry::Interface entry;
    entry.name = QStringLiteral("ITremlinSvr");
    entry.guid = QLatin1String(THTTPRIO::InterfaceId);
    entry.nameSpace = QLatin1String(THTTPRIO::Namespace);
    entry.encoding = QLatin1String(THTTPRIO::WsdlEncoding);
    entry.soapActionPattern = QLatin1String(THTTPRIO::SoapActionPattern);
    TInvokableRegistry::instance().registerInterface(entry);
}

} // namespace tremlin
