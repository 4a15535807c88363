#include "mime/MailMessage.h"

#include "mime/EncodedWords.h"
#include "mime/MimeParameters.h"

#include <KMime/HeaderParsing>
#include <KMime/Message>
#include <cctype>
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

// KMime's split of a content into head and body keeps one line feed too many
// when the body itself begins with an empty line ("H\n\n\nX" gives "\n\nX"),
// and a saved attachment would gain a byte. Probed once, so that a KMime
// without the fault is left alone.
bool kmimeAddsLineFeed()
{
    static const bool adds = [] {
        KMime::Content probe;
        probe.setContent("X-Probe: 1\n\n\nZ");
        probe.parse();
        return probe.body() == "\n\nZ";
    }();
    return adds;
}

// The head with every line of one header (continuations included) replaced
// by "name: value" at its end.
QByteArray withHeader(const QByteArray &head, const QByteArray &name, const QByteArray &value)
{
    QByteArray out;
    bool skipping = false;
    const QByteArray prefix = name.toLower() + ':';
    for (const QByteArray &line : head.split('\n')) {
        if (line.isEmpty())
            continue;
        if (skipping && (line.startsWith(' ') || line.startsWith('\t')))
            continue;
        skipping = line.toLower().startsWith(prefix);
        if (!skipping)
            out += line + '\n';
    }
    return out + name + ": " + value + '\n';
}

// KMime reads no RFC 2231 boundary in its quoted form
// (boundary*="us-ascii''=_b") and then takes the multipart for one text part.
// Such a content gets the plain form of its boundary and is parsed again.
void repairBoundary(KMime::Content *content, const QByteArray &head, const MimeParameters &type)
{
    if (!type.value().startsWith("multipart/"))
        return;
    const QByteArray boundary = type.parameter("boundary");
    if (boundary.isEmpty() || boundary.contains('"') || boundary.contains('\\') || boundary.contains('\n'))
        return;
    // A multipart KMime has split already is left as it is.
    const auto *ct = content->contentType(false);
    if (ct && ct->isMultipart() && (ct->boundary() == boundary || !content->contents().isEmpty()))
        return;
    content->setHead(withHeader(head, "Content-Type", type.value() + "; boundary=\"" + boundary + '"'));
    content->parse();
}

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

// The head with the blank line after it (what KMime needs to split them)
// and whether a body follows; no copy of the body.
QByteArray headPart(const QByteArray &content, bool *hasBody)
{
    if (content.startsWith('\n')) {
        *hasBody = content.size() > 1;
        return content.left(1);
    }
    const int blank = content.indexOf("\n\n");
    *hasBody = blank >= 0 && blank + 2 < content.size();
    return blank < 0 ? content : content.left(blank + 2);
}

// A line beginning a uuencoded ("begin 644 name") or yEnc ("=ybegin") file.
bool hasEmbeddedFile(const QByteArray &body)
{
    for (int at = body.indexOf("begin "); at >= 0; at = body.indexOf("begin ", at + 6)) {
        const bool lineStart = at == 0 || body.at(at - 1) == '\n';
        const bool yenc = at >= 2 && body.at(at - 2) == '=' && body.at(at - 1) == 'y';
        if (yenc
            || (lineStart && at + 9 <= body.size() && isdigit(uchar(body.at(at + 6))) && isdigit(uchar(body.at(at + 7)))
                && isdigit(uchar(body.at(at + 8)))))
            return true;
    }
    return false;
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
    m_message.reset(new KMime::Message);
}

void MailMessage::parse(QByteArray raw)
{
    clear();
    crlfToLfInPlace(raw);
    bool hasBody = false;
    QByteArray noBody;
    KMime::HeaderParsing::extractHeaderAndBody(headPart(raw, &hasBody), m_head, noBody);
    // Headers alone (a check's TOP) need no parse of the whole message,
    // which costs more than the exchange with the server.
    if (!hasBody)
        return;
    const QByteArray type = MimeParameters::parse(KMime::extractHeader(m_head, "Content-Type")).value();
    const int headSize = raw.startsWith('\n') ? 0 : raw.indexOf("\n\n") + 1;
    if (headSize > 0 && raw.at(headSize + 1) != '\n') {
        // Split where the bytes lie: the body is handed over, not copied.
        // KMime searches a text body for uuencoded and yEnc files through a
        // 16-bit copy of the whole body; without such a file a text stays
        // one part, so then the head alone is parsed.
        const bool parseBody = !(type.isEmpty() || type.startsWith("text/")) || hasEmbeddedFile(raw);
        m_message->setHead(raw.left(headSize));
        raw.remove(0, headSize + 1);
        if (parseBody) {
            m_message->setBody(raw);
            raw = QByteArray();
            m_message->parse();
        } else {
            m_message->parse();
            m_message->setBody(raw);
        }
    } else {
        // A body beginning with an empty line: KMime's own split (see kmimeAddsLineFeed).
        m_message->setContent(raw);
        raw = QByteArray(); // the message holds its own copy; this one goes before the parse
        m_message->parse();
    }
    raw = QByteArray(); // the message's body alone holds the bytes now
    collectParts(m_message.data(), false);
}

void MailMessage::collectParts(KMime::Content *content, bool inDigest)
{
    const QByteArray head = content->head();
    const QByteArray rawType = KMime::extractHeader(head, "Content-Type");
    const MimeParameters type = MimeParameters::parse(rawType);
    repairBoundary(content, head, type);
    // An enclosed message is one attachment, not a source of further parts.
    const QVector<KMime::Content *> children = content->bodyIsMessage() ? QVector<KMime::Content *>()
                                                                        : content->contents();
    if (children.isEmpty()) {
        // A multipart without parts and without text holds nothing to show.
        if (type.value().startsWith("multipart/") && content->body().trimmed().isEmpty())
            return;
        // A headers-only message has no body to show as a part.
        if (content != m_message.data() || !m_message->body().isEmpty() || m_message->bodyIsMessage()) {
            // A content without a head is split right; an enclosed message keeps its bytes.
            if (kmimeAddsLineFeed() && !head.isEmpty() && !content->bodyIsMessage() && content->body().startsWith('\n'))
                content->setBody(content->body().mid(1));
            // A digest member without a type of its own is a message (RFC 2046 5.1.5).
            m_parts.append(MailPart(m_message, content, inDigest && rawType.isEmpty()));
        }
        return;
    }
    const bool digest = type.value() == "multipart/digest"
                        || (content->contentType(false) && content->contentType(false)->isMimeType("multipart/digest"));
    for (KMime::Content *child : children)
        collectParts(child, digest);
}

QByteArray MailMessage::header(const char *name) const
{
    return KMime::extractHeader(m_head, name).trimmed();
}

QByteArray MailMessage::subject() const
{
    return EncodedWords::decode(header("Subject"));
}

QByteArray MailMessage::organization() const
{
    return EncodedWords::decode(header("Organization"));
}

// Split before decoding: a decoded name may hold commas or angle brackets.
QByteArray MailMessage::addressList(const char *name) const
{
    QList<QByteArray> texts;
    for (const QByteArray &item : splitAddresses(header(name)))
        texts << EncodedWords::decode(addressText(item));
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
