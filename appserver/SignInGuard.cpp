/*
 * Counts failures per upper-cased user name and per client address. An attempt is refused while
 * either record's wait time still lies ahead. Otherwise the password check runs: a success clears
 * both records, and a failure extends both and throws the wrong-password text. The two maps are
 * pruned only when one of them grows past PruneAbove entries.
 */
#include "SignInGuard.h"

#include "app/Exception.h"
#include "ServerDatabase.h"

#include <QDateTime>

namespace {

// Records of failures older than this are dropped once many are kept.
constexpr qint64 ForgetMs = qint64(3600) * 1000;
constexpr int PruneAbove = 10000;

} // namespace

SignInGuard::SignInGuard(PasswordCheck check)
    : SignInGuard(std::move(check), Policy())
{
}

SignInGuard::SignInGuard(PasswordCheck check, const Policy &policy)
    : m_check(std::move(check))
    , m_policy(policy)
{
}

void SignInGuard::failed(Record &record, qint64 now) const
{
    ++record.failures;
    record.last = now;
    const int over = record.failures - m_policy.freeFailures;
    if (over > 0) {
        // The delay doubles with each failure past the free ones. With the default policy the 6th
        // failure waits 1 s, the 7th 2 s, the 10th 16 s and the 11th reaches the 30 s cap. Beyond
        // 20 extra failures the cap is used directly, which keeps the shift from overflowing.
        const qint64 delay = over > 20 ? m_policy.maxDelayMs
                                       : qMin(m_policy.maxDelayMs, m_policy.firstDelayMs << (over - 1));
        record.until = now + delay;
    }
}

void SignInGuard::prune(qint64 now)
{
    for (QHash<QString, Record> *records : {&m_users, &m_addresses}) {
        if (records->size() <= PruneAbove)
            continue;
        for (auto it = records->begin(); it != records->end();) {
            // A record is dropped only when its last failure is over an hour old and its wait has
            // ended.
            if (it->last + ForgetMs < now && it->until < now)
                it = records->erase(it);
            else
                ++it;
        }
        // Still too many: a flood of names; keep memory bounded over history.
        if (records->size() > 10 * PruneAbove)
            records->clear();
    }
}

void SignInGuard::check(const QString &user, const QString &password, const QHostAddress &peer)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString userKey = user.toUpper(); // names match without regard to case
    const QString addressKey = peer.toString();
    Record &byUser = m_users[userKey];
    Record &byAddress = m_addresses[addressKey];
    const qint64 until = qMax(byUser.until, byAddress.until);
    // The wait is rounded up to whole seconds: 1500 ms left is shown as 2 seconds.
    if (until > now)
        throw Exception(tr("Too many failed sign-ins. Try again in %1 seconds.").arg((until - now + 999) / 1000));
    if (m_check(user, password)) {
        m_users.remove(userKey);
        m_addresses.remove(addressKey);
        return;
    }
    failed(byUser, now);
    failed(byAddress, now);
    // Pruning runs only after a failure, the only path that can leave records behind for new keys.
    prune(now);
    throw Exception(QString::fromUtf8(ServerDatabase::wrongPasswordMessage()));
}
