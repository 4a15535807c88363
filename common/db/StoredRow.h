#pragma once

#include "DbNames.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBTransaction.h"

#include <QString>

// Row 1 of a table of the appearance database, read through a connection of
// its own, so that only what is committed is seen (previews and the login
// plug-in read this way beside a program that has the file open).
class StoredRow
{
public:
    // databaseFile: a file or a database server's connection string.
    StoredRow(const QString &databaseFile, const QString &password, const QString &user = QLatin1String(DbNames::User));

    // Opens "SELECT * FROM table where id=:sid" with sid 1; throws Exception
    // with the engine's message. The query is empty without row 1.
    TIBQuery &open(const QString &table);
    // Closes the query and ends the transaction.
    void finish();

private:
    TIBTransaction m_transaction; // outlives the database, which ends it
    TIBDatabase m_database;
    TIBQuery m_query;
};
