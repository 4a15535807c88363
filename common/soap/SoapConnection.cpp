/*
 * Builds the SOAP 1.1 request for AS_GetRecords and runs it through SoapTransfer, with a
 * SoapReplyReader handing the decoded bytes of the reply's return element to a sink as they are
 * read. getRecords() collects those bytes into one array, while fetchPacket() feeds them to a
 * TDataPacketReader. Both go through getRecordsInto(), which opens the connection first when
 * needed, and open() only checks that an address is set. Each call copies the address, trust file,
 * time limits, reply bound and cancel flag into its request, so setter changes apply from the next
 * call on.
 */
#include "soap/SoapConnection.h"

#include "datapacket/DataPacketReader.h"
#include "app/Exception.h"
#include "soap/SoapReplyReader.h"
#include "soap/SoapTransfer.h"

#include <QXmlStreamWriter>

// Out-of-line definitions of the constexpr static members, needed where they are odr-used before
// C++17 made such members implicitly inline.
constexpr const char TSoapConnection::InterfaceId[];
constexpr const char TSoapConnection::Namespace[];
constexpr qint64 TSoapConnection::DefaultMaxReplySize;
constexpr int TSoapConnection::DefaultDeadlineMs;

void TSoapConnection::setSettings(const Settings &settings)
{
    setURL(settings.url);
    setCaFile(settings.caFile);
    setTimeout(settings.timeoutMs);
    setMaxReplySize(settings.maxReplySize);
    setDeadline(settings.deadlineMs);
}

QByteArray TSoapConnection::getRecordsEnvelope(const QString &providerName, const Params &params)
{
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(soap, QStringLiteral("soap"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeNamespace(xsi, QStringLiteral("xsi"));
    w.writeStartElement(soap, QStringLiteral("Envelope"));
    w.writeStartElement(soap, QStringLiteral("Body"));
    // Declared on Body, so the operation element below is written with the n1 prefix.
    w.writeNamespace(QString::fromLatin1(TSoapConnection::Namespace), QStringLiteral("n1"));
    w.writeStartElement(QString::fromLatin1(TSoapConnection::Namespace), QStringLiteral("AS_GetRecords"));
    // Each argument is an unqualified element carrying xsi:type, as RPC encoded style has it; the
    // writer escapes the value.
    auto argument = [&](const QString &name, const QString &type, const QString &value) {
        w.writeStartElement(name);
        w.writeAttribute(xsi, QStringLiteral("type"), type);
        w.writeCharacters(value);
        w.writeEndElement();
    };
    const QString xsdString = QStringLiteral("xsd:string"), xsdInt = QStringLiteral("xsd:int");
    argument(QStringLiteral("ProviderName"), xsdString, providerName);
    argument(QStringLiteral("Count"), xsdInt, QStringLiteral("-1"));
    argument(QStringLiteral("Options"), xsdInt, QStringLiteral("0"));
    argument(QStringLiteral("CommandText"), xsdString, QString());
    w.writeStartElement(QStringLiteral("Params"));
    for (const auto &p : params)
        argument(p.first, xsdString, p.second);
    w.writeEndElement();
    argument(QStringLiteral("OwnerData"), xsdString, QString());
    // Closes the elements still open: AS_GetRecords, Body and Envelope.
    w.writeEndDocument();
    return body;
}

TSoapConnection::TSoapConnection(QObject *parent)
    : QObject(parent)
{
}

TSoapConnection::~TSoapConnection() = default;

void TSoapConnection::open()
{
    if (m_url.isEmpty())
        throw Exception(tr("The SOAP connection has no server address"));
    m_connected = true;
}

void TSoapConnection::getRecordsInto(const QString &providerName, const Params &params,
                                     const std::function<void(const QByteArray &)> &sink)
{
    if (!m_connected)
        open();
    SoapTransfer::Request request;
    request.url = m_url;
    // The action is sent with its quote marks, as "urn:Midas-IAppServerSOAP#AS_GetRecords".
    request.soapAction = QByteArray("\"") + Namespace + "#AS_GetRecords\"";
    request.envelope = getRecordsEnvelope(providerName, params);
    request.caFile = m_caFile;
    request.timeoutMs = m_timeoutMs;
    request.deadlineMs = m_deadlineMs;
    request.call = QStringLiteral("AS_GetRecords(\"%1\")").arg(providerName);
    request.maxReplySize = m_maxReplySize;
    request.cancel = m_cancel;
    SoapReplyReader reader(sink);
    SoapTransfer::run(request, reader);
    // Checked after the transfer returns: a reply with no return element in its response, or whose
    // content the decoder rejected, is an error.
    if (!reader.hasResult())
        throw Exception(tr("The reply of %1 to AS_GetRecords(\"%2\") carries no data packet").arg(m_url, providerName));
    if (!reader.resultIsBase64())
        throw Exception(tr("The data packet of \"%1\" from %2 is not valid Base64").arg(providerName, m_url));
}

QByteArray TSoapConnection::getRecords(const QString &providerName, const Params &params)
{
    // QByteArray("") is empty but not null, so a call that succeeds with no packet bytes still
    // returns a non-null array.
    QByteArray packet("");
    getRecordsInto(providerName, params, [&](const QByteArray &bytes) { packet += bytes; });
    return packet;
}

TDataPacket TSoapConnection::fetchPacket(const QString &providerName, const Params &params)
{
    TDataPacketReader reader;
    getRecordsInto(providerName, params, [&](const QByteArray &bytes) { reader.addData(bytes); });
    return reader.finish();
}
