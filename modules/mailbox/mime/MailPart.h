#pragma once

#include <QByteArray>
#include <QStringList>

class QTextCodec;

// One leaf of a retrieved message: its file name (well-formed encoded words
// and RFC 2231 forms decoded, see EncodedWords), its content type and its
// content, decoded only when asked. A part is listed for saving (an
// attachment) when it has a file name, a disposition "attachment", a type
// other than text/*, or a place that makes it one (a delivery report's
// later parts, text/rfc822-headers); it may be shown as the body when it is
// text not sent as an attachment. An inline text part with a file name is
// both.
class MailPart
{
public:
    enum class Kind { Attachment, Text };

    // head and body with LF line ends, as cut from the message.
    // digestMember: a member of a multipart/digest without a Content-Type of
    // its own, which is a message/rfc822. listed: to be listed for saving
    // whatever it is.
    MailPart(const QByteArray &head, const QByteArray &body, bool digestMember = false, bool listed = false);
    // A file cut out of a text body (an uuencoded block): content as given.
    static MailPart file(const QByteArray &fileName, const QByteArray &content);

    // Text when the part may be shown as the body.
    Kind kind() const { return m_kind; }
    bool isAttachment() const { return m_listed; }
    bool isHtml() const { return m_contentType == "text/html"; }
    const QByteArray &fileName() const { return m_fileName; }
    const QByteArray &contentType() const { return m_contentType; }
    // The Content-ID without its angle brackets and the Content-Location, as
    // stated; empty when the part has none. An HTML body names its pictures
    // by them.
    const QByteArray &contentId() const { return m_contentId; }
    const QByteArray &contentLocation() const { return m_contentLocation; }
    // In the stated charset when Qt knows it (for HTML also one its <meta>
    // names); else the guess of CharsetGuess.
    QStringList lines() const;
    QString text() const; // the lines, joined by "\n"
    // What text() reads the decoded content with, for a reader that
    // converts a large body a piece at a time. Never null.
    QTextCodec *textCodec(const QByteArray &decoded) const;
    // Byte for byte what was sent once the transfer encoding is undone; an
    // enclosed message as it stands in the message (LF line ends).
    QByteArray decodedContent() const;

    // Writes the decoded content to the path, replacing the file only once
    // everything is written. Throws Exception ("Error saving attachment.")
    // with the file's error when that fails.
    void saveTo(const QString &path) const;

    // The decoded content becomes the given bytes (a text body whose
    // uuencoded files were cut out).
    void replaceContent(const QByteArray &decoded);

private:
    MailPart() = default;

    Kind m_kind = Kind::Text;
    bool m_listed = false;
    QByteArray m_fileName;
    QByteArray m_contentType;
    QByteArray m_charset; // as stated in the part's head, empty when none
    QByteArray m_contentId;
    QByteArray m_contentLocation;
    QByteArray m_encoding; // Content-Transfer-Encoding, lower case
    QByteArray m_body;     // as sent (LF line ends), or decoded when m_encoding is empty
};
