/*
 * Reads faultcode and faultstring from the top-level children of a faulted reply and throws
 * Exception with text meant for the user. raiseIfFault() sorts a fault into one of four kinds: a
 * reply the library could not parse, an HTTP error status, any other fault with a numeric code, or
 * a fault of the server. For the first three, the raise functions put a translated sentence naming
 * the address and the remedy before the cause.
 */
#include "soap/SoapFault.h"

#include "app/ErrorText.h"
#include "app/Exception.h"

#include <QCoreApplication>

#include <KDSoapClient/KDSoapMessage.h>
#include <KDSoapClient/KDSoapValue.h>

namespace SoapFault {

namespace {
QString child(const KDSoapMessage &reply, const char *name)
{
    const KDSoapValueList &children = reply.childValues();
    for (const KDSoapValue &v : children) {
        // Names are compared case-insensitively, and the first match wins; no match gives an empty
        // string.
        if (v.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return v.value().toString();
    }
    return QString();
}
} // namespace

bool isTransportFault(const KDSoapMessage &reply)
{
    bool numeric = false;
    // A code such as "Server", or an empty one, does not parse as an integer, so only numeric
    // codes count as transport faults.
    child(reply, "faultcode").toInt(&numeric);
    return numeric;
}

QString faultString(const KDSoapMessage &reply)
{
    QString text = child(reply, "faultstring");
    if (text.isEmpty())
        text = reply.faultAsString();
    return text.trimmed();
}

namespace {
// What failed at this address (a source text of context "SoapFault"), then the cause.
[[noreturn]] void fail(const char *what, const QString &address, const QString &cause)
{
    // The source texts are marked with QT_TRANSLATE_NOOP for extraction only; they are translated
    // here, and then %1 is filled with the address.
    throw Exception(ErrorText::withCause(QCoreApplication::translate("SoapFault", what).arg(address), cause));
}
} // namespace

void raiseNotSoap(const QString &address, const QString &cause)
{
    fail(QT_TRANSLATE_NOOP("SoapFault", "The reply of the application server at %1 is not a SOAP message. Check "
                                        "that \"url\" in section \"Server\" of Config.ini names the application "
                                        "server."),
         address, cause);
}

void raiseHttpError(const QString &address, const QString &cause)
{
    fail(QT_TRANSLATE_NOOP("SoapFault", "The application server at %1 answered with an error. Check the keys of "
                                        "section \"Server\" in Config.ini, or ask the server's administrator."),
         address, cause);
}

void raiseUnreachable(const QString &address, const QString &cause)
{
    fail(QT_TRANSLATE_NOOP("SoapFault", "The application server at %1 cannot be reached. Check that it is running "
                                        "and that \"url\" in section \"Server\" of Config.ini names it, then try "
                                        "again."),
         address, cause);
}

void raiseTooSlow(const QString &address, const QString &call, int deadlineMs)
{
    throw Exception(
        QCoreApplication::translate("SoapFault",
                                    "The application server at %1 did not finish answering %2 within %3 s, so the "
                                    "call was given up. The server or the network is too slow; try again later, or "
                                    "raise \"Timeout\" in section \"Server\" of Config.ini (seconds, 0: no limit).")
            .arg(address, call)
            .arg(deadlineMs / 1000.0));
}

void raiseIfFault(const KDSoapMessage &reply, const QString &address)
{
    if (!reply.isFault())
        return;
    // Each raise throws, so the checks below run in order and the first match decides; a fault of
    // the server falls through to its plain text.
    const QString text = faultString(reply);
    // The library reports a reply it cannot parse as a fault of its own.
    if (text.startsWith(QLatin1String("XML error")))
        raiseNotSoap(address, text);
    // An HTTP error status without a SOAP body.
    if (isTransportFault(reply) && text.contains(QLatin1String("server replied:")))
        raiseHttpError(address, text.mid(text.indexOf(QLatin1String("server replied:")) + 15));
    if (isTransportFault(reply))
        raiseUnreachable(address, text);
    throw Exception(text);
}

} // namespace SoapFault
