#include "soap/HTTPRIO.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "soap/SoapCallWait.h"
#include "soap/SoapFault.h"
#include "soap/TlsErrorCollector.h"

#include <KDSoapClient/KDSoapClientInterface.h>
#include <KDSoapClient/KDSoapMessage.h>
#include <KDSoapClient/KDSoapPendingCallWatcher.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>

constexpr const char THTTPRIO::InterfaceId[];
constexpr const char THTTPRIO::Namespace[];
constexpr const char THTTPRIO::SoapActionPattern[];
constexpr const char THTTPRIO::WsdlEncoding[];
constexpr qint64 THTTPRIO::MaxWsdlBytes;

THTTPRIO::THTTPRIO(QObject *parent)
    : QObject(parent)
{
}

THTTPRIO::~THTTPRIO() = default;

void THTTPRIO::setWSDLLocation(const QString &location)
{
    if (location != m_wsdlLocation)
        m_url.clear(); // the endpoint comes from the new WSDL
    m_wsdlLocation = location;
}

QString THTTPRIO::soapAction(const QString &operation)
{
    return QString::fromLatin1(SoapActionPattern).replace(QLatin1String("%operationName%"), operation);
}

void THTTPRIO::giveUpUnless(SoapCallWait::Outcome outcome, const QString &address, const QString &call) const
{
    if (outcome == SoapCallWait::Outcome::PastDeadline)
        SoapFault::raiseTooSlow(address, call, m_deadlineMs);
    if (outcome == SoapCallWait::Outcome::Cancelled)
        throw Exception(tr("%1 at %2 was given up (Esc).").arg(call, address));
}

QString THTTPRIO::readEndpointFromWsdl()
{
    if (m_wsdlLocation.isEmpty())
        throw Exception(tr("The SOAP invoker has neither a WSDL location nor an address"));
    TlsErrorCollector tls(m_caFile);
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(m_wsdlLocation)};
    request.setTransferTimeout(m_timeoutMs);
    tls.prepare(request);
    QNetworkReply *reply = manager.get(request);
    tls.watch(reply);
    bool tooLarge = false;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
        if (received > MaxWsdlBytes || total > MaxWsdlBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    SoapCallWait wait(m_deadlineMs);
    connect(reply, &QNetworkReply::finished, &wait, &SoapCallWait::finish);
    const SoapCallWait::Outcome outcome = wait.wait([reply] { return reply->isFinished(); });
    reply->deleteLater();
    if (outcome != SoapCallWait::Outcome::Finished)
        reply->abort();
    giveUpUnless(outcome, m_wsdlLocation, tr("the request for its WSDL"));
    tls.raiseIfFailed(m_wsdlLocation, reply->error(), reply->errorString());
    if (tooLarge)
        throw Exception(tr("The WSDL at %1 is larger than %2 MB; check the \"wsdl\" address in Config.ini.")
                            .arg(m_wsdlLocation)
                            .arg(MaxWsdlBytes / 1024 / 1024));
    if (reply->error() != QNetworkReply::NoError)
        throw Exception(ErrorText::withCause(
            tr("Cannot read the WSDL at %1. Check the server address in Config.ini.").arg(m_wsdlLocation),
            reply->errorString()));

    QXmlStreamReader xml(reply->readAll());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("address")) {
            QString location = xml.attributes().value(QLatin1String("location")).toString();
            if (location.isEmpty())
                continue;
            // A WSDL fetched over TLS must not send the calls out in clear.
            if (TlsErrorCollector::isSecure(m_wsdlLocation) && !TlsErrorCollector::isSecure(location))
                throw Exception(tr("The WSDL at %1 names the unencrypted address %2; the invoker will not "
                                   "send data there. The server's administrator must give an https address.")
                                    .arg(m_wsdlLocation, location));
            return location;
        }
    }
    if (xml.hasError())
        throw Exception(
            ErrorText::withCause(tr("The WSDL at %1 is not well-formed.").arg(m_wsdlLocation), xml.errorString()));
    throw Exception(tr("The WSDL at %1 names no service address").arg(m_wsdlLocation));
}

QString THTTPRIO::endpoint()
{
    if (m_url.isEmpty())
        m_url = readEndpointFromWsdl();
    return m_url;
}

KDSoapMessage THTTPRIO::invoke(const QString &operation, const KDSoapMessage &arguments)
{
    const QString address = endpoint();
    KDSoapClientInterface client(address, QString::fromLatin1(Namespace));
    client.setSoapVersion(KDSoapClientInterface::SOAP1_1);
    client.setStyle(KDSoapClientInterface::RPCStyle);
    client.setTimeout(m_timeoutMs);
    TlsErrorCollector tls(m_caFile);
    tls.prepare(client, address);
    if (!m_user.isEmpty()) {
        // Sent with the request itself, not after a challenge: one round
        // trip, and an upload is not sent twice.
        const QByteArray pair = m_user.toUtf8() + ':' + m_password.toUtf8();
        client.setRawHTTPHeaders({{QByteArrayLiteral("Authorization"), "Basic " + pair.toBase64()}});
    }

    KDSoapMessage request = arguments;
    request.setUse(KDSoapMessage::EncodedUse);
    KDSoapPendingCall call = client.asyncCall(operation, request, soapAction(operation));
    KDSoapPendingCallWatcher watcher(call);
    SoapCallWait wait(m_deadlineMs);
    connect(&watcher, &KDSoapPendingCallWatcher::finished, &wait, &SoapCallWait::finish);
    emit postingData(0, -1);
    // Leaving early destroys the client, which aborts the request.
    giveUpUnless(wait.wait([&call] { return call.isFinished(); }), address, operation);

    KDSoapMessage reply = call.returnMessage();
    tls.raiseIfFailed(address, reply);
    SoapFault::raiseIfFault(reply, address);
    return reply;
}

namespace {
QString xsdNamespace()
{
    return QStringLiteral("http://www.w3.org/2001/XMLSchema");
}

QVariant replyValue(const KDSoapMessage &reply, const QString &name)
{
    const KDSoapValueList &children = reply.childValues();
    for (const KDSoapValue &v : children) {
        if (v.name() == name)
            return v.value();
    }
    return QVariant();
}

bool booleanResult(const KDSoapMessage &reply, const QString &operation)
{
    const QVariant result = replyValue(reply, QStringLiteral("return"));
    if (!result.isValid())
        throw Exception(QCoreApplication::translate("THTTPRIO", "The reply to %1 carries no result").arg(operation));
    const QString text = result.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}
} // namespace

bool THTTPRIO::UpFile(const QString &aFileBase64, const QString &saveDir, QString &aFileName)
{
    KDSoapMessage args;
    args.addArgument(QStringLiteral("AFileBase64"), aFileBase64, xsdNamespace(), QStringLiteral("string"));
    args.addArgument(QStringLiteral("SaveDir"), saveDir, xsdNamespace(), QStringLiteral("string"));
    args.addArgument(QStringLiteral("AfileName"), aFileName, xsdNamespace(), QStringLiteral("string"));
    const KDSoapMessage reply = invoke(QStringLiteral("UpFile"), args);
    const bool ok = booleanResult(reply, QStringLiteral("UpFile"));
    const QVariant name = replyValue(reply, QStringLiteral("AfileName"));
    if (name.isValid())
        aFileName = name.toString();
    return ok;
}

bool THTTPRIO::DeleteFile(const QString &aFileName)
{
    KDSoapMessage args;
    args.addArgument(QStringLiteral("AFileName"), aFileName, xsdNamespace(), QStringLiteral("string"));
    return booleanResult(invoke(QStringLiteral("DeleteFile"), args), QStringLiteral("DeleteFile"));
}
