#include "mime/MimeSplitter.h"

namespace MimeSplitter {

namespace {

bool isBlank(const char *from, const char *to)
{
    for (const char *p = from; p < to; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r')
            return false;
    }
    return true;
}

// A field name is printable ASCII without ':' or space, followed by ':'.
bool isHeaderField(const QByteArray &content, int start, int end)
{
    int i = start;
    while (i < end) {
        const char c = content.at(i);
        if (c == ':')
            return i > start;
        if (c <= ' ' || c > '~')
            return false;
        ++i;
    }
    return false;
}

enum class Delimiter { None, Part, Close };

Delimiter delimiterKind(const char *line, const char *end, const QByteArray &boundary)
{
    const int size = int(end - line);
    if (size < boundary.size() + 2 || line[0] != '-' || line[1] != '-'
        || qstrncmp(line + 2, boundary.constData(), uint(boundary.size())) != 0)
        return Delimiter::None;
    const char *rest = line + 2 + boundary.size();
    if (end - rest >= 2 && rest[0] == '-' && rest[1] == '-' && isBlank(rest + 2, end))
        return Delimiter::Close;
    return isBlank(rest, end) ? Delimiter::Part : Delimiter::None;
}

} // namespace

// content by value: passed with std::move, the body is cut where it lies.
void splitHead(QByteArray content, QByteArray &head, QByteArray &body)
{
    head.clear();
    body.clear();
    const char *data = content.constData();
    bool fields = false;
    int start = 0;
    while (start < content.size()) {
        int end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        if (isBlank(data + start, data + end)) {
            if (!fields && start > 0)
                break;
            head = content.left(start);
            content.remove(0, qMin(end + 1, content.size()));
            body = std::move(content);
            return;
        }
        // A stray line before the fields (a server's status, an mbox "From ") does not end the head.
        fields = fields || isHeaderField(content, start, end);
        start = end + 1;
    }
    if (fields)
        head = std::move(content);
    else
        body = std::move(content);
}

Multipart splitMultipart(const QByteArray &body, const QByteArray &boundary)
{
    Multipart result;
    if (boundary.isEmpty())
        return result;
    const char *data = body.constData();
    int partStart = -1;
    int start = 0;
    while (start < body.size()) {
        int end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        const Delimiter kind = delimiterKind(data + start, data + end, boundary);
        if (kind != Delimiter::None) {
            // The line break before a delimiter belongs to the delimiter.
            if (partStart >= 0)
                result.parts << body.mid(partStart, qMax(partStart, start - 1) - partStart);
            if (kind == Delimiter::Close) {
                result.closed = true;
                return result;
            }
            partStart = end + 1;
        }
        start = end + 1;
    }
    if (partStart >= 0)
        result.parts << body.mid(partStart);
    return result;
}

} // namespace MimeSplitter
