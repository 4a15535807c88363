#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

class KDSoapClientInterface;
class KDSoapMessage;
class KDSoapSslHandler;
class QNetworkReply;
class QNetworkRequest;

// The TLS side of one request to the application server. For an "https://"
// address it sets the trust of TlsTrust (system store plus the optional PEM
// file) on the request and records the certificate errors of the handshake,
// so that a refused server can be reported with its certificate: the
// transport's own text only says that the handshake failed. Errors are never
// ignored. Plain "http://" addresses are left alone.
class TlsErrorCollector : public QObject
{
    Q_OBJECT
public:
    explicit TlsErrorCollector(const QString &caFile, QObject *parent = nullptr);

    static bool isSecure(const QString &address);

    // Call before the request is sent. Throws Exception when the PEM file
    // cannot be used.
    void prepare(KDSoapClientInterface &client, const QString &address);
    void prepare(QNetworkRequest &request);
    void watch(QNetworkReply *reply);

    bool refused() const;
    // Throws Exception when the handshake failed: refused over the
    // certificate (what failed, what to do, the certificate), or failed
    // otherwise (no TLS server there); also when a plain request was hung
    // up on, as a TLS server does. networkError is the request's
    // QNetworkReply::NetworkError, cause its text.
    void raiseIfFailed(const QString &address, int networkError, const QString &cause) const;
    // The same for a reply of the SOAP library, whose transport errors are
    // faults with the error's number as fault code.
    void raiseIfFailed(const QString &address, const KDSoapMessage &reply) const;

private slots:
    void record(const QList<QSslError> &errors);
    void recordFromHandler(KDSoapSslHandler *handler, const QList<QSslError> &errors);

private:
    QString m_caFile;
    // The SOAP library's blocking call runs the request on a thread of its own.
    mutable QMutex m_lock;
    QList<QSslError> m_errors;
};
