#pragma once

#include <QByteArray>
#include <QMetaType>

// What tells one message on a POP3 server from another between connections:
// its unique id (UIDL) when the server has them, else its Message-ID, else
// its Date, From and size. Message numbers are no identity: they change as
// soon as another client deletes a message.
class MessageIdentity
{
public:
    QByteArray uid;
    QByteArray messageId;
    QByteArray date;
    QByteArray from;
    qint64 size = -1;

    // From the header lines of TOP n 0 (CRLF or LF) and the size of LIST n.
    static MessageIdentity fromHeaders(const QByteArray &headers, qint64 size);

    // Whether the headers say enough to recognise the message safely.
    bool confirmable() const;
    // Same message, judged by the headers (the uid is not compared): equal
    // Message-IDs, or without them equal Date, From and size.
    bool sameHeaders(const MessageIdentity &other) const;
};

Q_DECLARE_METATYPE(MessageIdentity)
