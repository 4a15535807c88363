#pragma once

#include "pop3/MessageIdentity.h"

#include <QCoreApplication>
#include <QMap>

class Pop3Client;

// Finds a row's message on a fresh connection, whatever its number is now,
// and refuses when in doubt: acting on another message than the user chose
// may lose mail for good.
class MessageLocator
{
    Q_DECLARE_TR_FUNCTIONS(MessageLocator)
public:
    struct Found
    {
        int number = 0;
        qint64 size = -1; // LIST n; -1 when the server gave none
    };
    // What to do with a row whose headers cannot confirm it (no UIDL on the
    // server, no Message-ID, Date or From in the message).
    enum class Unconfirmable { Refuse, Accept };

    explicit MessageLocator(Pop3Client &client);

    // The unique ids of messages 1..count, or none when the server offers no
    // UIDL or its list disagrees with the count (rows are then confirmed by
    // their headers).
    QMap<int, QByteArray> idsForCheck(int count);

    // The row's message on this connection; raises when it is gone or
    // cannot be told apart from another. `number` is where the check saw it.
    Found locate(const MessageIdentity &row, int number, Unconfirmable unconfirmable);

private:
    Found byUniqueId(const QByteArray &uid);
    Found byHeaders(const MessageIdentity &row, int number, Unconfirmable unconfirmable);

    Pop3Client &m_client;
};
