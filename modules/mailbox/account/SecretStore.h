#pragma once

#include <QCoreApplication>
#include <QString>

class MailSettings;

// The mailbox's secrets in the desktop keyring (Secret Service, or KWallet on
// KDE) through QtKeychain, under the service ServiceName. Each call waits
// for the keyring in a local event loop, at most TimeoutMs (the keyring may
// ask the user to unlock it); window events go on meanwhile. Never falls
// back to a file: without a keyring the result is Unavailable.
class SecretStore
{
    Q_DECLARE_TR_FUNCTIONS(SecretStore)
public:
    enum class Status { Ok, NotFound, Unavailable, Failed };
    static constexpr int TimeoutMs = 120000;
    static const QString ServiceName;

    static Status read(const QString &key, QString *value, QString *error);
    static Status write(const QString &key, const QString &value, QString *error);
    static Status remove(const QString &key, QString *error);

    // Per account: "<kind>:user@host:port".
    static QString passwordKey(const MailSettings &s);
    static QString refreshTokenKey(const MailSettings &s);
};
