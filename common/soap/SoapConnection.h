#pragma once

#include "datapacket/DataPacket.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// Client of the application server's data-access service (IAppServerSOAP)
// over SOAP 1.1 / HTTP or HTTPS. The host owns it and hands a pointer to the
// login plug-in and to every module.
//
// Calls block the calling thread until the server answers (window events are
// not processed meanwhile), at most for the deadline; every failure, from an unreachable server to a
// provider error, throws Exception carrying the server's or transport's text.
// Replies are read as they arrive, never held whole, and may not exceed
// maxReplySize().
class TSoapConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr const char InterfaceId[] = "{C99F4735-D6D2-495C-8CA2-E53E5A439E61}";
    static constexpr const char Namespace[] = "urn:Midas-IAppServerSOAP";
    static constexpr qint64 DefaultMaxReplySize = qint64(256) << 20;

    using Params = QVector<QPair<QString, QString>>;

    explicit TSoapConnection(QObject *parent = nullptr);
    ~TSoapConnection() override;

    // Address of the service: base address followed by the service path.
    const QString &url() const { return m_url; }
    void setURL(const QString &url) { m_url = url; }
    QString serverGUID() const { return QString::fromLatin1(InterfaceId); }

    // Connecting only marks the connection in use: no request is made. A
    // connection without an address cannot be opened.
    bool connected() const { return m_connected; }
    void open();
    void close() { m_connected = false; }

    // The longest the server may stay silent during a call.
    int timeout() const { return m_timeoutMs; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // The longest a whole call may take, however steadily bytes arrive
    // (Config.ini "Server"/"Timeout"); 0: no limit but the silence one.
    static constexpr int DefaultDeadlineMs = 60000;
    int deadline() const { return m_deadlineMs; }
    void setDeadline(int milliseconds) { m_deadlineMs = qMax(0, milliseconds); }

    // HTTPS: certificates trusted besides the system's (a PEM file); empty:
    // the system's store alone. Peer verification is always on.
    void setCaFile(const QString &pemFile) { m_caFile = pemFile; }
    const QString &caFile() const { return m_caFile; }

    // The user the login plug-in signed in, kept for the host to hand to
    // the invoker of ITremlinSvr, which the server opens to signed-in users
    // only. Empty before a sign-in.
    void setSignedInUser(const QString &user, const QString &password)
    {
        m_signedInUser = user;
        m_signedInPassword = password;
    }
    const QString &signedInUser() const { return m_signedInUser; }
    const QString &signedInPassword() const { return m_signedInPassword; }

    // Largest reply (the HTTP body) accepted, in bytes; a larger one ends
    // the call with an error before it is read further.
    qint64 maxReplySize() const { return m_maxReplySize; }
    void setMaxReplySize(qint64 bytes) { m_maxReplySize = bytes > 0 ? bytes : DefaultMaxReplySize; }

    // What a connection of its own, on another thread, needs to make the
    // same calls as this one: address, trust, time-out and reply limit.
    struct Settings
    {
        QString url;
        QString caFile;
        int timeoutMs = 60000;
        qint64 maxReplySize = DefaultMaxReplySize;
        int deadlineMs = DefaultDeadlineMs;
    };
    Settings settings() const { return {m_url, m_caFile, m_timeoutMs, m_maxReplySize, m_deadlineMs}; }
    void setSettings(const Settings &settings);

    // A flag that ends a running call soon after it turns true (the call
    // then throws); the flag must outlive the calls. Null: no cancel.
    void setCancelFlag(const std::atomic<bool> *flag) { m_cancel = flag; }

    // AS_GetRecords of a provider, all records: the data packet (XML).
    // Params are provider parameters (name, value), empty for the catalogue.
    QByteArray getRecords(const QString &providerName, const Params &params = Params());
    // The same call with the packet read as it arrives: what a client
    // dataset opens.
    TDataPacket fetchPacket(const QString &providerName, const Params &params = Params());

    // The request that getRecords() posts.
    static QByteArray getRecordsEnvelope(const QString &providerName, const Params &params = Params());

private:
    // Sends AS_GetRecords and hands the decoded packet bytes to sink.
    void getRecordsInto(const QString &providerName, const Params &params,
                        const std::function<void(const QByteArray &)> &sink);

    QString m_url;
    QString m_caFile;
    QString m_signedInUser;
    QString m_signedInPassword;
    int m_timeoutMs = 60000;
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_maxReplySize = DefaultMaxReplySize;
    bool m_connected = false;
    const std::atomic<bool> *m_cancel = nullptr;
};
