/*
 * Builds one command-line option for each server limit, with the default from a fresh ServerLimits
 * shown in its help text, and turns the parsed values back into a ServerLimits. addTo must
 * register the options on the parser before it parses. read then looks each option up by its
 * position in m_options, so the Option enum and the order of the list built in the constructor
 * must match.
 */
#include "LimitOptions.h"

#include "app/Exception.h"

#include <limits>

#include <QCommandLineParser>

namespace {

// Indexes into m_options; the order must follow the list built in the constructor.
enum Option { MaxBody, MaxHeader, MaxDepth, RequestTimeout, IdleTimeout, MaxConnections, MaxBuffered };

// Descriptors kept for the database, the log, the listening socket and the
// socket pairs of requests being answered.
constexpr qint64 ReservedDescriptors = 64;

} // namespace

LimitOptions::LimitOptions()
{
    // A default-constructed ServerLimits supplies the values printed in the help texts; the
    // timeouts are shown in seconds.
    const ServerLimits d;
    m_options = {
        {QStringLiteral("max-body"), tr("Largest request body in bytes (%1).").arg(d.maxBodyBytes),
         QStringLiteral("bytes")},
        {QStringLiteral("max-header"), tr("Largest request head in bytes (%1).").arg(d.maxHeaderBytes),
         QStringLiteral("bytes")},
        {QStringLiteral("max-xml-depth"), tr("Deepest element nesting of a request (%1).").arg(d.maxXmlDepth),
         QStringLiteral("n")},
        {QStringLiteral("request-timeout"),
         tr("Seconds a request may take to arrive whole (%1).").arg(d.requestTimeoutMs / 1000),
         QStringLiteral("seconds")},
        {QStringLiteral("idle-timeout"),
         tr("Seconds an open connection may wait without a request (%1).").arg(d.idleTimeoutMs / 1000),
         QStringLiteral("seconds")},
        {QStringLiteral("max-connections"), tr("Most open client connections (%1).").arg(d.maxConnections),
         QStringLiteral("n")},
        {QStringLiteral("max-buffered"),
         tr("Most request bytes held for all clients together (%1).").arg(d.maxBufferedBytes), QStringLiteral("bytes")},
    };
}

void LimitOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions(m_options);
}

ServerLimits LimitOptions::read(const QCommandLineParser &parser, qint64 descriptorLimit) const
{
    // Returns the fallback when the option is absent. Otherwise the text must parse as an integer
    // from 1 to INT_MAX, or Exception is thrown: "0", "-5" and "10k" are all refused. The result
    // is multiplied by unit, which every caller passes as 1.
    const auto value = [&](int which, qint64 fallback, qint64 unit) {
        const QCommandLineOption &option = m_options[which];
        if (!parser.isSet(option))
            return fallback;
        bool ok = false;
        const qint64 n = parser.value(option).toLongLong(&ok);
        if (!ok || n <= 0 || n > std::numeric_limits<int>::max())
            throw Exception(
                tr("--%1 wants a positive number, not \"%2\"").arg(option.names().constFirst(), parser.value(option)));
        return n * unit;
    };
    ServerLimits l;
    l.maxBodyBytes = value(MaxBody, l.maxBodyBytes, 1);
    l.maxHeaderBytes = int(value(MaxHeader, l.maxHeaderBytes, 1));
    l.maxXmlDepth = int(value(MaxDepth, l.maxXmlDepth, 1));
    // Timeouts are given in seconds and capped at an hour before conversion, so the milliseconds
    // stay at most 3600000 and fit in int. The fallback is the default turned back into seconds.
    l.requestTimeoutMs = int(qMin<qint64>(value(RequestTimeout, l.requestTimeoutMs / 1000, 1), 3600) * 1000);
    l.idleTimeoutMs = int(qMin<qint64>(value(IdleTimeout, l.idleTimeoutMs / 1000, 1), 3600) * 1000);
    l.maxConnections = int(value(MaxConnections, l.maxConnections, 1));
    l.maxBufferedBytes = value(MaxBuffered, l.maxBufferedBytes, 1);
    // A connection being answered holds three descriptors: the client's and
    // both ends of its pair.
    const qint64 fit = qMax<qint64>(1, (descriptorLimit - ReservedDescriptors) / 3);
    // With a descriptor limit of 1024, (1024 - 64) / 3 = 320 connections fit. A limit of 64 or
    // less still leaves one connection.
    l.maxConnections = int(qMin<qint64>(l.maxConnections, fit));
    return l;
}
