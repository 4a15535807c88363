// Figures of the mailbox on a local POP3 server: a check of a 5,000-message
// mailbox against a bare poplib loop sending the same commands (interleaved
// runs, median and spread), the retrieval and display of large messages (a
// text body, and attachments), and a check against a server claiming ten
// million messages. Peak memory and the longest the window's event loop was
// blocked are printed with the times. Prints figures; never fails on time.
#include "mime/MailMessage.h"
#include "pop3/MailSettings.h"
#include "pop3/Pop3Client.h"
#include "TDllForm1.h"
#include "TEmailContentForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QLabel>
#include <QTreeWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

using namespace zaskar;

namespace {

const QString Script = QStringLiteral(TREMLIN_SOURCE_DIR "/scripts/mailbox-server.sh");

QByteArray run(const QString &program, const QStringList &args, int timeoutMs = 600000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s %s\n", qPrintable(program), qPrintable(args.join(' ')));
        std::exit(1);
    }
    return p.readAllStandardOutput().trimmed();
}

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// CPU time of this process: on a busy machine the wall time of the check
// also holds the time the scheduler gave to others.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Freed memory the allocator keeps would be reused unseen and make the
// growth look smaller than the memory the work needs: give it back first.
void resetPeakRss()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void writeMailIni(const QString &dir, const QByteArray &port, const QByteArray &extra = QByteArray())
{
    QFile ini(dir + QStringLiteral("/Mail.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        std::exit(1);
    // Without TLS the exchange is plain text on purpose: say so, or the password is not sent.
    const QByteArray security = extra.contains("Security=") ? QByteArray() : QByteArray("Security=none\n");
    ini.write("[Pop3]\nServerName=127.0.0.1\nServerPort=" + port + "\nServerUser=demo\nServerPassword=demo\n" + security
              + extra);
}

// The longest gap between two turns of the event loop while it runs: how
// long the window could not paint or take a click.
class BlockMeter : public QObject
{
public:
    BlockMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(5);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e9);
            m_since.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_tick.start();
    }
    // Includes the stretch from the last turn to now.
    double stop()
    {
        m_tick.stop();
        return std::max(m_longest, m_since.nsecsElapsed() / 1e9);
    }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longest = 0;
};

struct Spread
{
    double median, low, high;
};

Spread spreadOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// A POP3 server that claims `count` messages, refuses LIST and answers any
// TOP and LIST n at once (with PIPELINING): what a hostile server can say.
const char *ClaimingServer = R"(
import socket, sys
count = int(sys.argv[1])
srv = socket.socket()
srv.bind(('127.0.0.1', 0)); srv.listen(1)
print(srv.getsockname()[1], flush=True)
srv.settimeout(120)
conn, _ = srv.accept(); conn.settimeout(120)
conn.sendall(b'+OK ready\r\n')
buf, done = b'', False
while not done:
    data = conn.recv(1 << 16)
    if not data:
        break
    *lines, buf = (buf + data).split(b'\n')
    out = []
    for line in lines:
        cmd = line.strip().split(b' ')
        verb = cmd[0].upper()
        if verb == b'CAPA':
            out.append(b'+OK\r\nPIPELINING\r\nTOP\r\n.\r\n')
        elif verb == b'STAT':
            out.append(b'+OK %d %d\r\n' % (count, count * 1000))
        elif verb == b'LIST' and len(cmd) == 1:
            out.append(b'-ERR too many\r\n')
        elif verb == b'LIST':
            out.append(b'+OK %s 1000\r\n' % cmd[1])
        elif verb == b'TOP':
            out.append(b'+OK\r\nFrom: a@example.com\r\nSubject: message %s\r\n'
                       b'Date: Tue, 01 Dec 2026 09:15:00 +0800\r\n\r\n.\r\n' % cmd[1])
        elif verb == b'QUIT':
            out.append(b'+OK\r\n')
            done = True
            break
        else:
            out.append(b'+OK\r\n')
    conn.sendall(b''.join(out))
conn.close()
)";

// Python's email package parsing the same bytes: the reference for a large message.
const char *PythonParse = R"(
import email, sys, time
data = open(sys.argv[1], 'rb').read()
start = time.perf_counter()
email.message_from_bytes(data)
print(time.perf_counter() - start)
)";

// The same exchange as a check: STAT, LIST, then TOP n 0 and LIST n from the newest.
const char *PoplibLoop = R"(
import poplib, ssl, sys, time
start = time.perf_counter()
if len(sys.argv) > 2:
    p = poplib.POP3_SSL('127.0.0.1', int(sys.argv[1]), context=ssl.create_default_context(cafile=sys.argv[2]))
else:
    p = poplib.POP3('127.0.0.1', int(sys.argv[1]))
p.user('demo'); p.pass_('demo')
count = p.stat()[0]
p.list()
for n in range(count, 0, -1):
    p.top(n, 0)
    p.list(n)
p.quit()
print(count, time.perf_counter() - start)
)";

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (int i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\n";
    return out;
}

QByteArray randomBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.generate() & 0xFF);
    return b;
}

// A short text, a 12 MB and a 6 MB attachment: about 25 MB once in Base64.
QByteArray attachmentMessage()
{
    QByteArray m = "From: =?gb2312?B?1cXI/Q==?= <zhangsan@example.cn>\nTo: demo@example.cn\n"
                   "Subject: =?gb2312?B?1tDOxA==?= 25 MB\nDate: Tue, 01 Dec 2026 09:15:00 +0800\n"
                   "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"BIG\"\n\n"
                   "--BIG\nContent-Type: text/plain; charset=us-ascii\n\nTwo large attachments.\n";
    const QList<QPair<QByteArray, int>> files{{"big.bin", 12 * 1024 * 1024}, {"second.bin", 6 * 1024 * 1024}};
    for (const auto &f : files)
        m += "--BIG\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"" + f.first
             + "\"\nContent-Transfer-Encoding: base64\n\n" + base64Lines(randomBytes(f.second));
    m += "--BIG--\n";
    return m;
}

// A plain-text message whose body is `megabytes` of UTF-8 lines, as a long
// log or report is sent.
QByteArray textMessage(int megabytes)
{
    QByteArray m = "From: =?gb2312?B?1cXI/Q==?= <zhangsan@example.cn>\nTo: demo@example.cn\n"
                   "Subject: =?gb2312?B?1tDOxA==?= text\nDate: Tue, 01 Dec 2026 09:15:00 +0800\n"
                   "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n";
    const qint64 size = qint64(megabytes) << 20;
    m.reserve(int(size + 4096));
    for (int line = 0; m.size() < size; ++line)
        m += "line " + QByteArray::number(line)
             + " \xe4\xb8\xad\xe6\x96\x87 of a long report, some words to fill it "
               "up to about seventy characters\n";
    return m;
}

// cert: POP3S with that certificate trusted; empty: plain POP3.
double runPoplib(const QString &loopFile, const QByteArray &port, const QString &cert)
{
    QStringList args{loopFile, QString::fromLatin1(port)};
    if (!cert.isEmpty())
        args << cert;
    const QList<QByteArray> py = run(QStringLiteral("/usr/bin/python3"), args).split(' ');
    return py.value(1).toDouble();
}

// The server's own time for the check's exchange: the same commands (CAPA,
// STAT, UIDL, LIST, then TOP n 0 and LIST n from the newest down, QUIT) sent
// at once after the sign-in, and every reply read as it comes and thrown
// away, until the server closes. What is left is the server's work and the
// loopback; the check cannot be faster than this. -1 when it went wrong.
double serverOwnTime(const QByteArray &port, const QString &cert, int messages)
{
    QSslSocket socket;
    QElapsedTimer timer;
    timer.start();
    if (cert.isEmpty()) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port.toUInt()));
        if (!socket.waitForConnected(30000))
            return -1;
    } else {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(cert));
        socket.setSslConfiguration(tls);
        socket.setPeerVerifyName(QStringLiteral("localhost"));
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port.toUInt()));
        if (!socket.waitForEncrypted(30000))
            return -1;
    }
    QByteArray seen;
    // Reads until `lines` status lines of the sign-in came.
    auto readLines = [&](int lines) {
        while (seen.count('\n') < lines) {
            if (!socket.waitForReadyRead(30000))
                return false;
            seen += socket.readAll();
        }
        return true;
    };
    if (!readLines(1))
        return -1;
    socket.write("USER demo\r\nPASS demo\r\n");
    if (!readLines(3) || !seen.contains("+OK Logged in"))
        return -1;
    QByteArray commands = "CAPA\r\nSTAT\r\nUIDL\r\nLIST\r\n";
    for (int n = messages; n >= 1; --n)
        commands += "TOP " + QByteArray::number(n) + " 0\r\nLIST " + QByteArray::number(n) + "\r\n";
    commands += "QUIT\r\n";
    socket.write(commands);
    QByteArray tail;
    qint64 received = 0;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000)) {
        const QByteArray chunk = socket.readAll();
        received += chunk.size();
        tail = (tail + chunk).right(64);
    }
    tail += socket.readAll();
    const double seconds = timer.nsecsElapsed() / 1e9;
    return tail.contains("+OK Logging out") && received > qint64(messages) * 100 ? seconds : -1;
}

struct CheckRun
{
    double seconds = 0;
    double cpuSeconds = 0;
    double longestBlock = 0;
    long peakGrowthKb = 0;
    int rows = 0;
    QString status;
};

CheckRun runCheck()
{
    CheckRun r;
    TDllForm1 form;
    form.resize(1000, 600);
    form.show();
    QApplication::processEvents();
    resetPeakRss();
    const long before = peakRssKb();
    BlockMeter meter;
    meter.start();
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    form.findChild<QAction *>(QStringLiteral("CheckMail"))->trigger();
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.cpuSeconds = processCpuSeconds() - cpuBefore;
    r.longestBlock = meter.stop();
    r.peakGrowthKb = peakRssKb() - before;
    r.rows = form.findChild<QTreeWidget *>(QStringLiteral("lvHeaders"))->topLevelItemCount();
    r.status = form.statusText(1);
    return r;
}

// Retrieval and display of the one message on the server at `port`.
void retrieveAndShow(const QString &job, const QByteArray &message, double aimSeconds, const QString &pyFile,
                     const QString &emlFile)
{
    TDllForm1 form;
    form.show();
    form.findChild<QAction *>(QStringLiteral("CheckMail"))->trigger();
    auto *list = form.findChild<QTreeWidget *>(QStringLiteral("lvHeaders"));
    list->setCurrentItem(list->topLevelItem(0));
    double shownAfter = 0;
    double cpu = 0;
    double longest = 0;
    int attachments = 0;
    long peakKb = 0;
    QElapsedTimer timer;
    BlockMeter meter;
    TDllForm1::setReaderHook([&](TEmailContentForm &reader) {
        reader.show();
        QApplication::processEvents();
        shownAfter = timer.nsecsElapsed() / 1e9;
        cpu = processCpuSeconds() - cpu;
        longest = meter.stop();
        peakKb = peakRssKb();
        attachments = reader.findChild<QTreeWidget *>(QStringLiteral("lvMessageParts"))->topLevelItemCount();
    });
    QApplication::processEvents();
    resetPeakRss();
    const long before = peakRssKb();
    meter.start();
    cpu = processCpuSeconds();
    timer.start();
    form.RetrieveExecute();
    TDllForm1::setReaderHook({});
    const double mb = message.size() / 1048576.0;
    const double growth = (peakKb - before) / 1024.0;
    std::printf("%s (%.1f MB): shown after %.2f s (CPU time of the process %.2f s), %d attachments listed, window "
                "blocked at most %.3f s, peak memory +%.0f MB (%.2f x the message)\n",
                qPrintable(job), mb, shownAfter, cpu, attachments, longest, growth, growth / mb);
    QString aim = QStringLiteral("under %1 s").arg(aimSeconds);
    bool met = shownAfter < aimSeconds;
    QString figure = QStringLiteral("%1 s").arg(shownAfter, 0, 'f', 2);
    if (!pyFile.isEmpty()) {
        const double py = run(QStringLiteral("/usr/bin/python3"), {pyFile, emlFile}).toDouble();
        std::printf("  Python's email parse of the same bytes: %.2f s\n", py);
        figure += QStringLiteral(" against Python's email parse %1 s").arg(py, 0, 'f', 2);
        aim = QStringLiteral("at most Python's email parse");
        met = shownAfter <= py;
    }
    std::printf("RESULT retrieval and display, %s (%.1f MB)|%s|%s|%s\n", qPrintable(job), mb, qPrintable(figure),
                qPrintable(aim), met ? "yes" : "no");
    std::printf("RESULT window blocked, %s|%.3f s|at most 0.25 s|%s\n", qPrintable(job), longest,
                longest <= 0.25 ? "yes" : "no");
    std::printf("RESULT peak memory, %s|%.2f x the message (+%.0f MB)|at most 3 x|%s\n", qPrintable(job), growth / mb,
                growth, growth / mb <= 3 ? "yes" : "no");
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::exit(1);
    return path;
}

void reportCheck(const std::vector<double> &ours, const std::vector<double> &theirs, const std::vector<double> &ratios,
                 const CheckRun &first, const char *over, double aim)
{
    const Spread o = spreadOf(ours), p = spreadOf(theirs), q = spreadOf(ratios);
    std::printf("  mailbox check : %d rows, median %.2f s (%.2f-%.2f)\n", first.rows, o.median, o.low, o.high);
    std::printf("  poplib loop   : median %.2f s (%.2f-%.2f)\n", p.median, p.low, p.high);
    std::printf("  ratio         : median %.2f (%.2f-%.2f; aim: at most %.1f)\n", q.median, q.low, q.high, aim);
    std::printf("  peak memory growth during the first check: %ld KB\n", first.peakGrowthKb);
    std::printf("RESULT mail check %s, %d messages|median %.2f x the poplib loop (%.2f-%.2f; %.2f s / %.2f s)|at most "
                "%.1f x|%s\n",
                over, first.rows, q.median, q.low, q.high, o.median, p.median, aim, q.median <= aim ? "yes" : "no");
}

void reportServerTime(const std::vector<double> &ours, const std::vector<double> &server,
                      const std::vector<double> &ratios, const CheckRun &first, const char *over)
{
    constexpr double Aim = 1.5;
    if (ratios.empty()) {
        std::printf("RESULT mail check %s against the server's own time|not measured (the exchange failed)|at most "
                    "%.1f x|no\n",
                    over, Aim);
        return;
    }
    const Spread o = spreadOf(ours), s = spreadOf(server), q = spreadOf(ratios);
    std::printf("  server's own : median %.2f s (%.2f-%.2f)\n", s.median, s.low, s.high);
    std::printf("RESULT mail check %s against the server's own time, %d messages|median %.2f x (%.2f-%.2f; %.2f s / "
                "%.2f s)|at most %.1f x|%s\n",
                over, first.rows, q.median, q.low, q.high, o.median, s.median, Aim, q.median <= Aim ? "yes" : "no");
}

// The check against the poplib loop, plain or over TLS (POP3S).
void checkAgainstPoplib(const QTemporaryDir &dir, int messages, bool tls)
{
    constexpr int Runs = 5;
    const QString server = dir.filePath(tls ? QStringLiteral("server-tls") : QStringLiteral("server"));
    std::printf("mailbox check of %d messages on the local POP3 server%s, %d interleaved runs\n", messages,
                tls ? " over TLS" : "", Runs);
    QStringList args{Script, "start", server, "--generate", QString::number(messages)};
    if (tls)
        args << "--tls";
    // Plain: PORT. TLS: PORT POP3S-PORT CERTIFICATE.
    const QList<QByteArray> started = run(QStringLiteral("bash"), args).split(' ');
    const QByteArray port = tls ? started.value(1) : started.value(0);
    const QString cert = tls ? QString::fromLocal8Bit(started.value(2)) : QString();
    writeMailIni(dir.path(), port, tls ? "Security=ssl\nCAFile=" + cert.toLocal8Bit() + "\n" : QByteArray());
    const QString loopFile = writeFile(dir.filePath(QStringLiteral("loop.py")), PoplibLoop);

    // The server indexes the maildir on first use: not part of either figure.
    runPoplib(loopFile, port, cert);

    std::vector<double> ours, theirs, ratios, serverTimes, serverRatios;
    CheckRun first;
    for (int r = 0; r < Runs; ++r) {
        // Who goes first alternates, so neither always meets a warmer server.
        double py = 0;
        double own = 0;
        if (r % 2) {
            py = runPoplib(loopFile, port, cert);
            own = serverOwnTime(port, cert, messages);
        }
        const CheckRun check = runCheck();
        if (r % 2 == 0) {
            own = serverOwnTime(port, cert, messages);
            py = runPoplib(loopFile, port, cert);
        }
        if (r == 0)
            first = check;
        ours.push_back(check.seconds);
        theirs.push_back(py);
        ratios.push_back(check.seconds / py);
        std::printf("  run %d: check %.2f s (CPU %.2f s, window blocked at most %.3f s), poplib %.2f s, ratio %.2f; "
                    "the server's own time %.2f s\n",
                    r + 1, check.seconds, check.cpuSeconds, check.longestBlock, py, check.seconds / py, own);
        if (own > 0) {
            serverTimes.push_back(own);
            serverRatios.push_back(check.seconds / own);
        }
    }
    run(QStringLiteral("bash"), {Script, "stop", server});
    const char *over = tls ? "over TLS" : "over plain POP3";
    reportCheck(ours, theirs, ratios, first, over, tls ? 0.5 : 0.7);
    reportServerTime(ours, serverTimes, serverRatios, first, over);
}

void largeMessages(const QTemporaryDir &dir, const QString &pyParse, bool huge)
{
    // Retrieval and display of large messages, each alone on a server.
    struct Case
    {
        QString job;
        QByteArray bytes;
        double aimSeconds;
        bool againstPython;
    };
    QList<Case> cases{{QStringLiteral("text body"), textMessage(24), 0.5, false},
                      {QStringLiteral("two attachments"), attachmentMessage(), 2.0, false}};
    if (huge)
        cases.append({QStringLiteral("text body"), textMessage(200), 0, true});
    for (int i = 0; i < cases.size(); ++i) {
        const QString mailDir = dir.filePath(QStringLiteral("big%1").arg(i));
        QDir().mkpath(mailDir);
        const QString eml = writeFile(mailDir + QStringLiteral("/big.eml"), cases[i].bytes);
        const QString serverDir = dir.filePath(QStringLiteral("server-big%1").arg(i));
        const QByteArray bigPort = run(QStringLiteral("bash"), {Script, "start", serverDir, "--mail", mailDir});
        writeMailIni(dir.path(), bigPort);
        const QByteArray bytes = std::move(cases[i].bytes);
        retrieveAndShow(cases[i].job, bytes, cases[i].aimSeconds, cases[i].againstPython ? pyParse : QString(), eml);
        run(QStringLiteral("bash"), {Script, "stop", serverDir});
    }
}

void claimingServer(const QTemporaryDir &dir)
{
    // A server claiming ten million messages and refusing LIST: the check
    // lists the newest MaxListed and no more.
    QProcess claiming;
    claiming.start(QStringLiteral("/usr/bin/python3"),
                   {writeFile(dir.filePath(QStringLiteral("claim.py")), ClaimingServer), QStringLiteral("10000000")});
    if (!claiming.waitForReadyRead(10000))
        std::exit(1);
    writeMailIni(dir.path(), claiming.readLine().trimmed());
    const CheckRun claim = runCheck();
    claiming.waitForFinished(10000);
    std::printf("check against a server claiming 10,000,000 messages: %d rows in %.1f s, window blocked at most "
                "%.3f s, peak memory +%ld MB; status \"%s\"\n",
                claim.rows, claim.seconds, claim.longestBlock, claim.peakGrowthKb / 1024, qPrintable(claim.status));
    std::printf("RESULT check against a server claiming 10,000,000 messages|%d rows, peak memory +%ld MB|at most "
                "%d rows|%s\n",
                claim.rows, claim.peakGrowthKb / 1024, MailSettings::DefaultMaxListed,
                claim.rows <= MailSettings::DefaultMaxListed ? "yes" : "no");
    std::printf("RESULT window blocked, check of 10,000,000 claimed messages|%.3f s|at most 0.25 s|%s\n",
                claim.longestBlock, claim.longestBlock <= 0.25 ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool given = false;
    const int asked = argc > 1 ? QByteArray(argv[1]).toInt(&given) : 0;
    const int messages = given && asked > 0 ? asked : 5000;
    // The 200 MB message costs a minute and some 700 MB: only when asked for.
    const bool huge = qEnvironmentVariableIntValue("TREMLIN_BENCH_HUGE") > 0;
    // One part alone (check, tls, large or claim), for a profiler; all by default.
    const QByteArray only = qgetenv("TREMLIN_BENCH_ONLY");
    auto runs = [&](const char *part) { return only.isEmpty() || only == part; };

    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    MailSettings::setDirectory(dir.path());
    const QString pyParse = writeFile(dir.filePath(QStringLiteral("parse.py")), PythonParse);
    if (runs("check"))
        checkAgainstPoplib(dir, messages, false);
    if (runs("tls"))
        checkAgainstPoplib(dir, messages, true);
    if (runs("large"))
        largeMessages(dir, pyParse, huge);
    if (runs("claim"))
        claimingServer(dir);
    return 0;
}
