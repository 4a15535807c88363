#pragma once

#include <QString>

class KDSoapMessage;

// Turns a faulted reply into the text the user reads. Transport failures
// (which the SOAP library reports as faults with a numeric code) name the
// address; a fault of the server carries the server's own message.
namespace SoapFault {

bool isTransportFault(const KDSoapMessage &reply);
QString faultString(const KDSoapMessage &reply);
// Throws Exception when the reply is a fault; address names the endpoint.
void raiseIfFault(const KDSoapMessage &reply, const QString &address);

// The failures of a call without a usable reply, whichever client made it:
// what failed at the address and what to do, then the cause.
[[noreturn]] void raiseNotSoap(const QString &address, const QString &cause);
[[noreturn]] void raiseHttpError(const QString &address, const QString &cause);
[[noreturn]] void raiseUnreachable(const QString &address, const QString &cause);
// The call (as "AS_GetRecords(\"Users\")") outlasted the whole-call deadline.
[[noreturn]] void raiseTooSlow(const QString &address, const QString &call, int deadlineMs);

} // namespace SoapFault
