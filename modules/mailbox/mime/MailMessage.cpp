#include "mime/MailMessage.h"

#include "mime/EncodedWords.h"
#include "mime/MimeParameters.h"
#include "mime/MimeSplitter.h"
#include "mime/UuencodedFiles.h"

#include <KMime/Message>
#include <dlfcn.h>

namespace {

// The MIME libraries leave objects behind in the application when they are
// unloaded, and a later load of the module then crashes on them. The host
// unloads this module at will, so they stay mapped once loaded.
struct KeepMimeLibrariesLoaded
{
    KeepMimeLibrariesLoaded()
    {
        for (const char *name : {"libKF5Codecs.so.5", "libKF5Mime.so.5"})
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
} keepMimeLibrariesLoaded;

// Splits a raw address list at the commas that stand outside quotes, angle
// brackets and comments.
QList<QByteArray> splitAddresses(const QByteArray &raw)
{
    QList<QByteArray> items;
    QByteArray current;
    bool quoted = false;
    int angle = 0;
    int comment = 0;
    for (int i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (quoted && c == '\\' && i + 1 < raw.size()) {
            current += c;
            current += raw.at(++i);
            continue;
        }
        if (c == '"' && comment == 0)
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++comment;
        else if (!quoted && c == ')' && comment > 0)
            --comment;
        else if (!quoted && comment == 0 && c == '<')
            ++angle;
        else if (!quoted && comment == 0 && c == '>' && angle > 0)
            --angle;
        if (c == ',' && !quoted && angle == 0 && comment == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    items << current.trimmed();
    items.removeAll(QByteArray());
    return items;
}

// "name <address>" with the name's quotes removed, or the bare address.
QByteArray addressText(const QByteArray &item)
{
    const int open = item.lastIndexOf('<');
    const int close = item.lastIndexOf('>');
    if (open < 0 || close < open)
        return item;
    const QByteArray address = item.mid(open + 1, close - open - 1).trimmed();
    QByteArray name = item.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2).replace("\\\"", "\"");
    return name.isEmpty() ? address : name + " <" + address + ">";
}

// Deeper nesting is no real mail; such a multipart is kept as one part.
constexpr int MaxDepth = 64;
// Nor are more parts: the rest of such a message is not looked at.
constexpr int MaxParts = 10000;
constexpr int SampleBytes = 64 * 1024;

// CRLF to LF where the bytes lie: a large message is not held twice.
void crlfToLfInPlace(QByteArray &bytes)
{
    int from = bytes.indexOf("\r\n");
    if (from < 0)
        return;
    char *d = bytes.data();
    const int size = bytes.size();
    int to = from;
    for (; from < size; ++from) {
        if (d[from] == '\r' && from + 1 < size && d[from + 1] == '\n')
            continue;
        d[to++] = d[from];
    }
    bytes.truncate(to);
}

} // namespace

MailMessage::MailMessage()
{
    clear();
}

void MailMessage::clear()
{
    m_parts.clear();
    m_head.clear();
    m_sample.clear();
    m_body = MessageBody();
}

void MailMessage::parse(QByteArray raw)
{
    clear();
    crlfToLfInPlace(raw);
    QByteArray body;
    MimeSplitter::splitHead(std::move(raw), m_head, body);
    m_sample = m_head + '\n' + body.left(SampleBytes);
    // Headers alone (a check's TOP) need no parse of the whole message,
    // which costs more than the exchange with the server.
    if (body.isEmpty())
        return;
    const MimeNode root = collect(m_head, std::move(body), 0, false, false);
    m_body = MessageBody::select(root, m_parts);
}

// body by value, and each piece released once cut: a deeply nested message
// holds no copy of itself per level.
MimeNode MailMessage::collect(const QByteArray &head, QByteArray body, int depth, bool inDigest, bool listed)
{
    const QByteArray rawType = KMime::extractHeader(head, "Content-Type");
    const MimeParameters type = MimeParameters::parse(rawType);
    MimeNode node;
    node.type = type.value();
    if (node.type.startsWith("multipart/") && depth < MaxDepth) {
        MimeSplitter::Multipart split = MimeSplitter::splitMultipart(body, type.parameter("boundary"));
        if (!split.parts.isEmpty()) {
            body.clear();
            const bool digest = node.type == "multipart/digest";
            for (QByteArray &piece : split.parts) {
                if (m_parts.size() >= MaxParts)
                    break;
                QByteArray childHead;
                QByteArray childBody;
                MimeSplitter::splitHead(std::move(piece), childHead, childBody);
                // After a report's first part come its status and the returned message: attachments.
                const bool reportTail = node.type == "multipart/report" && !node.children.isEmpty();
                node.children << collect(childHead, std::move(childBody), depth + 1, digest, listed || reportTail);
            }
            return node;
        }
        // A multipart without parts and without text holds nothing to show.
        if (body.trimmed().isEmpty())
            return node;
    }
    // A digest member without a type of its own is a message (RFC 2046 5.1.5).
    addPart(node, MailPart(head, body, inDigest && rawType.isEmpty(), listed));
    return node;
}

// A text part's uuencoded files become attachments after it, and the text
// around them stays.
void MailMessage::addPart(MimeNode &node, MailPart part)
{
    node.part = m_parts.size();
    if (part.kind() != MailPart::Kind::Text || part.isHtml()) {
        m_parts.append(part);
        return;
    }
    const UuencodedFiles uu = UuencodedFiles::cut(part.decodedContent());
    if (uu.files().isEmpty()) {
        m_parts.append(part);
        return;
    }
    part.replaceContent(uu.text());
    m_parts.append(part);
    for (const UuencodedFiles::File &file : uu.files())
        m_parts.append(MailPart::file(file.name, file.content));
}

QByteArray MailMessage::header(const char *name) const
{
    return KMime::extractHeader(m_head, name).trimmed();
}

QByteArray MailMessage::subject() const
{
    return EncodedWords::decode(header("Subject"), m_sample);
}

QByteArray MailMessage::organization() const
{
    return EncodedWords::decode(header("Organization"), m_sample);
}

// Split before decoding: a decoded name may hold commas or angle brackets.
QByteArray MailMessage::addressList(const char *name) const
{
    QList<QByteArray> texts;
    for (const QByteArray &item : splitAddresses(header(name)))
        texts << EncodedWords::decode(addressText(item), m_sample);
    return texts.join(", ");
}

QByteArray MailMessage::fromText() const
{
    return addressList("From");
}

QByteArray MailMessage::toText() const
{
    return addressList("To");
}

QByteArray MailMessage::ccText() const
{
    return addressList("Cc");
}

QDateTime MailMessage::date() const
{
    const QByteArray raw = header("Date");
    if (raw.isEmpty())
        return QDateTime();
    KMime::Headers::Date date;
    date.from7BitString(raw);
    return date.dateTime().isValid() ? date.dateTime().toLocalTime() : QDateTime();
}

int MailMessage::priority() const
{
    const QByteArray x = header("X-Priority");
    if (!x.isEmpty() && x.at(0) >= '1' && x.at(0) <= '5')
        return x.at(0) - '0';
    const QByteArray importance = header("Importance").toLower();
    if (importance == "high")
        return 1;
    if (importance == "low")
        return 5;
    return 3;
}

QByteArray MailMessage::receiptRecipient() const
{
    const QByteArray disposition = header("Disposition-Notification-To");
    return disposition.isEmpty() ? header("Return-Receipt-To") : disposition;
}
