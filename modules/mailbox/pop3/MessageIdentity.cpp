#include "pop3/MessageIdentity.h"

#include <kmime/kmime_util.h>

namespace {

QByteArray headerValue(const QByteArray &headers, const char *name)
{
    return KMime::extractHeader(headers, name).simplified();
}

} // namespace

MessageIdentity MessageIdentity::fromHeaders(const QByteArray &headers, qint64 size)
{
    const QByteArray lf = KMime::CRLFtoLF(headers);
    MessageIdentity id;
    id.messageId = headerValue(lf, "Message-ID");
    id.date = headerValue(lf, "Date");
    id.from = headerValue(lf, "From");
    id.size = size;
    return id;
}

bool MessageIdentity::confirmable() const
{
    return !messageId.isEmpty() || (!date.isEmpty() && !from.isEmpty() && size >= 0);
}

bool MessageIdentity::sameHeaders(const MessageIdentity &other) const
{
    if (!confirmable() || !other.confirmable())
        return false;
    if (!messageId.isEmpty() || !other.messageId.isEmpty()) {
        // Two copies of one message may share a Message-ID; the size tells
        // them apart where it can.
        return messageId == other.messageId && (size < 0 || other.size < 0 || size == other.size);
    }
    return date == other.date && from == other.from && size == other.size;
}
