#include "db/IBError.h"

#include "app/ErrorText.h"

#include <QSqlError>

namespace IBError {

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

} // namespace IBError
