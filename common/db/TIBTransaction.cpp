/*
 * Tracks whether the connection's transaction is active and which statements run on it. Statements
 * attach themselves when created or at their first run. commit() and rollback() close every one of
 * them before ending the engine transaction, because their cursors belong to it.
 * startTransaction() is the only place the flag turns on, and a commit that reaches the engine
 * turns it off whether or not it succeeds.
 */
#include "db/TIBTransaction.h"

#include "app/Exception.h"
#include "db/IBError.h"
#include "db/TIBDatabase.h"
#include "db/TIBStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

TIBTransaction::TIBTransaction(QObject *parent)
    : QObject(parent)
{
}

TIBTransaction::~TIBTransaction()
{
    if (m_active && m_database)
        rollback();
    // Statements that outlive the transaction must not call detach() on it from their destructors.
    for (TIBStatement *statement : qAsConst(m_statements))
        statement->m_transaction = nullptr;
}

void TIBTransaction::setDefaultDatabase(TIBDatabase *database)
{
    m_database = database;
    // Sets the link both ways; the check ends the mutual calls between the two setters.
    if (database && database->defaultTransaction() != this)
        database->setDefaultTransaction(this);
}

void TIBTransaction::startTransaction()
{
    if (!m_database)
        throw Exception(tr("The transaction has no database."));
    if (m_active)
        throw Exception(tr("The transaction is already active."));
    m_database->ensureConnected();
    QSqlDatabase db = m_database->sqlDatabase();
    if (!db.transaction())
        throw Exception(IBError::withCause(tr("The local database cannot start a transaction. Try again; if it "
                                              "keeps failing, restart the program."),
                                           db.lastError()));
    m_active = true;
}

void TIBTransaction::ensureStarted()
{
    if (!m_active)
        startTransaction();
}

void TIBTransaction::commit()
{
    if (!m_active || !m_database || !m_database->connected())
        throw Exception(tr("Nothing to save: the transaction is not active. Make the change again, then save it."));
    // Cursors end with the transaction, so they are closed before the commit.
    closeStatements();
    QSqlDatabase db = m_database->sqlDatabase();
    const bool committed = db.commit();
    // The driver drops its handle even when the engine refuses the commit;
    // the next statement must start a transaction again.
    m_active = false;
    if (!committed)
        throw Exception(IBError::withCause(tr("The changes cannot be saved in the local database. Check that the "
                                              "file is writable and that the disk has room, then try again."),
                                           db.lastError()));
}

void TIBTransaction::rollback()
{
    closeStatements();
    if (!m_active)
        return;
    m_active = false;
    // A closed connection has already ended the engine's transaction, so in that case only the
    // flag is cleared.
    if (m_database && m_database->connected())
        m_database->sqlDatabase().rollback();
}

void TIBTransaction::closeStatements()
{
    for (TIBStatement *statement : qAsConst(m_statements))
        statement->close();
}

void TIBTransaction::attach(TIBStatement *statement)
{
    // Duplicates are skipped, so a statement that adopts the default transaction in run() is
    // listed only once.
    if (!m_statements.contains(statement))
        m_statements.append(statement);
}

void TIBTransaction::detach(TIBStatement *statement)
{
    m_statements.removeAll(statement);
}
