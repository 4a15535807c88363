// Fetching a 10,000-row catalogue with ~2 KB icons through SoapConn from the
// reference server on loopback, against the raw transfer of the same reply
// (an HTTP POST of the same request, the reply read and thrown away) in the
// same run. Prints figures and RESULT lines; never fails on time.
#include "soap/ClientDataSet.h"
#include "ProcessStatus.h"
#include "ServerProcess.h"
#include "soap/SoapConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// The same POST as the connection's, on a thread with its own network
// manager as the connection does it, its reply read as it comes and dropped.
qint64 rawTransfer(const QString &url, qint64 *replyBytes)
{
    qint64 ns = 0, bytes = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
        request.setRawHeader("SOAPAction", QByteArray("\"") + TSoapConnection::Namespace + "#AS_GetRecords\"");
        QElapsedTimer timer;
        timer.start();
        QNetworkReply *reply = manager.post(request,
                                            TSoapConnection::getRecordsEnvelope(QStringLiteral("prvMdChientSel")));
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { bytes += reply->readAll().size(); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        bytes += reply->readAll().size();
        ns = timer.nsecsElapsed();
        delete reply;
    }));
    thread->start();
    thread->wait();
    *replyBytes = bytes;
    return ns;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 10000;
    const int runs = 5;

    QElapsedTimer setup;
    setup.start();
    ServerProcess server(rows);
    if (!server.start(300000)) {
        fprintf(stderr, "bench_cataloguefetch: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    printf("server with %d generated rows up in %lld ms\n", rows, setup.elapsed());

    const QString url = server.baseUrl() + QStringLiteral("/tremlinSvr.dll/soap/ISoapDM");
    TSoapConnection conn;
    conn.setURL(url);
    qint64 replyBytes = 0;
    // The server builds its packet on the first request; warm it once.
    rawTransfer(url, &replyBytes);
    const long baselineKb = processStatusKb("VmRSS:");

    TClientDataSet cds;
    cds.setRemoteServer(&conn);
    cds.setProviderName(QStringLiteral("prvMdChientSel"));
    qint64 best = -1, total = 0, bestRaw = -1;
    qint64 iconBytes = 0;
    long firstPeakKb = 0;
    for (int run = 0; run < runs; ++run) {
        const qint64 raw = rawTransfer(url, &replyBytes);
        bestRaw = bestRaw < 0 ? raw : qMin(bestRaw, raw);
        cds.close();
        QElapsedTimer timer;
        timer.start();
        cds.open();
        const qint64 ns = timer.nsecsElapsed();
        total += ns;
        best = best < 0 ? ns : qMin(best, ns);
        if (run == 0) {
            firstPeakKb = processStatusKb("VmHWM:");
            for (cds.first(); !cds.eof(); cds.next())
                iconBytes += cds.asBytes(QStringLiteral("ico")).size();
        }
    }
    const long peakKb = processStatusKb("VmHWM:");
    // Measured last, so that holding it whole does not raise the peak above.
    const qint64 packetSize = conn.getRecords(QStringLiteral("prvMdChientSel")).size();
    printf("rows fetched: %d, reply %.1f MB, data packet %.1f MB (icons %.1f MB, %.0f bytes a row)\n",
           cds.recordCount(), replyBytes / 1e6, packetSize / 1e6, iconBytes / 1e6,
           double(iconBytes) / qMax(1, cds.recordCount()));
    printf("raw transfer of the same reply: best %.3f s\n", bestRaw / 1e9);
    printf("fetch + parse: best %.3f s, mean %.3f s over %d runs -> %.0f rows/s (best)\n", best / 1e9,
           total / 1e9 / runs, runs, cds.recordCount() / (best / 1e9));
    auto ratio = [&](long kb) { return (kb - baselineKb) * 1024.0 / double(packetSize); };
    printf("resident before the fetches %.1f MB; peak (VmHWM) after the first fetch %.1f MB (%.2f x the packet above "
           "that), after all runs %.1f MB (%.2f x)\n",
           baselineKb / 1024.0, firstPeakKb / 1024.0, ratio(firstPeakKb), peakKb / 1024.0, ratio(peakKb));
    const double timeRatio = double(best) / double(bestRaw);
    printf("RESULT catalogue fetch and parse, %d rows|%.3f s = %.2f x the raw transfer (%.3f s)|at most 3 x|%s\n", rows,
           best / 1e9, timeRatio, bestRaw / 1e9, timeRatio <= 3 ? "yes" : "no");
    printf("RESULT catalogue fetch peak memory|%.2f x the packet (%.1f MB)|at most 3 x|%s\n", ratio(peakKb),
           packetSize / 1048576.0, ratio(peakKb) <= 3 ? "yes" : "no");
    return 0;
}
