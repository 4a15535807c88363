#pragma once

#include <QString>

class QSqlError;

// The text of a database error as the user sees it: the engine's own message.
namespace IBError {

QString message(const QSqlError &error);

// "what" (what failed and what to do, already translated), then the
// engine's message as its cause.
QString withCause(const QString &what, const QSqlError &error);

} // namespace IBError
