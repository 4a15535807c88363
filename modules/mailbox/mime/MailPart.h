#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QStringList>

class QTextCodec;

namespace KMime {
class Content;
class Message;
} // namespace KMime

// One MIME part of a retrieved message: an attachment (file name with its
// well-formed encoded words and RFC 2231 form decoded, see EncodedWords;
// content type; content decoded only when it is saved) or a text part (its
// lines, in display characters).
class MailPart
{
public:
    enum class Kind { Attachment, Text };

    // digestMember: a member of a multipart/digest without a Content-Type of
    // its own, which is a message/rfc822.
    MailPart(QSharedPointer<KMime::Message> message, KMime::Content *content, bool digestMember = false);

    Kind kind() const { return m_kind; }
    bool isAttachment() const { return m_kind == Kind::Attachment; }
    bool isHtml() const { return m_contentType == "text/html"; }
    const QByteArray &fileName() const { return m_fileName; }
    const QByteArray &contentType() const { return m_contentType; }
    // In the stated charset when Qt knows it; without one, or in an unknown
    // one, UTF-8 when the bytes are valid UTF-8, else GB18030.
    QStringList lines() const;
    // The same text whole, lines joined by '\n': no list of a large body.
    QString text() const;
    // What text() reads the decoded content with, for a reader that
    // converts a large body a piece at a time.
    QTextCodec *textCodec(const QByteArray &decoded) const;
    // Byte for byte what was sent once the transfer encoding is undone; an
    // enclosed message as it was sent.
    QByteArray decodedContent() const;

    // Writes the decoded content to the path, replacing the file only once
    // everything is written. Throws Exception ("Error saving attachment.")
    // with the file's error when that fails.
    void saveTo(const QString &path) const;

private:
    // The charset stated in the part's head when Qt knows it and it fits the bytes.
    QTextCodec *statedCodec(const QByteArray &decoded) const;

    QSharedPointer<KMime::Message> m_message; // keeps m_content alive
    KMime::Content *m_content;
    Kind m_kind = Kind::Text;
    QByteArray m_fileName;
    QByteArray m_contentType;
    QByteArray m_charset; // as stated in the part's head, empty when none
};
