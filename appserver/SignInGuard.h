#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QString>

#include <functional>

// Checks a user's name and password and slows down guessing: after a few
// failures for one user name, or from one client address, every further
// attempt within a delay is refused without looking at the password; the
// delay doubles with each failure up to a cap. A success clears the
// user's and the address's record. Attempts for other users from other
// addresses are not affected.
class SignInGuard
{
    Q_DECLARE_TR_FUNCTIONS(SignInGuard)
public:
    struct Policy
    {
        int freeFailures = 5;
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 30000;
    };
    using PasswordCheck = std::function<bool(const QString &user, const QString &password)>;

    SignInGuard(PasswordCheck check, const Policy &policy);
    explicit SignInGuard(PasswordCheck check);

    // Throws Exception with the text for the client: the wrong-password
    // message, or how long to wait.
    void check(const QString &user, const QString &password, const QHostAddress &peer);

private:
    struct Record
    {
        int failures = 0;
        qint64 until = 0; // no attempt before this (ms since the epoch)
        qint64 last = 0;
    };
    void failed(Record &record, qint64 now) const;
    void prune(qint64 now);

    PasswordCheck m_check;
    Policy m_policy;
    QHash<QString, Record> m_users;
    QHash<QString, Record> m_addresses;
};
