/*
 * Wraps libsodium's Argon2id password strings: make hashes a password at the interactive cost,
 * verify checks a password against a stored string, and spend runs a check against a fixed decoy.
 * Each of them first makes sure the library was initialised once.
 */
#include "PasswordHash.h"

#include "app/Exception.h"

#include <QCoreApplication>

#include <sodium.h>

namespace {

void initialise()
{
    // The static is set on the first call only, so sodium_init runs once; a failure stays recorded
    // and every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Exception(QCoreApplication::translate("PasswordHash", "The password library cannot be initialised"));
}

} // namespace

QByteArray PasswordHash::make(const QString &password)
{
    initialise();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw Exception(
            QCoreApplication::translate("PasswordHash", "The password cannot be hashed: not enough memory"));
    return QByteArray(out);
}

bool PasswordHash::verify(const QByteArray &stored, const QString &password)
{
    initialise();
    // A string not in Argon2id form, or too long to fit the library's buffer with its terminator,
    // is refused before the library reads it.
    if (!stored.startsWith("$argon2id$") || size_t(stored.size()) >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

void PasswordHash::spend(const QString &password)
{
    // The decoy is hashed once, on first use, so only the first call also pays for making it.
    static const QByteArray decoy = make(QStringLiteral("decoy"));
    verify(decoy, password);
}
