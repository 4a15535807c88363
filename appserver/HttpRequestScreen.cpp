/*
 * Parses one HTTP/1.x request incrementally from whatever bytes feed receives, enforcing header,
 * body and XML depth limits and keeping a status and reason when it refuses. Bytes collect in
 * m_rest. readHead moves them into the head up to the blank line, then readBody or readChunks take
 * the body, and finish checks a POST body's nesting. The state goes from Reading to Complete or
 * Refused and never back. next resets the object and replays leftover bytes, and forwarded
 * rebuilds the request with its own Content-Length framing.
 */
#include "HttpRequestScreen.h"

#include "XmlDepthCheck.h"

namespace {

// A chunk size line: hex digits and extensions; nothing sane needs more.
constexpr int MaxChunkLine = 256;

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        // Accepts only printable ASCII other than space and colon; with a signed char, bytes from
        // 128 up are negative and also fail the first test.
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    }
    return true;
}

} // namespace

HttpRequestScreen::HttpRequestScreen(const ServerLimits &limits)
    : m_limits(limits)
{
}

HttpRequestScreen::State HttpRequestScreen::refuse(int status, const char *reason)
{
    m_status = status;
    m_reason = reason;
    m_state = State::Refused;
    return m_state;
}

HttpRequestScreen::State HttpRequestScreen::feed(const QByteArray &bytes)
{
    // Bytes are kept even after Complete or Refused, so next() can pass on the start of a
    // pipelined request.
    m_seen += bytes.size();
    m_rest += bytes;
    if (m_state != State::Reading)
        return m_state;
    if (!m_headDone && readHead() != State::Reading)
        return m_state;
    if (!m_headDone)
        return m_state;
    return m_chunked ? readChunks() : readBody();
}

HttpRequestScreen::State HttpRequestScreen::readHead()
{
    // Only the new bytes are searched, with three back for a split "\r\n\r\n".
    const int from = qMax(0, m_head.size() - 3);
    m_head += m_rest;
    m_rest.clear();
    // A head of 100 bytes ending in "\r\n\r" is searched from 97, so a terminator completed by the
    // new bytes is still found.
    const int end = m_head.indexOf("\r\n\r\n", from);
    if (end < 0) {
        if (m_head.size() > m_limits.maxHeaderBytes)
            return refuse(431, "Request Header Fields Too Large");
        return m_state;
    }
    // The limit counts the head with its blank line; body bytes in the same input are not counted.
    if (end + 4 > m_limits.maxHeaderBytes)
        return refuse(431, "Request Header Fields Too Large");
    m_rest = m_head.mid(end + 4);
    // Kept up to the last header's CRLF so parseHead can read each header as a CRLF-ended line.
    m_head.truncate(end + 2);
    if (!parseHead(end))
        return m_state;
    m_headDone = true;
    return m_state;
}

bool HttpRequestScreen::parseHead(int end)
{
    const int lineEnd = m_head.indexOf("\r\n");
    // Split on single spaces: a doubled space gives more than three parts and a 400.
    const QList<QByteArray> requestLine = m_head.left(lineEnd).split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1.")) {
        refuse(400, "Bad Request");
        return false;
    }
    m_method = requestLine[0];
    m_target = requestLine[1];
    m_version = requestLine[2];
    if (m_method != "GET" && m_method != "POST") {
        refuse(405, "Method Not Allowed");
        return false;
    }
    int pos = lineEnd + 2;
    bool haveLength = false;
    // Stopping at end + 2 leaves out the blank line; a head with only the request line has no
    // headers.
    while (pos < end + 2) {
        const int next = m_head.indexOf("\r\n", pos);
        const QByteArray line = m_head.mid(pos, next - pos);
        pos = next + 2;
        const int colon = line.indexOf(':');
        const QByteArray name = line.left(colon).toLower();
        // Folded lines and names with spaces are how requests get smuggled.
        if (colon <= 0 || !isToken(name)) {
            refuse(400, "Bad Request");
            return false;
        }
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            // A second Content-Length is refused even if equal, and since toLongLong accepts a
            // leading '+', that case is rejected separately.
            if (haveLength || !ok || length < 0 || value.startsWith('+')) {
                refuse(400, "Bad Request");
                return false;
            }
            haveLength = true;
            m_length = length;
        } else if (name == "transfer-encoding") {
            // Only a single "chunked" coding is accepted; a repeated or different value gives 501.
            if (value.toLower() != "chunked" || m_chunked) {
                refuse(501, "Not Implemented");
                return false;
            }
            m_chunked = true;
        }
        m_headers.append({name, value});
    }
    // A request with both framings is refused rather than one of them chosen.
    if (m_chunked && haveLength) {
        refuse(400, "Bad Request");
        return false;
    }
    if (m_length > m_limits.maxBodyBytes) {
        refuse(413, "Payload Too Large");
        return false;
    }
    return true;
}

HttpRequestScreen::State HttpRequestScreen::readBody()
{
    const qint64 wanted = m_length - m_body.size();
    if (m_rest.size() <= wanted) {
        m_body += m_rest;
        m_rest.clear();
    } else {
        // Bytes past the declared length stay in m_rest for the next request.
        m_body += m_rest.left(int(wanted));
        m_rest.remove(0, int(wanted));
    }
    return m_body.size() == m_length ? finish() : m_state;
}

HttpRequestScreen::State HttpRequestScreen::readChunks()
{
    // m_chunk, m_chunkLeft and m_chunkLine carry the position between calls, so a size line or
    // CRLF split across feeds resumes where it stopped.
    int pos = 0;
    while (pos < m_rest.size()) {
        switch (m_chunk) {
        case Chunk::Size: {
            const int eol = m_rest.indexOf('\n', pos);
            const int take = (eol < 0 ? m_rest.size() : eol + 1) - pos;
            m_chunkLine += m_rest.mid(pos, take);
            pos += take;
            if (m_chunkLine.size() > MaxChunkLine)
                return refuse(400, "Bad Request");
            if (eol < 0)
                break;
            if (!m_chunkLine.endsWith("\r\n"))
                return refuse(400, "Bad Request");
            // "1a;ext=1\r\n" becomes "1a", read below as 26.
            QByteArray size = m_chunkLine.left(m_chunkLine.size() - 2);
            const int semicolon = size.indexOf(';');
            if (semicolon >= 0)
                size.truncate(semicolon);
            size = size.trimmed();
            m_chunkLine.clear();
            bool ok = false;
            // At most 15 hex digits: the sum below cannot overflow.
            const qint64 length = size.size() <= 15 ? size.toLongLong(&ok, 16) : -1;
            if (!ok || length < 0 || size.startsWith('+') || size.startsWith('-'))
                return refuse(400, "Bad Request");
            // Checked on the size line, before any of the chunk's data is taken.
            if (m_body.size() + length > m_limits.maxBodyBytes)
                return refuse(413, "Payload Too Large");
            m_chunkLeft = length;
            m_chunk = length == 0 ? Chunk::Trailers : Chunk::Data;
            break;
        }
        case Chunk::Data: {
            const int take = int(qMin<qint64>(m_chunkLeft, m_rest.size() - pos));
            m_body += m_rest.mid(pos, take);
            pos += take;
            m_chunkLeft -= take;
            if (m_chunkLeft == 0) {
                m_chunk = Chunk::DataEnd;
                m_chunkLine.clear();
            }
            break;
        }
        // Exactly the two bytes after a chunk's data must be CRLF; they may arrive in separate
        // feeds.
        case Chunk::DataEnd:
            m_chunkLine += m_rest.at(pos++);
            if (m_chunkLine.size() == 2) {
                if (m_chunkLine != "\r\n")
                    return refuse(400, "Bad Request");
                m_chunkLine.clear();
                m_chunk = Chunk::Size;
            }
            break;
        case Chunk::Trailers: {
            const int eol = m_rest.indexOf('\n', pos);
            const int take = (eol < 0 ? m_rest.size() : eol + 1) - pos;
            m_chunkLine += m_rest.mid(pos, take);
            pos += take;
            m_trailerBytes += take;
            // Trailer lines share the header limit with the head.
            if (m_trailerBytes + m_head.size() > m_limits.maxHeaderBytes)
                return refuse(431, "Request Header Fields Too Large");
            if (eol < 0)
                break;
            const bool blank = m_chunkLine == "\r\n";
            m_chunkLine.clear();
            if (blank) {
                // The blank line ends the request; bytes after it stay for next().
                m_rest.remove(0, pos);
                return finish();
            }
            break;
        }
        }
    }
    // Every byte up to here has been taken into the chunk state or the body.
    m_rest.clear();
    return m_state;
}

HttpRequestScreen::State HttpRequestScreen::finish()
{
    if (m_method == "POST") {
        // Only POST bodies are parsed as XML.
        switch (XmlDepthCheck::check(m_body, m_limits.maxXmlDepth)) {
        case XmlDepthCheck::Result::Ok:
            break;
        case XmlDepthCheck::Result::TooDeep:
            return refuse(400, "XML Nested Too Deep");
        case XmlDepthCheck::Result::Malformed:
            return refuse(400, "Malformed XML");
        }
    }
    m_state = State::Complete;
    return m_state;
}

QByteArray HttpRequestScreen::header(const QByteArray &lowerName) const
{
    for (const auto &h : m_headers) {
        if (h.first == lowerName)
            return h.second;
    }
    return QByteArray();
}

bool HttpRequestScreen::closeRequested() const
{
    const QByteArray connection = header("connection").toLower();
    // HTTP/1.0 closes unless keep-alive is asked for; otherwise the connection stays open unless
    // "close" appears anywhere in the header.
    if (m_version == "HTTP/1.0")
        return !connection.contains("keep-alive");
    return connection.contains("close");
}

QByteArray HttpRequestScreen::forwarded(const QList<QByteArray> &dropped) const
{
    QByteArray out;
    out.reserve(m_head.size() + m_body.size() + 32);
    out += m_method + ' ' + m_target + ' ' + m_version + "\r\n";
    for (const auto &h : m_headers) {
        // Framing headers are replaced: the body goes out whole, so a chunked request reaches the
        // library with a single Content-Length, and header names go out lower-cased.
        if (h.first == "content-length" || h.first == "transfer-encoding" || h.first == "connection"
            || h.first == "expect" || dropped.contains(h.first))
            continue;
        out += h.first + ": " + h.second + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
    out += m_body;
    return out;
}

HttpRequestScreen::State HttpRequestScreen::next()
{
    // Copied first because the assignment replaces m_rest; if the leftover holds a whole request,
    // the returned state is already Complete.
    const QByteArray rest = m_rest;
    *this = HttpRequestScreen(m_limits);
    return rest.isEmpty() ? m_state : feed(rest);
}
