/*
 * Models one MIME leaf of a message. The constructor reads its type, charset, transfer encoding,
 * file name and IDs from the raw head, and decides whether the part is shown as text or as an
 * attachment. file builds an attachment from bytes cut out elsewhere. The body is kept as sent:
 * decodedContent undoes the transfer encoding on each call, and text and lines add charset
 * conversion through textCodec. After replaceContent swaps in decoded bytes, decodedContent
 * returns them as they are.
 */
#include "mime/MailPart.h"

#include "app/Exception.h"
#include "app/SafeFileWriter.h"
#include "mime/CharsetGuess.h"
#include "mime/EncodedWords.h"
#include "mime/MimeParameters.h"

#include <KCodecs>
#include <KMime/Message>
#include <QTextCodec>

MailPart::MailPart(const QByteArray &head, const QByteArray &body, bool digestMember, bool listed)
    : m_body(body)
{
    // The raw head is read here: KMime reads no quoted RFC 2231 names.
    const MimeParameters type = MimeParameters::parse(KMime::extractHeader(head, "Content-Type"));
    const MimeParameters disposition = MimeParameters::parse(KMime::extractHeader(head, "Content-Disposition"));
    // A digest member without a type of its own is message/rfc822. A type with no "/", whether
    // missing or malformed, falls back to text/plain.
    if (digestMember)
        m_contentType = "message/rfc822";
    else if (type.value().contains('/'))
        m_contentType = type.value();
    else
        m_contentType = "text/plain";
    m_charset = type.parameter("charset").trimmed();
    m_encoding = KMime::extractHeader(head, "Content-Transfer-Encoding").trimmed().toLower();
    // The disposition's filename takes precedence over the type's name, and either one is decoded
    // from encoded words.
    QByteArray name = disposition.parameter("filename");
    if (name.isEmpty())
        name = type.parameter("name");
    m_fileName = EncodedWords::decode(name);
    QByteArray id = KMime::extractHeader(head, "Content-ID").trimmed();
    // For example, "<abc@x>" becomes "abc@x".
    if (id.startsWith('<') && id.endsWith('>'))
        id = id.mid(1, id.size() - 2).trimmed();
    m_contentId = id;
    m_contentLocation = KMime::extractHeader(head, "Content-Location").trimmed();
    // A multipart reaches here only when no part of it could be found (no
    // boundary, or one that never occurs): its body is the text there is.
    const bool text = (m_contentType.startsWith("text/") && m_contentType != "text/rfc822-headers")
                      || (m_contentType.startsWith("multipart/") && m_fileName.isEmpty());
    const bool attached = disposition.value() == "attachment";
    // A text part becomes an attachment when its disposition says so or when it is listed. Listed
    // also holds for any part with a file name, even one that is shown as text.
    m_kind = (text && !attached && !listed) ? Kind::Text : Kind::Attachment;
    m_listed = listed || attached || !text || !m_fileName.isEmpty();
    // Any other encoding, such as 7bit, 8bit, binary or none, is read as the bytes themselves.
    if (m_encoding != "base64" && m_encoding != "quoted-printable" && m_encoding != "x-uuencode")
        m_encoding = "identity";
}

MailPart MailPart::file(const QByteArray &fileName, const QByteArray &content)
{
    MailPart part;
    part.m_kind = Kind::Attachment;
    part.m_listed = true;
    part.m_fileName = fileName;
    part.m_contentType = "application/octet-stream";
    part.m_body = content;
    return part;
}

QByteArray MailPart::decodedContent() const
{
    // Transfer encodings are undone by the codecs KMime itself uses.
    if (m_encoding == "base64")
        return KCodecs::base64Decode(m_body);
    if (m_encoding == "quoted-printable")
        return KCodecs::quotedPrintableDecode(m_body);
    if (m_encoding == "x-uuencode")
        return KCodecs::uudecode(m_body);
    return m_body;
}

QStringList MailPart::lines() const
{
    const QString all = text();
    // Splitting an empty string would give one empty line, so empty text gives no lines.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

QTextCodec *MailPart::textCodec(const QByteArray &decoded) const
{
    QByteArray charset = m_charset;
    // A stated charset takes precedence. Only an HTML part that states none has its meta element
    // consulted.
    if (charset.isEmpty() && isHtml())
        charset = CharsetGuess::htmlMetaCharset(decoded);
    return CharsetGuess::codecFor(decoded, charset);
}

QString MailPart::text() const
{
    const QByteArray bytes = decodedContent();
    QString text = textCodec(bytes)->toUnicode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Line breaks at the end are no lines of the text.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

void MailPart::replaceContent(const QByteArray &decoded)
{
    m_body = decoded;
    // With the encoding empty, decodedContent matches none of its cases and returns the bytes
    // unchanged.
    m_encoding.clear();
}

void MailPart::saveTo(const QString &path) const
{
    const QByteArray data = decodedContent();
    QString error;
    // A failed write throws, and the message carries the path and the writer's error.
    if (!SafeFileWriter::writeFile(path, data, &error))
        throw Exception(QStringLiteral("Error saving attachment.\n%1: %2").arg(path, error));
}
