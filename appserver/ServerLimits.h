#pragma once

#include <QtGlobal>

// What one client may cost the server. Every value is an option of
// tremlinsvr; the defaults are those of docs/appserver.md.
struct ServerLimits
{
    qint64 maxBodyBytes = qint64(64) * 1024 * 1024;      // one request's body, after de-chunking
    int maxHeaderBytes = 32 * 1024;                      // request line and headers (and chunk trailers)
    int maxXmlDepth = 256;                               // element nesting of a SOAP request
    int requestTimeoutMs = 30000;                        // first byte to last byte of a request
    int idleTimeoutMs = 15000;                           // a kept-alive connection without a request
    int maxConnections = 1000;                           // open client connections
    qint64 maxBufferedBytes = qint64(256) * 1024 * 1024; // request bytes held for all clients together
};
