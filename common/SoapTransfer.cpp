/*
 * Posts a SOAP envelope on a thread of its own and streams the reply into a SoapReplyReader, then
 * turns what happened into one Exception or none. The worker owns the network manager, reply and
 * event loop, and records what it finds in an Outcome that the caller reads only after wait
 * returns. run checks in a fixed order, so a size limit, certificate problem, timeout or transport
 * error hides whatever the reader would say about a partial reply.
 */
#include "SoapTransfer.h"

#include "ErrorText.h"
#include "Exception.h"
#include "SoapReplyReader.h"
#include "TlsTrust.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// What the transfer thread found, read by the caller once it has ended.
struct Outcome
{
    QString failure;         // set: raise it as it is
    QList<QSslError> sslErrors;
    QSslCertificate peer;
    bool timedOut = false, tooLarge = false, gotStatus = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    int status = 0;
    QString reason;
};

// Reads are taken in 256 KiB pieces, and the reply's buffer holds four of them (1 MiB) before the
// network side stops reading.
constexpr qint64 ChunkSize = 256 * 1024;

void transfer(const SoapTransfer::Request &r, SoapReplyReader &reader, Outcome &out)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(r.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", r.soapAction);
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        request.setSslConfiguration(TlsTrust::clientConfiguration(r.caFile));
    QNetworkReply *reply = manager.post(request, r.envelope);
    reply->setReadBufferSize(4 * ChunkSize);
    QEventLoop loop;
    // Single-shot inactivity timer: every readyRead and upload progress restarts it, so timeoutMs
    // bounds the silence between data, not the whole transfer.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(r.timeoutMs);
    qint64 received = 0;

    auto stop = [&] {
        reply->abort();
        loop.quit();
    };
    auto read = [&] {
        silence.start();
        try {
            while (reply->bytesAvailable() > 0 && out.failure.isEmpty() && !out.tooLarge) {
                const QByteArray chunk = reply->read(ChunkSize);
                received += chunk.size();
                // The limit is checked before the chunk reaches the reader, so the reader never
                // gets the chunk that crosses maxReplySize.
                if (received > r.maxReplySize) {
                    out.tooLarge = true;
                    break;
                }
                reader.addData(chunk);
            }
        } catch (const std::exception &e) {
            out.failure = Exception::messageOf(e);
        }
        if (!out.failure.isEmpty() || out.tooLarge)
            stop();
    };
    // A declared Content-Length above the limit stops the transfer before any body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > r.maxReplySize) {
            out.tooLarge = true;
            stop();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, read);
    QObject::connect(reply, &QNetworkReply::uploadProgress, [&] { silence.start(); });
    QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError> &errors) {
        out.sslErrors = errors;
        out.peer = reply->sslConfiguration().peerCertificate();
    });
    QObject::connect(&silence, &QTimer::timeout, [&] {
        out.timedOut = true;
        stop();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start();
    if (!reply->isFinished())
        loop.exec();
    // Reads data that came with finished, after the last readyRead, unless the transfer was
    // already stopped.
    if (out.failure.isEmpty() && !out.tooLarge && !out.timedOut)
        read(); // what came with the end

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.gotStatus = status.isValid();
    out.status = status.toInt();
    out.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    out.error = reply->error();
    out.errorString = reply->errorString();
    delete reply;
}

} // namespace

void SoapTransfer::run(const Request &request, SoapReplyReader &reader)
{
    Outcome out;
    QString setupFailure;
    // The caller blocks until the worker ends; an exception outside the read loop, such as one
    // from request setup, is carried out as setupFailure.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            transfer(request, reader, out);
        } catch (const std::exception &e) {
            setupFailure = Exception::messageOf(e);
        }
    }));
    thread->start();
    thread->wait();
    if (!setupFailure.isEmpty())
        throw Exception(setupFailure);
    if (!out.failure.isEmpty())
        throw Exception(out.failure);

    const QString &address = request.url;
    // Example: a maxReplySize of 64 MiB prints as 64 MB, the integer division rounding down.
    if (out.tooLarge)
        throw Exception(tr("The reply of the application server at %1 is larger than the limit of %2 MB. "
                           "Raise \"MaxReplyMB\" in section \"Server\" of Config.ini if such replies are expected.")
                            .arg(address)
                            .arg(request.maxReplySize / (1024 * 1024)));
    // A handshake failure with no listed certificate errors uses the transport's own text as the
    // cause.
    if (!out.sslErrors.isEmpty() || out.error == QNetworkReply::SslHandshakeFailedError)
        throw Exception(ErrorText::withCause(
            tr("The application server at %1 cannot be reached securely: the connection was refused because the "
               "server's certificate is not trusted. Ask the administrator for the right certificate file.")
                .arg(address),
            out.sslErrors.isEmpty() ? out.errorString : TlsTrust::describeFailure(out.sslErrors, out.peer)));
    // Example: a timeoutMs of 60000 prints as 60 s, and 1500 as 1.5 s.
    if (out.timedOut)
        throw Exception(tr("The application server at %1 cannot be reached: no answer within %2 s")
                            .arg(address)
                            .arg(request.timeoutMs / 1000.0));
    // Refused, reset, closed before the whole reply came: the network's fault.
    const bool transport = out.error > QNetworkReply::NoError && out.error < QNetworkReply::ProxyConnectionRefusedError;
    if (!out.gotStatus || transport)
        throw Exception(tr("The application server at %1 cannot be reached: %2").arg(address, out.errorString));

    // Only now is the body judged, and a SOAP fault comes before the HTTP status. A 500 with a
    // fault shows the fault string, or its code when the string is blank.
    reader.finish();
    if (reader.isFault())
        throw Exception(reader.faultString().trimmed().isEmpty()
                            ? tr("The application server at %1 answered with a fault (%2) without a message")
                                  .arg(address, reader.faultCode().trimmed())
                            : reader.faultString().trimmed());
    if (!reader.isSoap()) {
        // A non-SOAP error reply with an empty body reports its reason phrase, or the bare number
        // such as 503 when none came.
        if (out.status >= 400 && reader.isEmptyReply())
            throw Exception(tr("The application server at %1 answered with an error: %2")
                                .arg(address, out.reason.isEmpty() ? QString::number(out.status) : out.reason));
        throw Exception(tr("The reply of the application server at %1 is not a SOAP message: %2")
                            .arg(address, reader.notSoapReason()));
    }
    if (out.status >= 400)
        throw Exception(tr("The application server at %1 answered with an error: %2")
                            .arg(address, out.reason.isEmpty() ? QString::number(out.status) : out.reason));
}
