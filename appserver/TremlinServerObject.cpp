/*
 * Answers the server's SOAP calls. processRequestWithPath picks the service by the request path,
 * compared without regard to case, and dispatches on the operation name. It turns any exception
 * into a Server fault and logs one line per request with the peer, operation, detail, outcome and
 * time taken. The data-access service answers the catalogue with a prepared reply and handles
 * sign-ins through the guard and the database. The invokable service first checks the HTTP Basic
 * credentials of the request context, then stores or removes uploads. A GET receives the WSDL or
 * nothing.
 */
#include "TremlinServerObject.h"

#include "app/Exception.h"
#include "soap/HTTPRIO.h"
#include "RequestContext.h"
#include "ServerDatabase.h"
#include "SignInGuard.h"
#include "soap/SoapConnection.h"
#include "TremlinSoapServer.h"
#include "UploadStore.h"
#include "WsdlDocument.h"

#include <KDSoapClient/KDSoapValue.h>

#include <QAbstractSocket>
#include <QBuffer>
#include <QElapsedTimer>

namespace {

const QString Xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// Finds a direct child of the request by name, without regard to case, and returns the first match
// or null. The pointer refers into the request and lives only as long as the request does.
const KDSoapValue *argument(const KDSoapMessage &request, const char *name)
{
    const KDSoapValueList &children = request.childValues();
    for (const KDSoapValue &v : children) {
        if (v.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

// Throws when the argument is absent. An argument that is present but empty yields an empty
// string.
QString textArgument(const KDSoapMessage &request, const char *name)
{
    const KDSoapValue *v = argument(request, name);
    if (!v)
        throw Exception(QStringLiteral("The request lacks the argument %1").arg(QLatin1String(name)));
    return v->value().toString();
}

// Looks for name among the children of the Params argument. A missing Params and a missing entry
// both throw the same message.
QString paramValue(const KDSoapMessage &request, const char *name)
{
    const KDSoapValue *params = argument(request, "Params");
    if (params) {
        const KDSoapValueList &children = params->childValues();
        for (const KDSoapValue &p : children) {
            if (p.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return p.value().toString();
        }
    }
    throw Exception(QStringLiteral("The request lacks the parameter %1").arg(QLatin1String(name)));
}

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TremlinServerObject::TremlinServerObject(TremlinSoapServer *server)
    : m_server(server)
{
}

void TremlinServerObject::processRequest(const KDSoapMessage &request, KDSoapMessage &response,
                                         const QByteArray &soapAction)
{
    // The path is the server's path for the request being answered.
    processRequestWithPath(request, response, soapAction, m_server->path());
}

void TremlinServerObject::processRequestWithPath(const KDSoapMessage &request, KDSoapMessage &response,
                                                 const QByteArray &soapAction, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QString method = request.name();
    QString detail, outcome = QStringLiteral("ok");
    try {
        // The response namespace is set before dispatch, so it is already in place when an
        // operation throws.
        if (samePath(path, m_server->paths().dataAccess)) {
            setResponseNamespace(QString::fromLatin1(TSoapConnection::Namespace));
            if (method == QLatin1String("AS_GetRecords"))
                detail = getRecords(request, response);
            else
                throw Exception(QStringLiteral("The data-access service has no operation \"%1\"").arg(method));
        } else if (samePath(path, m_server->paths().invokable)) {
            setResponseNamespace(QString::fromLatin1(THTTPRIO::Namespace));
            // Credentials are checked before the operation name, so an unknown operation sent
            // without valid credentials is refused for its credentials.
            detail = QStringLiteral(" [%1]").arg(requireUser());
            if (method == QLatin1String("UpFile"))
                detail += upFile(request, response);
            else if (method == QLatin1String("DeleteFile"))
                detail += deleteFile(request, response);
            else
                throw Exception(QStringLiteral("ITremlinSvr has no operation \"%1\"").arg(method));
        } else {
            throw Exception(QStringLiteral("No SOAP service at %1").arg(path));
        }
    } catch (const std::exception &e) {
        const QString message = Exception::messageOf(e);
        setFault(QStringLiteral("Server"), message);
        outcome = QStringLiteral("fault: ") + message;
    }
    Q_UNUSED(soapAction);
    // With no socket the peer is null and is logged as "-".
    const QHostAddress peer = context().peer;
    m_server->logRequest(QStringLiteral("%1 POST %2 %3%4 %5 (%6 ms)")
                             .arg(peer.isNull() ? QStringLiteral("-") : peer.toString(), path,
                                  method.isEmpty() ? QStringLiteral("(no operation)") : method, detail, outcome)
                             .arg(timer.elapsed()));
}

QString TremlinServerObject::getRecords(const KDSoapMessage &request, KDSoapMessage &response)
{
    const QString provider = textArgument(request, "ProviderName");
    QString base64;
    int records = 0;
    // Provider names match without regard to case.
    if (provider.compare(QLatin1String("prvMdChientSel"), Qt::CaseInsensitive) == 0) {
        const QByteArray &reply = m_server->catalogueReply();
        prepareDelayedResponse(); // answered here, with the prepared reply
        writeXML(reply);
        // Returns early: the catalogue answer bypasses the AS_GetRecordsResponse built below.
        return QStringLiteral("(%1) %2 bytes").arg(provider).arg(reply.size());
    } else if (provider.compare(QLatin1String("prvSignIn"), Qt::CaseInsensitive) == 0) {
        const QString user = paramValue(request, "UserName");
        const QHostAddress peer = context().peer;
        try {
            // A refused sign-in is logged with the peer and the name, never the password, then
            // rethrown so it becomes a fault.
            m_server->signInGuard()->check(user, paramValue(request, "Password"), peer);
        } catch (const std::exception &) {
            m_server->logRequest(QStringLiteral("%1 sign-in of \"%2\" refused").arg(peer.toString(), user));
            throw;
        }
        // The packet is read only after the guard has accepted the password.
        base64 = QString::fromLatin1(m_server->database()->signInPacket(user).toBase64());
        records = 1;
    } else {
        throw Exception(QStringLiteral("Provider \"%1\" not found").arg(provider));
    }
    // The packet is sent as base64Binary with a record count of one; Params and OwnerData are sent
    // empty. The logged size is the base64 length, so a 300-byte packet logs 400 bytes.
    response = KDSoapValue(QStringLiteral("AS_GetRecordsResponse"), QVariant());
    response.addArgument(QStringLiteral("return"), base64, Xsd, QStringLiteral("base64Binary"));
    response.addArgument(QStringLiteral("RecsOut"), records, Xsd, QStringLiteral("int"));
    response.addArgument(QStringLiteral("Params"), QString(), Xsd, QStringLiteral("string"));
    response.addArgument(QStringLiteral("OwnerData"), QString(), Xsd, QStringLiteral("string"));
    return QStringLiteral("(%1) %2 bytes").arg(provider).arg(base64.size());
}

RequestContext TremlinServerObject::context() const
{
    const QAbstractSocket *socket = serverSocket();
    // The context is looked up by the socket descriptor. Without a socket, a default context is
    // used: no credentials and a null peer.
    return socket ? m_server->requestContext(socket->socketDescriptor()) : RequestContext();
}

QString TremlinServerObject::requireUser()
{
    const RequestContext context = this->context();
    // A request with no Basic credentials is refused before the guard, so it adds no failure to
    // any record.
    if (!context.hasCredentials)
        throw Exception(QStringLiteral("ITremlinSvr is for signed-in users: the request carries no user name and "
                                       "password (HTTP Basic authentication)"));
    try {
        m_server->signInGuard()->check(context.user, context.password, context.peer);
    } catch (const std::exception &) {
        m_server->logRequest(
            QStringLiteral("%1 ITremlinSvr credentials of \"%2\" refused").arg(context.peer.toString(), context.user));
        throw;
    }
    // The name as the client sent it, used for the log detail.
    return context.user;
}

QString TremlinServerObject::upFile(const KDSoapMessage &request, KDSoapMessage &response)
{
    const QString dir = textArgument(request, "SaveDir");
    // The name returned by store, not the one the client sent, is what the response and the log
    // carry.
    const QString name = m_server->uploads()->store(textArgument(request, "AFileBase64"), dir,
                                                    textArgument(request, "AfileName"));
    response = KDSoapValue(QStringLiteral("UpFileResponse"), QVariant());
    response.addArgument(QStringLiteral("AfileName"), name, Xsd, QStringLiteral("string"));
    response.addArgument(QStringLiteral("return"), true, Xsd, QStringLiteral("boolean"));
    return QStringLiteral("(%1/%2)").arg(dir, name);
}

QString TremlinServerObject::deleteFile(const KDSoapMessage &request, KDSoapMessage &response)
{
    const QString name = textArgument(request, "AFileName");
    // A missing file is not a fault: the response carries false, and the log says not found.
    const bool removed = m_server->uploads()->remove(name);
    response = KDSoapValue(QStringLiteral("DeleteFileResponse"), QVariant());
    response.addArgument(QStringLiteral("return"), removed, Xsd, QStringLiteral("boolean"));
    return QStringLiteral("(%1) %2").arg(name, removed ? QStringLiteral("deleted") : QStringLiteral("not found"));
}

QIODevice *TremlinServerObject::processFileRequest(const QString &path, QByteArray &contentType)
{
    // Any other path, compared without regard to case, gets null and is logged as not found.
    if (!samePath(path, m_server->paths().wsdl)) {
        m_server->logRequest(QStringLiteral("GET %1 not found").arg(path));
        return nullptr;
    }
    auto *buffer = new QBuffer;
    // The document is built for each request, with the invokable service's full URL under the
    // server's base URL written into it.
    buffer->setData(WsdlDocument::itremlinSvr(m_server->baseUrl() + m_server->paths().invokable));
    buffer->open(QIODevice::ReadOnly);
    contentType = "text/xml; charset=utf-8";
    m_server->logRequest(QStringLiteral("GET %1 WSDL").arg(path));
    return buffer;
}
