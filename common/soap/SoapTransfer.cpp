/*
 * Runs one SOAP POST on a thread of its own and turns what happened into an exception on the
 * caller's thread. `transfer()` runs on that thread with its own network manager and event loop.
 * It feeds the reply to the `SoapReplyReader` in chunks and stops on silence, deadline, cancel,
 * size or a sink exception, recording why in an `Outcome`. `run()` waits for the thread, then
 * checks that record in a fixed order. Failures are checked first, then the transport, then the
 * SOAP fault, the SOAP form and the HTTP status, so that the most specific failure is the one
 * raised.
 */
#include "soap/SoapTransfer.h"

#include "app/Exception.h"
#include "soap/SoapFault.h"
#include "soap/SoapReplyReader.h"
#include "soap/TlsErrorCollector.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// What the transfer thread found, read by the caller once it has ended.
struct Outcome
{
    // Holds a sink exception's message or a TLS failure's text; `run()` raises it before any other
    // failure except a cancel.
    QString failure; // set: raise it as it is
    bool timedOut = false, pastDeadline = false, tooLarge = false, gotStatus = false, cancelled = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    int status = 0;
    QString reason;
};

// With a read buffer of 4 chunks the reply holds at most 1 MiB unread, so a large reply waits on
// the network instead of piling up in memory.
constexpr qint64 ChunkSize = qint64(256) * 1024;
constexpr int CancelPollMs = 50;

// Every object here lives on the transfer thread, so all signals are delivered directly within the
// local event loop, and `out` and `reader` are only touched here until `run()`'s `wait()` returns.
void transfer(const SoapTransfer::Request &r, SoapReplyReader &reader, Outcome &out)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(r.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", r.soapAction);
    TlsErrorCollector tls(r.caFile);
    tls.prepare(request);
    QNetworkReply *reply = manager.post(request, r.envelope);
    tls.watch(reply);
    reply->setReadBufferSize(4 * ChunkSize);
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(r.timeoutMs);
    qint64 received = 0;

    // Aborting first makes the reply finish with an error, so nothing more is read after the
    // reason for stopping has been recorded.
    auto stop = [&] {
        reply->abort();
        loop.quit();
    };
    // Each read counts as a sign of life, so the silence timer restarts here. The loop drains what
    // is buffered in chunks of up to 256 KiB and stops as soon as a failure or the size limit is
    // met.
    auto read = [&] {
        silence.start();
        try {
            while (reply->bytesAvailable() > 0 && out.failure.isEmpty() && !out.tooLarge) {
                const QByteArray chunk = reply->read(ChunkSize);
                received += chunk.size();
                // The limit counts the bytes as received, before any decoding, so a reply whose
                // length is not announced is also cut off.
                if (received > r.maxReplySize) {
                    out.tooLarge = true;
                    break;
                }
                reader.addData(chunk);
            }
        } catch (const std::exception &e) {
            // An exception from the reader's sink ends up here. It is kept as text and raised by
            // `run()` on the caller's thread.
            out.failure = Exception::messageOf(e);
        }
        if (!out.failure.isEmpty() || out.tooLarge)
            stop();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        // A Content-Length above the limit stops the transfer before any of the body is read.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > r.maxReplySize) {
            out.tooLarge = true;
            stop();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, read);
    // A long upload of a large envelope counts as activity, so it is not mistaken for a silent
    // server.
    QObject::connect(reply, &QNetworkReply::uploadProgress, [&] { silence.start(); });
    QObject::connect(&silence, &QTimer::timeout, [&] {
        out.timedOut = true;
        stop();
    });
    // The silence limit restarts with every byte; this one does not.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        // The deadline sets both flags. `run()` looks at `pastDeadline` first, so it reports "too
        // slow" rather than "unreachable".
        out.timedOut = out.pastDeadline = true;
        stop();
    });
    if (r.deadlineMs > 0)
        deadline.start(r.deadlineMs);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The caller's cancel is looked at a few times a second.
    QTimer cancelWatch;
    if (r.cancel) {
        cancelWatch.setInterval(CancelPollMs);
        QObject::connect(&cancelWatch, &QTimer::timeout, [&] {
            if (r.cancel->load()) {
                out.cancelled = true;
                stop();
            }
        });
        cancelWatch.start();
    }
    silence.start();
    // A cancel that is already set skips the loop. `exec()` is also skipped for a reply that has
    // already finished, because its `finished` would not come again to quit the loop.
    if (r.cancel && r.cancel->load())
        out.cancelled = true;
    else if (!reply->isFinished())
        loop.exec();
    // Covers the cancel found before the loop, which never went through `stop()`.
    if (out.cancelled)
        reply->abort();
    if (out.failure.isEmpty() && !out.tooLarge && !out.timedOut && !out.cancelled)
        read(); // what came with the end

    // These are read before the reply is deleted. `gotStatus` is false when no HTTP answer came,
    // for example after a refused connection or handshake.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.gotStatus = status.isValid();
    out.status = status.toInt();
    out.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    out.error = reply->error();
    out.errorString = reply->errorString();
    delete reply;
    // A refused handshake, or a TLS server hanging up on plain HTTP: no
    // HTTP status then.
    if (out.failure.isEmpty() && !out.tooLarge && !out.timedOut && !out.cancelled && !out.gotStatus) {
        try {
            tls.raiseIfFailed(r.url, out.error, out.errorString);
        } catch (const Exception &e) {
            out.failure = e.message();
        }
    }
}

} // namespace

// The caller's thread blocks in `wait()`, so the lambda's references to `out`, `reader` and
// `request` stay valid for the whole transfer.
void SoapTransfer::run(const Request &request, SoapReplyReader &reader)
{
    Outcome out;
    QString setupFailure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            transfer(request, reader, out);
        } catch (const std::exception &e) {
            // Catches what `transfer()` throws outside its own handlers, for example `TlsTrust`
            // refusing the CA file in `prepare()`, and carries it back to the caller's thread.
            setupFailure = Exception::messageOf(e);
        }
    }));
    thread->start();
    thread->wait();
    if (!setupFailure.isEmpty())
        throw Exception(setupFailure);
    if (out.cancelled)
        throw Cancelled(tr("%1 to the application server at %2 was cancelled.")
                            .arg(request.call.isEmpty() ? tr("The request") : request.call, request.url));
    if (!out.failure.isEmpty())
        throw Exception(out.failure);

    const QString &address = request.url;
    if (out.tooLarge)
        throw Exception(tr("The reply of the application server at %1 is larger than the limit of %2 MB. "
                           "Raise \"MaxReplyMB\" in section \"Server\" of Config.ini if such replies are expected.")
                            .arg(address)
                            .arg(request.maxReplySize / 1024 / 1024));
    const QString call = request.call.isEmpty() ? tr("the request") : request.call;
    if (out.pastDeadline)
        SoapFault::raiseTooSlow(address, call, request.deadlineMs);
    if (out.timedOut)
        SoapFault::raiseUnreachable(address,
                                    tr("no answer to %1 within %2 s").arg(call).arg(request.timeoutMs / 1000.0));
    // Refused, reset, closed before the whole reply came: the network's fault.
    const bool transport = out.error > QNetworkReply::NoError && out.error < QNetworkReply::ProxyConnectionRefusedError;
    if (!out.gotStatus || transport)
        SoapFault::raiseUnreachable(address, out.errorString);

    // The document is only judged once the transport has been ruled out, so a truncated reply is
    // not reported as malformed XML.
    reader.finish();
    // The fault comes before the status because SOAP 1.1 servers send their faults with HTTP 500.
    // The server's own text is preferred, and the code is shown only when that text is blank.
    if (reader.isFault())
        throw Exception(reader.faultString().trimmed().isEmpty()
                            ? tr("The application server at %1 answered with a fault (%2) without a message")
                                  .arg(address, reader.faultCode().trimmed())
                            : reader.faultString().trimmed());
    // The reason phrase is used when the server sent one, for example "Internal Server Error";
    // otherwise the number, such as "500".
    const QString status = out.reason.isEmpty() ? QString::number(out.status) : out.reason;
    if (!reader.isSoap()) {
        // An error status with an empty body is an HTTP error. A non-SOAP body is reported as not
        // SOAP even under an error status.
        if (out.status >= 400 && reader.isEmptyReply())
            SoapFault::raiseHttpError(address, status);
        SoapFault::raiseNotSoap(address, reader.notSoapReason());
    }
    // Reached only by a well-formed SOAP reply that is not a fault. An error status still counts
    // as a failure; below 400 the call returns normally.
    if (out.status >= 400)
        SoapFault::raiseHttpError(address, status);
}
