#pragma once

#include "pop3/Pop3Authenticator.h"
#include "pop3/Pop3Connection.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QMap>
#include <QString>

class MailSettings;

// The POP3 commands (RFC 1939, CAPA of RFC 2449, STLS of RFC 2595) over one
// Pop3Connection. Each call waits for its reply in a local event loop (see
// Pop3Connection) and raises Exception with the server's "-ERR" text or the
// connection's message when it fails. Meant for the UI thread of the
// mailbox; do not share one instance between threads, and do not start a
// second call while one waits.
class Pop3Client
{
    Q_DECLARE_TR_FUNCTIONS(Pop3Client)
public:
    using Security = Pop3Connection::Security;

    // A reply line longer than this (without its line break) is an error.
    static constexpr int MaxLineLength = 65536;
    static constexpr int ConnectTimeoutMs = Pop3Connection::ConnectTimeoutMs;
    // Bounds of multi-line replies; a longer reply is an error and the
    // connection is dropped.
    static constexpr int MaxHeaderBytes = 1024 * 1024;               // TOP n 0
    static constexpr int MaxListingBytes = 16 * 1024 * 1024;         // LIST, UIDL, CAPA
    static constexpr int RetrieveMarginBytes = 64 * 1024;            // RETR: LIST size + 1/8 + this
    static constexpr int MaxUnsizedMessageBytes = 100 * 1024 * 1024; // RETR when LIST gave no size
    // RETR reserves the size LIST gave up to this; a larger claim grows as it arrives.
    static constexpr int MaxReservedBytes = 256 * 1024 * 1024;
    // Messages whose header requests a check keeps on the wire ahead of the
    // one it reads (with PIPELINING): some 12 KB of commands, well inside a
    // socket buffer, so sending them never waits for the server to read.
    static constexpr int PipelineDepth = 256;

    Pop3Client();
    ~Pop3Client();
    Pop3Client(const Pop3Client &) = delete;
    Pop3Client &operator=(const Pop3Client &) = delete;

    void setHost(const QString &host) { m_host = host; }
    void setPort(int port) { m_port = port; }
    void setUserName(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setSecurity(Security security) { m_security = security; }
    // "auto" (the default) or a method of Pop3Authenticator::methodNames();
    // an unknown name fails at connectToServer(), naming Auth.
    void setAuthMethod(const QString &name) { m_authMethod = name; }
    // For xoauth2 and oauthbearer; the user is setUserName's.
    void setAccessToken(const QString &token) { m_accessToken = token; }
    // Whether auto may send a clear-text password (or token) over an
    // unencrypted connection; a method named explicitly may anyway.
    void setAllowClearText(bool allow) { m_allowClearText = allow; }
    // The method that signed in (lower case), after connectToServer().
    const QString &authMethodUsed() const { return m_authMethodUsed; }
    // Whether text names a sign-in method (or auto), in any case and with
    // spaces around: the check for the "Auth" setting.
    static bool parseAuthMethod(const QString &text) { return Pop3Authenticator::isMethodName(text); }
    void setCaFile(const QString &caFile) { m_caFile = caFile; }
    // Seconds; 0 waits without limit.
    void setReadTimeout(int seconds) { m_connection.setReadTimeout(seconds); }
    // The file the settings came from, named in the messages that send the
    // user to a setting.
    void setSettingsFile(const QString &path) { m_connection.setSettingsFile(path); }
    // Everything above from the settings (Security as checked by the caller:
    // an unknown value leaves a plain connection).
    void useSettings(const MailSettings &settings);
    const QString &host() const { return m_host; }
    int port() const { return m_port; }

    // The checks connectToServer() makes before it connects (server, port,
    // method name, CA file), raising the same errors: for callers that ask
    // the user for credentials only when the settings can work.
    void checkSettings() const;
    // Opens the connection, reads the greeting, asks CAPA, switches to TLS
    // when asked to, signs in with the chosen method (Pop3Authenticator).
    // Raises Pop3AuthRefused when the server refuses the credentials.
    void connectToServer();
    bool connected() const;
    bool encrypted() const { return m_connection.isEncrypted(); }
    // QUIT (the server then removes the messages deleted in this session)
    // and close. Does nothing when not connected.
    void disconnectFromServer();
    // Ends the current wait: the connection is dropped without QUIT.
    void cancel() { m_connection.cancel(); }

    // Capabilities of the last CAPA (first word of each line, upper case).
    bool hasCapability(const QByteArray &name) const { return m_capabilities.contains(name); }
    // RFC 2449 PIPELINING: commands may go out before earlier replies are read.
    bool pipelining() const { return hasCapability("PIPELINING"); }
    // Sends "TOP n 0" and "LIST n" for highest down to lowest at once (only
    // with PIPELINING). headers() and messageSize() of those numbers, called in
    // the same order, then read the replies instead of sending again; any
    // other command first reads and discards the replies still due.
    void sendHeaderRequests(int highest, int lowest);

    // Text of a "-ERR" line for the user; the bare status when the server gave none.
    static QString refusal(const QByteArray &status);

    int messageCount();             // STAT
    qint64 mailboxSize();           // LIST, the sum of the sizes; -1 when refused or unreadable
    qint64 messageSize(int number); // LIST n; -1 when refused or unreadable
    QByteArray headers(int number); // TOP n 0, the header lines as sent (CRLF)
    // RETR n, the whole message as sent (CRLF); a reply longer than the
    // expected size (from LIST, -1 when unknown) plus a margin is an error.
    QByteArray retrieve(int number, qint64 expectedSize = -1);
    void deleteMessage(int number); // DELE n
    // UIDL: message number -> unique id. An unreadable listing raises.
    QMap<int, QByteArray> uniqueIds();

private:
    void readCapabilities();
    void login();
    // Sends one command and reads its status line; "-ERR" raises.
    QByteArray command(const QByteArray &line);
    // Like command, but a "-ERR" comes back as false with the line in status.
    bool tryCommand(const QByteArray &line, QByteArray *status);
    QByteArray readStatus(bool *ok, const QByteArray &command);
    // reserve: bytes to make room for at once (the expected size).
    QByteArray readMultiLine(qint64 maxBytes, const QByteArray &command, qint64 reserve = 0);
    void drainPipeline();
    [[noreturn]] void fail(const QString &message);

    QString m_host;
    int m_port = 110;
    QString m_user;
    QString m_password;
    Security m_security = Security::None;
    QString m_caFile;
    QString m_authMethod = QStringLiteral("auto");
    QString m_accessToken;
    bool m_allowClearText = false;
    QString m_authMethodUsed;
    Pop3Connection m_connection;
    QByteArrayList m_capabilities;
    // CAPA's SASL mechanisms (upper case) and the greeting's APOP timestamp.
    QByteArrayList m_saslMechanisms;
    QByteArray m_apopTimestamp;
    // Sent ahead, replies not read yet, in order.
    QByteArrayList m_inFlight;
};
