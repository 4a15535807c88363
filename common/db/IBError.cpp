/*
 * Turns what the engine reports into text for the user: message() prefers the engine's own words
 * over the driver's, and withCause appends them to a translated sentence. causeOf reduces the
 * codes and system error from an attach to one Cause, and advice then turns that Cause into a
 * translated instruction that names the database as configured. The codes below are the only
 * engine codes that affect the choice.
 */
#include "db/IBError.h"

#include "app/ErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>

#include <cerrno>
#include <cstring>

namespace IBError {

namespace {

// The engine's error codes that decide the advice.
constexpr qint64 BadDbFormat = 335544323;
constexpr qint64 Deadlock = 335544336;
constexpr qint64 IoError = 335544344;
constexpr qint64 LockConflict = 335544345;
constexpr qint64 NoPriv = 335544352;
constexpr qint64 Unavailable = 335544375;
constexpr qint64 ConnectReject = 335544421;
constexpr qint64 Login = 335544472;
constexpr qint64 LockTimeout = 335544510;
constexpr qint64 Shutdown = 335544528;
constexpr qint64 NetworkError = 335544721;
constexpr qint64 NetReadError = 335544726;
constexpr qint64 NetWriteError = 335544727;

// A nonzero number decides alone. When it is 0, the texts are compared case-insensitively with
// this system's strerror text for wanted, because a server reports the error only as text.
bool osErrorIs(int osError, const QStringList &texts, int wanted)
{
    if (osError != 0)
        return osError == wanted;
    // A server sends the system's message as text instead of its number.
    const QString text = QString::fromLocal8Bit(strerror(wanted));
    for (const QString &t : texts)
        if (t.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// An empty engine text falls back to the driver's text, which may be empty as well.
QString message(const QSqlError &error)
{
    // The driver's text only says which step failed; the engine's says why.
    QString engine = error.databaseText().trimmed();
    if (engine.isEmpty())
        return error.driverText().trimmed();
    return engine;
}

QString withCause(const QString &what, const QSqlError &error)
{
    return ErrorText::withCause(what, message(error));
}

// Codes are tried in order, and the first one that maps to a cause decides; unknown codes are
// passed over, and an empty list gives Other.
Cause causeOf(const QVector<qint64> &codes, int osError, const QStringList &texts)
{
    // The first code is the engine's summary, later ones give the detail.
    for (const qint64 code : codes) {
        switch (code) {
        case Login:
            return Cause::Login;
        case NoPriv:
            return Cause::NoPermission;
        case BadDbFormat:
            return Cause::NotDatabase;
        case Deadlock:
        case LockConflict:
        case LockTimeout:
            return Cause::Locked;
        case NetworkError:
        case NetReadError:
        case NetWriteError:
        case Unavailable:
        case ConnectReject:
        case Shutdown:
            return Cause::Unreachable;
        // A general I/O error is refined by the system error: a missing path gives MissingFile, a
        // refused or read-only path gives NoPermission, and a would-block gives Locked.
        case IoError:
            if (osErrorIs(osError, texts, ENOENT) || osErrorIs(osError, texts, ENOTDIR))
                return Cause::MissingFile;
            if (osErrorIs(osError, texts, EACCES) || osErrorIs(osError, texts, EPERM)
                || osErrorIs(osError, texts, EROFS))
                return Cause::NoPermission;
            if (osErrorIs(osError, texts, EAGAIN) || osErrorIs(osError, texts, EWOULDBLOCK))
                return Cause::Locked;
            // A short or unreadable file: not a database of ours.
            return Cause::NotDatabase;
        default:
            break;
        }
    }
    return Cause::Other;
}

QString advice(Cause cause, const QString &databaseName)
{
    // The name is shown with the platform's separators, so the user can find it as written in
    // Config.ini.
    const QString name = QDir::toNativeSeparators(databaseName);
    switch (cause) {
    case Cause::MissingFile:
        return QCoreApplication::translate(
                   "IBError",
                   "The appearance database %1 does not exist. Check the key \"file\" in section \"Local\" of "
                   "Config.ini, or create the database with clinfo-create.")
            .arg(name);
    case Cause::NoPermission:
        return QCoreApplication::translate(
                   "IBError",
                   "Your rights do not allow the appearance database %1 to be opened for reading and writing. Ask "
                   "the administrator for write permission on the file and its folder, or, on a database server, "
                   "for the rights of your database user.")
            .arg(name);
    case Cause::Locked:
        return QCoreApplication::translate(
                   "IBError",
                   "The appearance database %1 is locked by another program. Try again when the other program "
                   "has finished.")
            .arg(name);
    case Cause::Unreachable:
        return QCoreApplication::translate(
                   "IBError", "The database server of %1 cannot be reached. Check that the server runs and that this "
                              "computer reaches it over the network, then try again.")
            .arg(name);
    case Cause::Login:
        // Names the Config.ini keys that hold the credentials, because those are what the user can
        // correct.
        return QCoreApplication::translate(
                   "IBError",
                   "The database refused the user name or password for %1. Check the keys \"user\" and \"pwd\" "
                   "in section \"Local\" of Config.ini.")
            .arg(name);
    case Cause::NotDatabase:
        return QCoreApplication::translate(
                   "IBError", "The file %1 is not an appearance database, or it is damaged. Restore it from a copy or "
                              "create it anew with clinfo-create.")
            .arg(name);
    case Cause::Other:
        break;
    }
    // Other, and any value not handled above, falls through to this generic sentence.
    return QCoreApplication::translate("IBError", "The appearance database %1 cannot be opened.").arg(name);
}

} // namespace IBError
