#pragma once

#include "ServerLimits.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// Reads one HTTP/1.x request as its bytes arrive and holds it to the
// server's limits before anything else sees it: header size, body size
// (a chunked body counted as it comes, never trusted to end), and for a
// POST the nesting of its XML. A refused request names the HTTP status.
//
// The complete request is handed on as forwarded(): the same request line
// and headers with a plain Content-Length body, so the SOAP library behind
// never sees chunked encoding. Bytes after the request (a pipelined next
// one) stay for next().
class HttpRequestScreen
{
public:
    enum class State { Reading, Complete, Refused };

    explicit HttpRequestScreen(const ServerLimits &limits);

    // Consumes the bytes; after Complete or Refused further bytes are kept
    // but not read.
    State feed(const QByteArray &bytes);
    State state() const { return m_state; }
    // Any byte of the request seen yet.
    bool started() const { return m_seen > 0; }
    // Bytes held for the request now (headers, body and what follows).
    qint64 heldBytes() const { return m_head.size() + m_body.size() + m_rest.size() + m_chunkLine.size(); }

    // Refused: the status (400, 405, 413, 431, 501) and a short reason.
    int status() const { return m_status; }
    const QByteArray &reason() const { return m_reason; }

    // Complete:
    const QByteArray &method() const { return m_method; }
    const QByteArray &target() const { return m_target; }
    // The value of a header (name in lower case); empty when absent.
    QByteArray header(const QByteArray &lowerName) const;
    const QByteArray &body() const { return m_body; }
    // The client asks for the connection to close after the answer.
    bool closeRequested() const;
    // The request as the SOAP library should get it. Headers named in
    // dropped (lower case) are left out.
    QByteArray forwarded(const QList<QByteArray> &dropped) const;

    // Starts on the next request with the bytes left over.
    State next();

private:
    State refuse(int status, const char *reason);
    State readHead();
    State readBody();
    State readChunks();
    State finish();
    bool parseHead(int end);

    ServerLimits m_limits;
    State m_state = State::Reading;
    qint64 m_seen = 0;
    QByteArray m_head; // until the blank line
    QByteArray m_rest; // received, not yet read
    QByteArray m_method, m_target, m_version;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_headDone = false;
    bool m_chunked = false;
    qint64 m_length = 0;
    QByteArray m_body;
    // Chunked reading: the size line being read, bytes left of the chunk,
    // then its CRLF; trailers after the last chunk.
    enum class Chunk { Size, Data, DataEnd, Trailers };
    Chunk m_chunk = Chunk::Size;
    QByteArray m_chunkLine;
    qint64 m_chunkLeft = 0;
    int m_trailerBytes = 0;
    int m_status = 0;
    QByteArray m_reason;
};
