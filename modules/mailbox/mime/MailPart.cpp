#include "mime/MailPart.h"

#include "mime/EncodedWords.h"
#include "app/Exception.h"
#include "app/SafeFileWriter.h"
#include "mime/MimeParameters.h"
#include "settings/TextCodec.h"

#include <KMime/Message>
#include <QTextCodec>

namespace {

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

MailPart::MailPart(QSharedPointer<KMime::Message> message, KMime::Content *content, bool digestMember)
    : m_message(std::move(message))
    , m_content(content)
{
    // The raw head is read here, not KMime's headers: KMime supplies a
    // charset of its own where none is stated and reads no quoted RFC 2231
    // names.
    const QByteArray head = KMime::CRLFtoLF(content->head());
    const MimeParameters type = MimeParameters::parse(KMime::extractHeader(head, "Content-Type"));
    const MimeParameters disposition = MimeParameters::parse(KMime::extractHeader(head, "Content-Disposition"));
    if (digestMember)
        m_contentType = "message/rfc822";
    else if (type.value().contains('/'))
        m_contentType = type.value();
    else
        m_contentType = "text/plain";
    m_charset = type.parameter("charset").trimmed();
    QByteArray name = disposition.parameter("filename");
    if (name.isEmpty())
        name = type.parameter("name");
    m_fileName = EncodedWords::decode(name);
    QByteArray id = KMime::extractHeader(head, "Content-ID").trimmed();
    if (id.startsWith('<') && id.endsWith('>'))
        id = id.mid(1, id.size() - 2).trimmed();
    m_contentId = id;
    m_contentLocation = KMime::extractHeader(head, "Content-Location").trimmed();
    // A multipart reaches here only when no part of it could be found (no
    // boundary, or one that never occurs): its body is the text there is.
    const bool text = m_contentType.startsWith("text/") || m_contentType.startsWith("multipart/");
    m_kind = (disposition.value() == "attachment" || !m_fileName.isEmpty() || !text) ? Kind::Attachment : Kind::Text;
}

QByteArray MailPart::decodedContent() const
{
    // An enclosed message is parsed into its own tree; save it as it was sent.
    if (m_content->bodyIsMessage() && m_content->bodyAsMessage())
        return m_content->bodyAsMessage()->encodedContent();
    return m_content->decodedContent();
}

QStringList MailPart::lines() const
{
    const QByteArray bytes = m_content->decodedContent();
    QTextCodec *codec = m_charset.isEmpty() ? nullptr : QTextCodec::codecForName(m_charset);
    // "us-ascii" stated over 8-bit bytes is a sender's mistake, not a reason for question marks.
    if (codec && codec->mibEnum() == 3 && !isAscii(bytes))
        codec = nullptr;
    QString text = codec ? codec->toUnicode(bytes) : TextCodec::toDisplay(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Line breaks at the end are no lines of the text.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void MailPart::saveTo(const QString &path) const
{
    const QByteArray data = decodedContent();
    QString error;
    if (!SafeFileWriter::writeFile(path, data, &error))
        throw Exception(QStringLiteral("Error saving attachment.\n%1: %2").arg(path, error));
}
