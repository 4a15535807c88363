#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QSqlError;

// The text of a database error as the user sees it: the engine's own message.
namespace IBError {

QString message(const QSqlError &error);

// "what" (what failed and what to do, already translated), then the
// engine's message as its cause.
QString withCause(const QString &what, const QSqlError &error);

// Why a database could not be opened, as far as the user can act on it.
enum class Cause {
    Other,
    MissingFile,
    NoPermission,
    Locked,
    Unreachable, // no server at the address, or it did not answer in time
    Login,       // user name or password refused
    NotDatabase
};

// From the engine's error codes of an attach, in order, the system's error
// number and the text arguments the engine sent along (a server sends the
// system's error as text).
Cause causeOf(const QVector<qint64> &codes, int osError, const QStringList &texts);

// What to do, for the database name as configured (translated).
QString advice(Cause cause, const QString &databaseName);

} // namespace IBError
