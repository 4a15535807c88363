#include "mime/MailPart.h"

#include "mime/EncodedWords.h"
#include "app/Exception.h"
#include "mime/MimeParameters.h"
#include "settings/TextCodec.h"

#include <KMime/Message>
#include <QSaveFile>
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
    const QString all = text();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

QTextCodec *MailPart::statedCodec(const QByteArray &decoded) const
{
    QTextCodec *codec = m_charset.isEmpty() ? nullptr : QTextCodec::codecForName(m_charset);
    // "us-ascii" stated over 8-bit bytes is a sender's mistake, not a reason for question marks.
    if (codec && codec->mibEnum() == 3 && !isAscii(decoded))
        codec = nullptr;
    return codec;
}

QTextCodec *MailPart::textCodec(const QByteArray &decoded) const
{
    if (QTextCodec *codec = statedCodec(decoded))
        return codec;
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    static QTextCodec *const gb = QTextCodec::codecForName("GB18030");
    return TextCodec::isValidUtf8(decoded) ? utf8 : gb;
}

QString MailPart::text() const
{
    const QByteArray bytes = m_content->decodedContent();
    QTextCodec *codec = statedCodec(bytes);
    QString text = codec ? codec->toUnicode(bytes) : TextCodec::toDisplay(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Line breaks at the end are no lines of the text.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

void MailPart::saveTo(const QString &path) const
{
    const QByteArray data = decodedContent();
    QSaveFile file(path);
    // A failure without an error text is a failure all the same.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Error saving attachment.\n%1: %2").arg(path, reason));
    }
}
