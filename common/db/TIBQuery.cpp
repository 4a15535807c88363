/*
 * Runs a SELECT through the shared statement code and keeps the column record plus the empty and
 * eof flags, so that RowReader's typed readers can find fields by name. open() lands on the first
 * row, and next() advances until eof.
 */
#include "db/TIBQuery.h"

#include "app/Exception.h"

#include <QSqlError>
#include <QSqlQuery>

TIBQuery::TIBQuery(TIBDatabase *database, TIBTransaction *transaction, QObject *parent)
    : TIBStatement(database, transaction, parent)
{
}

void TIBQuery::open()
{
    QSqlQuery &q = run();
    m_record = q.record();
    m_eof = !q.next();
    // No first row and no error means an empty result. No first row with an error means a read
    // failure.
    if (m_eof && q.lastError().isValid())
        fail(tr("The local database cannot read the first row. Try again."));
    m_empty = m_eof;
}

void TIBQuery::close()
{
    TIBStatement::close();
    m_record.clear();
    m_empty = true;
    m_eof = true;
}

void TIBQuery::next()
{
    if (!isActive() || m_eof)
        return;
    m_eof = !query()->next();
    if (m_eof && query()->lastError().isValid())
        fail(tr("The local database cannot read the next row. Try again."));
}

bool TIBQuery::fieldExists(const QString &name) const
{
    // QSqlRecord::indexOf ignores case, so "BGFLG" finds bgflg. After close() the record is empty
    // and every name is missing.
    return m_record.indexOf(name) >= 0;
}

int TIBQuery::indexOf(const QString &name) const
{
    if (!isActive())
        throw Exception(tr("The query is not open: %1").arg(sql()));
    const int index = m_record.indexOf(name);
    if (index < 0)
        throw Exception(
            tr("The column \"%1\" is missing from the local database; the file may belong to another version.")
                .arg(name));
    return index;
}

QVariant TIBQuery::value(const QString &name) const
{
    const int index = indexOf(name);
    if (m_eof)
        return QVariant();
    return query()->value(index);
}

bool TIBQuery::isNull(const QString &name) const
{
    const int index = indexOf(name);
    return m_eof || query()->isNull(index);
}
