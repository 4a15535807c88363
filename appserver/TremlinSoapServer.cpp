/*
 * Serves the Tremlin SOAP services on KDSoapServer with a ConnectionGate in front. The overridden
 * incomingConnection hands every new socket to the gate, and the gate passes the sockets it admits
 * back to the library's own incomingConnection through the callback built in the constructor. Each
 * connection gets a TremlinServerObject from createServerObject. requestContext and
 * connectionCount ask the gate about its clients. The SignInGuard checks passwords against the
 * database, catalogueReply caches one prebuilt reply, useTls gives the TLS setup to the gate, and
 * logRequest writes the gate's log lines to stderr.
 */
#include "TremlinSoapServer.h"

#include "app/Exception.h"
#include "ConnectionGate.h"
#include "LogText.h"
#include "RequestContext.h"
#include "SignInGuard.h"
#include "ServerDatabase.h"
#include "soap/SoapConnection.h"
#include "soap/TlsTrust.h"
#include "TremlinServerObject.h"

#include <QDateTime>
#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <cstdio>

TremlinSoapServer::TremlinSoapServer(ServerDatabase *db, UploadStore *uploads, const Paths &paths,
                                     const ServerLimits &limits, QObject *parent)
    : KDSoapServer(parent)
    , m_db(db)
    , m_uploads(uploads)
    , m_paths(paths)
    , m_gate(new ConnectionGate(
          limits, [this](qintptr descriptor) { KDSoapServer::incomingConnection(descriptor); }, this))
    , m_signIn(new SignInGuard(
          [db](const QString &user, const QString &password) { return db->checkPassword(user, password); }))
{
    setPath(m_paths.dataAccess);
    // Encoded use puts xsi:type attributes on the values, which the hand-built catalogue reply
    // below also writes.
    setUse(KDSoapMessage::EncodedUse);
    connect(m_gate, &ConnectionGate::logLine, this, &TremlinSoapServer::logRequest);
}

TremlinSoapServer::~TremlinSoapServer()
{
    delete m_gate;
    delete m_signIn;
}

void TremlinSoapServer::incomingConnection(qintptr socketDescriptor)
{
    m_gate->accept(socketDescriptor);
}

RequestContext TremlinSoapServer::requestContext(qintptr descriptor) const
{
    return m_gate->contextOf(descriptor);
}

int TremlinSoapServer::connectionCount() const
{
    return m_gate->connectionCount();
}

QObject *TremlinSoapServer::createServerObject()
{
    return new TremlinServerObject(this);
}

const QByteArray &TremlinSoapServer::catalogueReply()
{
    // An empty array means the reply is not built yet. The database is asked for the packet only
    // on the first call, so the same bytes are returned for the server's whole life.
    if (m_catalogueReply.isEmpty()) {
        m_catalogueReply = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                                             " xmlns:soap-enc=\"http://schemas.xmlsoap.org/soap/encoding/\""
                                             " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                                             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
                                             "<n1:AS_GetRecordsResponse xmlns:n1=\"");
        m_catalogueReply += TSoapConnection::Namespace;
        m_catalogueReply += "\"><return xsi:type=\"xsd:base64Binary\">";
        m_catalogueReply += m_db->cataloguePacket().toBase64(); // Base64 needs no escaping
        m_catalogueReply += "</return><RecsOut xsi:type=\"xsd:int\">-1</RecsOut>"
                            "<Params xsi:type=\"xsd:string\"/><OwnerData xsi:type=\"xsd:string\"/>"
                            "</n1:AS_GetRecordsResponse></soap:Body></soap:Envelope>\n";
    }
    return m_catalogueReply;
}

void TremlinSoapServer::useTls(const QString &certificateFile, const QString &keyFile)
{
    const QList<QSslCertificate> chain = TlsTrust::readCertificates(certificateFile);
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(tr("The private key %1 cannot be read: %2").arg(keyFile, file.errorString()));
    // At most 1 MiB (1024 × 1024 bytes) of the key file is read.
    const QByteArray pem = file.read(qint64(1024) * 1024);
    // QSslKey needs the algorithm up front, so RSA is tried and then EC. No passphrase is given,
    // so an encrypted key stays null after both tries and is refused.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        throw Exception(tr("The private key %1 is not an unencrypted RSA or EC key in PEM form").arg(keyFile));

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    configuration.setProtocol(QSsl::SecureProtocols);
    // The gate speaks TLS with the clients; the library gets plain requests.
    m_gate->setTls(configuration);
}

QString TremlinSoapServer::baseUrl() const
{
    // serverPort() is the port actually bound, so after listening on port 0 the URL shows the port
    // the system chose.
    const char *scheme = m_gate->usesTls() ? "https" : "http";
    return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme), m_publicHost).arg(serverPort());
}

void TremlinSoapServer::logRequest(const QString &line)
{
    // Each line is an ISO timestamp with milliseconds, a space, the escaped text and a newline.
    // The flush writes it out at once even when stderr is redirected.
    const QByteArray text = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' '
                            + LogText::escaped(line).toUtf8() + '\n';
    fputs(text.constData(), stderr);
    fflush(stderr);
}
