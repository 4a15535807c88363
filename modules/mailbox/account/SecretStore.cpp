#include "account/SecretStore.h"

#include "pop3/MailSettings.h"

#include <qt5keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <memory>

const QString SecretStore::ServiceName = QStringLiteral("Tremlin Zaskar");

namespace {

QString accountOf(const MailSettings &s)
{
    return QStringLiteral("%1@%2:%3").arg(s.pop3User, s.pop3Server).arg(s.pop3Port);
}

// A keyring QtKeychain can use is running or can be started on the bus.
bool keyringOnBus(const QDBusConnection &bus)
{
    const QStringList names = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                               QStringLiteral("org.kde.kwalletd6")};
    QDBusConnectionInterface *iface = bus.interface();
    for (const QString &name : names) {
        if (iface->isServiceRegistered(name))
            return true;
    }
    const QDBusReply<QStringList> activatable = iface->call(QStringLiteral("ListActivatableNames"));
    for (const QString &name : names) {
        if (activatable.isValid() && activatable.value().contains(name))
            return true;
    }
    return false;
}

SecretStore::Status run(QKeychain::Job *job, QString *error)
{
    // Without a session bus there is no keyring to ask; QtKeychain would try
    // to start one through X11, which blocks or fails obscurely.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = SecretStore::tr("There is no D-Bus session, so no keyring (Secret Service) to keep it in.");
        return SecretStore::Status::Unavailable;
    }
    if (!keyringOnBus(bus)) {
        *error = SecretStore::tr("No keyring (Secret Service) runs in this D-Bus session.");
        return SecretStore::Status::Unavailable;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool timedOut = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(SecretStore::TimeoutMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    job->start();
    loop.exec();
    if (timedOut) {
        *error = SecretStore::tr("The keyring did not answer within %1 seconds.").arg(SecretStore::TimeoutMs / 1000);
        // The job may still finish later; it then deletes itself.
        job->setAutoDelete(true);
        return SecretStore::Status::Failed;
    }
    switch (job->error()) {
    case QKeychain::NoError:
        return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        *error = SecretStore::tr("No keyring (Secret Service) is running: %1").arg(job->errorString());
        return SecretStore::Status::Unavailable;
    default:
        *error = SecretStore::tr("The keyring refused: %1").arg(job->errorString());
        return SecretStore::Status::Failed;
    }
}

} // namespace

SecretStore::Status SecretStore::read(const QString &key, QString *value, QString *error)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(ServiceName);
    job->setKey(key);
    const Status status = run(job.get(), error);
    if (status == Status::Ok)
        *value = job->textData();
    if (job->autoDelete())
        (void)job.release();
    return status;
}

SecretStore::Status SecretStore::write(const QString &key, const QString &value, QString *error)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(ServiceName);
    job->setKey(key);
    job->setTextData(value);
    const Status status = run(job.get(), error);
    if (job->autoDelete())
        (void)job.release();
    return status;
}

SecretStore::Status SecretStore::remove(const QString &key, QString *error)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(ServiceName);
    job->setKey(key);
    const Status status = run(job.get(), error);
    if (job->autoDelete())
        (void)job.release();
    return status;
}

QString SecretStore::passwordKey(const MailSettings &s)
{
    return QStringLiteral("password:") + accountOf(s);
}

QString SecretStore::refreshTokenKey(const MailSettings &s)
{
    return QStringLiteral("oauth-refresh-token:") + accountOf(s);
}
