/*
 * Reads row 1 of a named table through a database, transaction and query that this object owns and
 * links to each other. Call open(), read the fields, then finish().
 */
#include "db/StoredRow.h"

#include "db/FirebirdEnvironment.h"

StoredRow::StoredRow(const QString &databaseFile, const QString &password, const QString &user)
    : m_query(&m_database, &m_transaction)
{
    FirebirdEnvironment::prepare();
    m_database.setDefaultTransaction(&m_transaction);
    m_transaction.setDefaultDatabase(&m_database);
    m_database.setDatabaseName(databaseFile);
    m_database.params() << QStringLiteral("user_name=") + user << QStringLiteral("password=") + password;
}

TIBQuery &StoredRow::open(const QString &table)
{
    m_query.setSQL(QStringLiteral("SELECT * FROM %1 where id=:sid").arg(table));
    // The key is fixed at 1, so a table without that row opens empty rather than failing.
    m_query.setParamInteger(QStringLiteral("sid"), 1);
    m_query.open();
    return m_query;
}

void StoredRow::finish()
{
    m_query.close();
    m_transaction.commit();
}
