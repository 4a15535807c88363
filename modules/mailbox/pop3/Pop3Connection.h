#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <memory>

class QEventLoop;
class QSslSocket;
class QTimer;

// The byte stream to one POP3 server: the socket, TLS, time-outs and
// cancellation. Every wait runs a local event loop, so windows keep painting
// and a cancel can end it; callers must therefore guard against re-entry.
// Raises Exception on failure and Pop3Cancelled when cancelled; either way
// the socket is closed (never with QUIT: that is the protocol layer's job).
class Pop3Connection
{
    Q_DECLARE_TR_FUNCTIONS(Pop3Connection)
public:
    enum class Security { None, Ssl, StartTls };

    static constexpr int ConnectTimeoutMs = 15000;
    static constexpr int MaxReadTimeoutS = 24 * 3600;
    // A reply still coming after the read time-out is cut unless it arrives
    // at least this fast on average: a trickle never holds the mailbox.
    static constexpr qint64 MinReplyBytesPerS = 1024;

    // "none", "ssl" or "starttls" in any case; false for anything else.
    static bool parseSecurity(const QString &text, Security *security);

    Pop3Connection();
    ~Pop3Connection();
    Pop3Connection(const Pop3Connection &) = delete;
    Pop3Connection &operator=(const Pop3Connection &) = delete;

    // 0 waits without limit; more than a day is taken as a day.
    void setReadTimeout(int seconds) { m_readTimeoutS = qBound(0, seconds, MaxReadTimeoutS); }
    int readTimeout() const { return m_readTimeoutS; }
    // The settings file the messages send the user to; "Mail.ini" when unset.
    void setSettingsFile(const QString &path) { m_settingsFile = path; }
    QString settingsFile() const;

    // Connects (and with Ssl completes the handshake). caFile adds trusted
    // certificates to the system's store for Ssl and StartTls.
    void open(const QString &host, int port, Security security, const QString &caFile);
    // Switches an open plain connection to TLS (after STLS was accepted).
    void startTls();
    bool isOpen() const;
    bool isEncrypted() const;
    // Bytes received but not yet read: after STLS there must be none.
    bool hasBufferedData() const;
    void close();

    // Ends the current wait (or the next one) with Pop3Cancelled.
    void cancel();

    // Starts the clock of the next reply (status line and any lines after
    // it): see MinReplyBytesPerS.
    void startReply();

    void send(const QByteArray &data, const QByteArray &command);
    // One line without its line break; a longer line than maxLength is an
    // error. `command` names what the reply answers, for time-out messages.
    QByteArray readLine(int maxLength, const QByteArray &command);

    QString serverName() const;

private:
    enum class Wait { Connected, Encrypted, Data, Written };
    void waitFor(Wait what, int timeoutMs, const QByteArray &command);
    // How long the next wait for reply data may last; raises when the
    // reply is already too slow.
    int replyWaitMs(const QByteArray &command);
    bool replyTooSlow() const;
    [[noreturn]] void failSlow(const QByteArray &command);
    bool reached(Wait what) const;
    [[noreturn]] void fail(const QString &message);
    [[noreturn]] void failLost();
    void wake();

    QString m_host;
    int m_port = 0;
    QString m_caFile;
    int m_readTimeoutS = 60;
    QString m_settingsFile;
    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_buffer;
    int m_bufferPos = 0;
    QElapsedTimer m_replyClock;
    qint64 m_replyBytes = 0;
    bool m_replyWaitShortened = false;
    QList<QSslError> m_sslErrors;
    QSslCertificate m_peerCertificate;
    QEventLoop *m_loop = nullptr;
    bool m_cancelled = false;
};
