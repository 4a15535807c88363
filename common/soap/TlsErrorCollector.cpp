/*
 * Gathers the certificate errors of a TLS handshake from either transport and turns them, together
 * with the transport's error code, into a readable `Exception`. Call `prepare()` before sending,
 * connect the reply with `watch()` or the handler through `prepare()`, and call `raiseIfFailed()`
 * after the reply has ended. The mutex lets errors be recorded on the library's own thread while
 * another thread reads them.
 */
#include "soap/TlsErrorCollector.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "soap/SoapFault.h"
#include "soap/TlsTrust.h"

#include <KDSoapClient/KDSoapClientInterface.h>
#include <KDSoapClient/KDSoapMessage.h>
#include <KDSoapClient/KDSoapSslHandler.h>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

TlsErrorCollector::TlsErrorCollector(const QString &caFile, QObject *parent)
    : QObject(parent)
    , m_caFile(caFile)
{
}

bool TlsErrorCollector::isSecure(const QString &address)
{
    return QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

void TlsErrorCollector::prepare(KDSoapClientInterface &client, const QString &address)
{
    if (!isSecure(address))
        return;
    // `clientConfiguration()` throws for an unusable CA file, so this fails before anything is
    // sent.
    client.setSslConfiguration(TlsTrust::clientConfiguration(m_caFile));
    // Direct: the library's blocking call() reports from its own thread
    // while this one waits.
    connect(client.sslHandler(), &KDSoapSslHandler::sslErrors, this, &TlsErrorCollector::recordFromHandler,
            Qt::DirectConnection);
}

void TlsErrorCollector::prepare(QNetworkRequest &request)
{
    if (isSecure(request.url().toString()))
        request.setSslConfiguration(TlsTrust::clientConfiguration(m_caFile));
}

void TlsErrorCollector::watch(QNetworkReply *reply)
{
    connect(reply, &QNetworkReply::sslErrors, this, &TlsErrorCollector::record);
}

void TlsErrorCollector::record(const QList<QSslError> &errors)
{
    QMutexLocker lock(&m_lock);
    // Errors are appended, so those of several signals or retries are all reported.
    m_errors += errors;
}

bool TlsErrorCollector::refused() const
{
    QMutexLocker lock(&m_lock);
    return !m_errors.isEmpty();
}

void TlsErrorCollector::recordFromHandler(KDSoapSslHandler *, const QList<QSslError> &errors)
{
    record(errors);
}

void TlsErrorCollector::raiseIfFailed(const QString &address, int networkError, const QString &cause) const
{
    QList<QSslError> errors;
    {
        QMutexLocker lock(&m_lock);
        // The list is copied under the lock and the message is built outside it.
        errors = m_errors;
    }
    // Recorded certificate errors win over any network code. The peer is passed as null, so
    // `describeFailure()` takes the certificate from the errors themselves.
    if (!errors.isEmpty())
        throw Exception(ErrorText::withCause(
            tr("The application server at %1 could not prove its identity, so nothing was sent to it. "
               "If this is the right server, ask its administrator for its certificate (or its issuer's) and "
               "name that PEM file as \"CAFile\" in the [Server] section of Config.ini.")
                .arg(address),
            TlsTrust::describeFailure(errors, QSslCertificate())));
    // A TLS server hangs up on a request in clear.
    if (networkError == QNetworkReply::RemoteHostClosedError && !isSecure(address))
        throw Exception(ErrorText::withCause(
            tr("The application server at %1 closed the connection without an answer. If it serves HTTPS, "
               "the address in Config.ini must begin with https://.")
                .arg(address),
            cause));
    // A handshake that failed without certificate errors: typically no TLS server at that address.
    // If none of the three cases applies, the method returns without throwing.
    if (networkError == QNetworkReply::SslHandshakeFailedError)
        throw Exception(ErrorText::withCause(
            tr("No secure connection to the application server at %1 could be set up. Check that the server "
               "serves HTTPS at this address, or ask its administrator.")
                .arg(address),
            cause));
}

void TlsErrorCollector::raiseIfFailed(const QString &address, const KDSoapMessage &reply) const
{
    // Faults of the server itself are not transport failures. For them only the recorded
    // certificate errors are checked.
    if (!reply.isFault() || !SoapFault::isTransportFault(reply)) {
        raiseIfFailed(address, QNetworkReply::NoError, QString());
        return;
    }
    const QString text = SoapFault::faultString(reply);
    // A body that the library tried to parse: the server did answer.
    const bool answered = text.startsWith(QLatin1String("XML error"));
    // A fault code that is not a number gives 0, which is `QNetworkReply::NoError`.
    const int code = reply.childValues().child(QStringLiteral("faultcode")).value().toInt();
    raiseIfFailed(address, answered ? int(QNetworkReply::NoError) : code, text);
}
