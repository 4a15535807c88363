#pragma once

#include <QByteArray>
#include <QString>

// Passwords as libsodium's Argon2id strings (salt and cost inside), at
// its "interactive" cost: about a tenth of a second and 64 MiB per check,
// so a stolen database cannot be tried at speed.
class PasswordHash
{
public:
    // Throws Exception when the library cannot work (out of memory).
    static QByteArray make(const QString &password);
    // False for a wrong password and for anything that is not such a
    // string (an account locked with "!").
    static bool verify(const QByteArray &stored, const QString &password);
    // Costs what a check costs, for names without an account: the answer
    // must not tell which names exist by its speed.
    static void spend(const QString &password);
};
