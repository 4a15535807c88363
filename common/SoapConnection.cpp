/*
 * Sends one RPC-style SOAP 1.1 AS_GetRecords call for each getRecords and returns the
 * Base64-decoded data packet carried by the reply's "return" value. Each call builds its own
 * client from the connection's address, timeout and certificate file. open only demands an address
 * and getRecords calls it first, so a connection nobody opened still works once it has an address.
 */
#include "SoapConnection.h"

#include "Base64Text.h"
#include "Exception.h"
#include "SoapFault.h"
#include "TlsErrorCollector.h"

#include <KDSoapClient/KDSoapClientInterface.h>
#include <KDSoapClient/KDSoapMessage.h>

// Out-of-class definitions give the static arrays storage, for uses that take their address.
constexpr const char TSoapConnection::InterfaceId[];
constexpr const char TSoapConnection::Namespace[];

TSoapConnection::TSoapConnection(QObject *parent)
    : QObject(parent)
{
}

TSoapConnection::~TSoapConnection() = default;

void TSoapConnection::open()
{
    if (m_url.isEmpty())
        throw Exception(QStringLiteral("The SOAP connection has no server address"));
    m_connected = true;
}

QByteArray TSoapConnection::getRecords(const QString &providerName, const Params &params)
{
    open();
    const QString ns = QString::fromLatin1(Namespace);
    KDSoapClientInterface client(m_url, ns);
    client.setSoapVersion(KDSoapClientInterface::SOAP1_1);
    client.setStyle(KDSoapClientInterface::RPCStyle);
    client.setTimeout(m_timeoutMs);
    TlsErrorCollector tls(m_caFile);
    tls.prepare(client, m_url);

    KDSoapMessage request;
    request.setUse(KDSoapMessage::EncodedUse);
    const QString xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
    request.addArgument(QStringLiteral("ProviderName"), providerName, xsd, QStringLiteral("string"));
    // A Count of -1 asks for every record; the remaining arguments are left at zero or empty.
    request.addArgument(QStringLiteral("Count"), -1, xsd, QStringLiteral("int"));
    request.addArgument(QStringLiteral("Options"), 0, xsd, QStringLiteral("int"));
    request.addArgument(QStringLiteral("CommandText"), QString(), xsd, QStringLiteral("string"));
    KDSoapValueList paramList;
    for (const auto &p : params)
        paramList.append(KDSoapValue(p.first, p.second, xsd, QStringLiteral("string")));
    // The provider parameters go as one array of string values, each named after its parameter.
    request.addArgument(QStringLiteral("Params"), paramList);
    request.addArgument(QStringLiteral("OwnerData"), QString(), xsd, QStringLiteral("string"));

    QByteArray packet;
    bool found = false, valid = false;
    {
        const KDSoapMessage reply = client.call(QStringLiteral("AS_GetRecords"), request,
                                                ns + QStringLiteral("#AS_GetRecords"));
        // Certificate failures are raised before SOAP faults; only then is the first "return"
        // child decoded.
        tls.raiseIfFailed(m_url, reply);
        SoapFault::raiseIfFault(reply, m_url);
        const KDSoapValueList &children = reply.childValues();
        for (const KDSoapValue &v : children) {
            if (v.name() == QLatin1String("return")) {
                const QString text = v.value().toString();
                found = true;
                valid = Base64Text::decode(text.constData(), text.size(), &packet);
                break;
            }
        }
        if (!found)
            throw Exception(QStringLiteral("The reply of %1 to AS_GetRecords(\"%2\") carries no data packet")
                                .arg(m_url, providerName));
    }
    if (!valid)
        throw Exception(QStringLiteral("The data packet of \"%1\" from %2 is not valid Base64").arg(providerName, m_url));
    return packet;
}
