#pragma once

#include "mime/MailPart.h"
#include "mime/MessageBody.h"
#include "mime/MimeNode.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// A message parsed from the bytes a POP3 server sent (CRLF line ends), either
// headers only (TOP) or whole (RETR). The subject, the address texts and the
// organisation come decoded as UTF-8 (see EncodedWords). Heads are read with
// KMime; where parts are cut is decided here (MimeSplitter).
class MailMessage
{
public:
    MailMessage();

    void clear();
    // Pass a message received for this alone with std::move: its line ends
    // are then converted where they lie and its bytes are the body's.
    void parse(QByteArray raw);

    QByteArray subject() const;
    QByteArray fromText() const; // "name <address>", or the bare address
    QByteArray toText() const;   // every "To" recipient, joined by ", "
    QByteArray ccText() const;
    QDateTime date() const; // local time; invalid when the message has none
    QByteArray organization() const;
    int priority() const; // 1 (highest) to 5 (lowest), 3 when none is given
    QByteArray receiptRecipient() const;
    // In message order; a message that is not multipart is its own one part.
    const QList<MailPart> &parts() const { return m_parts; }
    // What the reader shows as the message's text.
    const MessageBody &body() const { return m_body; }

    // The unfolded raw text of a header, empty when it is missing.
    QByteArray header(const char *name) const;

private:
    MimeNode collect(const QByteArray &head, QByteArray body, int depth, bool inDigest, bool listed);
    void addPart(MimeNode &node, MailPart part);
    QByteArray addressList(const char *name) const;

    QByteArray m_head;   // LF line ends
    QByteArray m_sample; // the head and the body's start: what raw 8-bit header bytes are guessed from
    QList<MailPart> m_parts;
    MessageBody m_body;
};
