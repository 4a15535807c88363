#pragma once

#include "ServerLimits.h"

#include <KDSoapServer/KDSoapServer.h>

#include <QByteArray>
#include <QString>

class ConnectionGate;
struct RequestContext;
class ServerDatabase;
class SignInGuard;
class UploadStore;

// The reference application server: the data-access service (AS_GetRecords
// on the providers "prvMdChientSel" and "prvSignIn"), the invokable
// interface ITremlinSvr (UpFile, DeleteFile) and its WSDL. Answers on the
// thread that owns it; one log line per request on stderr. Clients reach
// the SOAP library only through a ConnectionGate, which holds them to the
// limits.
class TremlinSoapServer : public KDSoapServer
{
    Q_OBJECT
public:
    struct Paths
    {
        QString dataAccess = QStringLiteral("/tremlinSvr.dll/soap/ISoapDM");
        QString wsdl = QStringLiteral("/tremlinsvr.dll/wsdl/ITremlinSvr");
        QString invokable = QStringLiteral("/tremlinsvr.dll/soap/ITremlinSvr");
    };

    TremlinSoapServer(ServerDatabase *db, UploadStore *uploads, const Paths &paths, const ServerLimits &limits,
                      QObject *parent = nullptr);
    ~TremlinSoapServer() override;

    QObject *createServerObject() override;

    const Paths &paths() const { return m_paths; }
    ServerDatabase *database() const { return m_db; }
    UploadStore *uploads() const { return m_uploads; }
    SignInGuard *signInGuard() const { return m_signIn; }
    // The whole SOAP reply to AS_GetRecords("prvMdChientSel"), built on the
    // first request and kept: the catalogue only changes by recreating the
    // database, and writing megabytes of Base64 through the message writer
    // on every request would cost more than the fetch itself.
    const QByteArray &catalogueReply();
    // Serves HTTPS with the PEM certificate (chain) and private key, RSA or
    // EC, unencrypted. Throws Exception naming the file and the cause.
    void useTls(const QString &certificateFile, const QString &keyFile);
    // Base address as clients reach it, e.g. "http://127.0.0.1:8181" or
    // "https://127.0.0.1:8181".
    QString baseUrl() const;
    void setPublicHost(const QString &host) { m_publicHost = host; }

    // Control characters in the line are escaped: no value can forge a line.
    void logRequest(const QString &line);
    // The client's address and credentials of the request being answered
    // on this socket descriptor (the library's side).
    RequestContext requestContext(qintptr descriptor) const;
    int connectionCount() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    ServerDatabase *m_db;
    UploadStore *m_uploads;
    Paths m_paths;
    QByteArray m_catalogueReply;
    QString m_publicHost = QStringLiteral("127.0.0.1");
    ConnectionGate *m_gate;
    SignInGuard *m_signIn;
};
