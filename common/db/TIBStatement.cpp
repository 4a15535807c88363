/*
 * Holds a statement's text and named parameters and turns them into a forward-only QSqlQuery in
 * run(), which subclasses call for both reads and updates. Each statement registers with its
 * transaction so that commit and rollback can close it. The transaction clears that back-pointer
 * when it is destroyed. Parameters are stored as ':name' pairs and bound only at run time, so they
 * can be set before any connection exists.
 */
#include "db/TIBStatement.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "db/IBError.h"
#include "db/TIBDatabase.h"
#include "db/TIBTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

TIBStatement::TIBStatement(TIBDatabase *database, TIBTransaction *transaction, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_transaction(transaction)
{
    if (m_transaction)
        m_transaction->attach(this);
}

TIBStatement::~TIBStatement()
{
    if (m_transaction)
        m_transaction->detach(this);
}

void TIBStatement::setSQL(const QString &sql)
{
    close();
    m_sql = sql;
    m_params.clear();
}

void TIBStatement::setParam(const QString &name, const QVariant &value)
{
    // For example, setParamInteger("sid", 1) followed by setParamInteger(":SID", 2) leaves one
    // ":sid" entry holding 2; the first spelling of a name is kept.
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto &param : m_params)
        if (param.first.compare(key, Qt::CaseInsensitive) == 0) {
            param.second = value;
            return;
        }
    m_params.append({key, value});
}

void TIBStatement::setParamInteger(const QString &name, int value)
{
    setParam(name, QVariant(value));
}

void TIBStatement::setParamString(const QString &name, const QString &value)
{
    // A null QString would be bound as NULL; an empty text is a text.
    setParam(name, QVariant(value.isNull() ? QStringLiteral("") : value));
}

void TIBStatement::setParamDouble(const QString &name, double value)
{
    setParam(name, QVariant(value));
}

void TIBStatement::setParamBlob(const QString &name, const QByteArray &value)
{
    // A null QByteArray would bind as NULL; an empty one stores an empty BLOB instead.
    setParam(name, QVariant(value.isNull() ? QByteArray("") : value));
}

void TIBStatement::setParamNull(const QString &name)
{
    setParam(name, QVariant());
}

void TIBStatement::close()
{
    m_query.reset();
}

void TIBStatement::fail(const QString &step) const
{
    // Without a query, the cause passed on is empty.
    const QString why = m_query ? IBError::message(m_query->lastError()) : QString();
    throw Exception(ErrorText::withCause(step, why));
}

QSqlQuery &TIBStatement::run()
{
    // Closing first drops the previous result, so a rerun never reads old rows.
    close();
    // The database's default transaction may be set after the statement was made.
    if (!m_transaction && m_database && m_database->defaultTransaction()) {
        m_transaction = m_database->defaultTransaction();
        m_transaction->attach(this);
    }
    if (!m_database || !m_transaction)
        throw Exception(tr("The statement has no database or transaction."));
    if (m_sql.trimmed().isEmpty())
        throw Exception(tr("The statement has no text."));
    m_database->ensureConnected();
    m_transaction->ensureStarted();

    // The query is created before prepare() so that fail() can read its lastError(). Forward-only
    // suits readers that never step back.
    m_query = std::make_unique<QSqlQuery>(m_database->sqlDatabase());
    m_query->setForwardOnly(true);
    if (!m_query->prepare(m_sql))
        fail(tr("The local database does not accept a statement of this program; the file may belong to another "
                "version. Recreate it or ask the administrator."));
    for (const auto &param : qAsConst(m_params))
        m_query->bindValue(param.first, param.second);
    if (!m_query->exec())
        fail(tr("The local database cannot carry out the statement. Check that the file is writable, then try again."));
    return *m_query;
}
