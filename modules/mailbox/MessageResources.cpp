/*
 * Answers the resource requests of a mail's HTML from a copy of the message's parts taken at
 * construction. find() dispatches on the URL scheme: "data" URLs are decoded in place, "cid" URLs
 * are matched to Content-ID, and anything else is matched to Content-Location. The size caps from
 * the header are applied here. decodeImage() checks a picture's declared size before decoding it.
 */
#include "MessageResources.h"

#include "mime/MailMessage.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// A Content-Location may be folded over lines; the URL has no white space.
QString withoutSpace(const QByteArray &text)
{
    QByteArray out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    }
    return QString::fromLatin1(out);
}

} // namespace

MessageResources::MessageResources(const MailMessage &message)
    : m_parts(message.parts())
{
}

QByteArray MessageResources::find(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data"))
        return dataUrl(url);
    if (scheme == QLatin1String("cid")) {
        // The id is taken from the URL without its scheme and percent-decoded, then compared
        // case-insensitively. The first part that matches wins.
        const QByteArray id = QByteArray::fromPercentEncoding(url.toString(QUrl::RemoveScheme).toLatin1());
        for (const MailPart &part : m_parts) {
            if (!part.contentId().isEmpty() && part.contentId().compare(id, Qt::CaseInsensitive) == 0)
                return partContent(part);
        }
        return QByteArray();
    }
    for (const MailPart &part : m_parts) {
        // Addresses are compared as QUrl values after the folding white space is removed from the
        // stored location.
        if (!part.contentLocation().isEmpty() && QUrl(withoutSpace(part.contentLocation())) == url)
            return partContent(part);
    }
    return QByteArray();
}

QByteArray MessageResources::partContent(const MailPart &part) const
{
    // The part is decoded before its size is known; only the result above MaxPartBytes is dropped.
    const QByteArray bytes = part.decodedContent();
    return bytes.size() <= MaxPartBytes ? bytes : QByteArray();
}

QByteArray MessageResources::dataUrl(const QUrl &url)
{
    // data:[<type>][;base64],<data>
    const QByteArray text = url.toString(QUrl::RemoveScheme | QUrl::FullyEncoded).toLatin1();
    // A cheap bound before decoding: 65,536 × 4 / 3 gives 87,381 base64 characters for the largest
    // payload, plus 256 for the type and parameters.
    if (text.size() > MaxDataUrlBytes * 4 / 3 + 256)
        return QByteArray();
    const int comma = text.indexOf(',');
    if (comma < 0)
        return QByteArray();
    // The type is lowercased so that ";BASE64" is recognised too.
    const QByteArray meta = text.left(comma).toLower();
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    QByteArray bytes = meta.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
    if (bytes.size() > MaxDataUrlBytes)
        return QByteArray();
    // An empty data URL yields an empty but non-null array, which find's callers can tell apart
    // from the null meaning "not carried".
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QImage MessageResources::decodeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size first: a small file may claim a huge picture.
    const QSize size = reader.size();
    // An invalid size means the header could not be read, and the picture is refused without
    // decoding it.
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
        return QImage();
    return reader.read();
}
