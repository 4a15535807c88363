#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QStringList>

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
    // The Content-ID without its angle brackets and the Content-Location, as
    // stated; empty when the part has none. An HTML body names its pictures
    // by them.
    const QByteArray &contentId() const { return m_contentId; }
    const QByteArray &contentLocation() const { return m_contentLocation; }
    // In the stated charset when Qt knows it; without one, or in an unknown
    // one, UTF-8 when the bytes are valid UTF-8, else GB18030.
    QStringList lines() const;
    // Byte for byte what was sent once the transfer encoding is undone; an
    // enclosed message as it was sent.
    QByteArray decodedContent() const;

    // Writes the decoded content to the path, replacing the file only once
    // everything is written. Throws Exception ("Error saving attachment.")
    // with the file's error when that fails.
    void saveTo(const QString &path) const;

private:
    QSharedPointer<KMime::Message> m_message; // keeps m_content alive
    KMime::Content *m_content;
    Kind m_kind = Kind::Text;
    QByteArray m_fileName;
    QByteArray m_contentType;
    QByteArray m_charset; // as stated in the part's head, empty when none
    QByteArray m_contentId;
    QByteArray m_contentLocation;
};
