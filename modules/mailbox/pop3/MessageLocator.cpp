#include "pop3/MessageLocator.h"

#include "app/Exception.h"
#include "pop3/Pop3Client.h"

#include <QSet>

MessageLocator::MessageLocator(Pop3Client &client)
    : m_client(client)
{
}

QMap<int, QByteArray> MessageLocator::idsForCheck(int count)
{
    if (!m_client.hasCapability("UIDL") || count <= 0)
        return {};
    QMap<int, QByteArray> ids;
    try {
        ids = m_client.uniqueIds();
    } catch (const Exception &) {
        // An unreadable list is no identity; a lost connection still ends the check.
        if (!m_client.connected())
            throw;
        return {};
    }
    const QList<QByteArray> values = ids.values();
    const bool agrees = ids.size() == count && ids.firstKey() == 1 && ids.lastKey() == count
                        && QSet<QByteArray>(values.begin(), values.end()).size() == count;
    return agrees ? ids : QMap<int, QByteArray>();
}

MessageLocator::Found MessageLocator::locate(const MessageIdentity &row, int number, Unconfirmable unconfirmable)
{
    if (!row.uid.isEmpty() && m_client.hasCapability("UIDL"))
        return byUniqueId(row.uid);
    return byHeaders(row, number, unconfirmable);
}

MessageLocator::Found MessageLocator::byUniqueId(const QByteArray &uid)
{
    const QMap<int, QByteArray> ids = m_client.uniqueIds();
    Found found;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        if (it.value() != uid)
            continue;
        if (found.number != 0)
            throw Exception(tr("The POP3 server lists the unique id \"%1\" twice, so the message cannot be told "
                               "apart; nothing was changed on the server.")
                                .arg(QString::fromLatin1(uid)));
        found.number = it.key();
    }
    if (found.number == 0)
        throw Exception(tr("The message \"%1\" is no longer on the server (another program may have deleted it); "
                           "nothing was changed. Check mail to see the mailbox as it is now.")
                            .arg(QString::fromLatin1(uid)));
    found.size = m_client.messageSize(found.number);
    return found;
}

MessageLocator::Found MessageLocator::byHeaders(const MessageIdentity &row, int number, Unconfirmable unconfirmable)
{
    const QString changed = tr("The mailbox has changed since the last check and this message cannot be found "
                               "safely; nothing was changed on the server. Check mail again.");
    if (number < 1 || number > m_client.messageCount())
        throw Exception(changed);
    Found found;
    found.number = number;
    found.size = m_client.messageSize(number);
    if (!row.confirmable()) {
        if (unconfirmable == Unconfirmable::Accept)
            return found;
        throw Exception(tr("The server gives no unique ids and the message has no Message-ID, Date and From to "
                           "recognise it by, so it is not deleted."));
    }
    const MessageIdentity now = MessageIdentity::fromHeaders(m_client.headers(number), found.size);
    if (!row.sameHeaders(now))
        throw Exception(changed);
    return found;
}
