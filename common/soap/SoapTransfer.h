#pragma once

#include "app/Exception.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>

class SoapReplyReader;

// One HTTP POST of a SOAP request whose reply is handed to a reader as it
// arrives, never held whole. It runs on a thread of its own with its own
// network manager while the caller's thread waits, so no window event is
// processed meanwhile (the callers are written for a call that blocks).
//
// Every failure throws Exception: an unreachable server, a TLS handshake the
// trust settings refuse (with the certificate described), silence longer
// than the time-out, a call outlasting its deadline (a server trickling its
// reply byte by byte), a reply over the size limit, an HTTP error, a reply
// that is not SOAP, and a SOAP fault (its faultstring as the server wrote it).
// An exception thrown by the reader's sink ends the transfer and is raised
// as it is.
class SoapTransfer
{
    Q_DECLARE_TR_FUNCTIONS(SoapTransfer)
public:
    struct Request
    {
        QString url;
        QByteArray soapAction; // quoted as it goes in the header
        QByteArray envelope;
        QString caFile;        // extra trusted certificates (PEM); empty: the system's alone
        int timeoutMs = 60000; // longest silence of the server
        // Longest the whole call may take, from the request to the reply's
        // last byte; 0: no limit but the silence one.
        int deadlineMs = 0;
        QString call; // what is asked, for messages: "AS_GetRecords(\"Users\")"
        qint64 maxReplySize = 0;
        // Set: the transfer ends soon after the flag turns true and run()
        // throws SoapTransfer::Cancelled. It must outlive run().
        const std::atomic<bool> *cancel = nullptr;
    };
    // What run() throws after a cancel.
    class Cancelled : public Exception
    {
    public:
        using Exception::Exception;
    };

    static void run(const Request &request, SoapReplyReader &reader);
};
