/*
 * Creates a new database file with the two settings tables and gives each one row whose ID is 1
 * and whose other columns are null. The user name and password come from the database object's
 * params, so the caller must set them before calling create. All statements run through one reused
 * TIBSQL on the database's default transaction. Later updates that target id 1, such as
 * SampleLook::fill, depend on these seeded rows.
 */
#include "ClinfoSchema.h"

#include "DbNames.h"
#include "db/FirebirdClient.h"
#include "db/TIBDatabase.h"
#include "db/TIBSQL.h"
#include "db/TIBTransaction.h"

namespace {

// Flags and modes are integers, TOP_HEIGHT a floating number (it is written
// as one), texts UTF-8, pictures and the icon binary BLOBs.
const char *const Statements[] = {
    "CREATE TABLE CLIENT_INFO ("
    " ID INTEGER NOT NULL PRIMARY KEY,"
    " SYS_CAPTION VARCHAR(255),"
    " SYS_ICO BLOB SUB_TYPE BINARY,"
    " COPYRIGHT VARCHAR(255),"
    " FORM_STATE INTEGER,"
    " FORM_STYLE INTEGER,"
    " TOP_OPEN INTEGER,"
    " TOP_HEIGHT DOUBLE PRECISION,"
    " LOGO BLOB SUB_TYPE BINARY,"
    " TOP_BG_GROUND BLOB SUB_TYPE BINARY,"
    " TOP_RIGHT BLOB SUB_TYPE BINARY,"
    " BTN_BACKGROUND BLOB SUB_TYPE BINARY,"
    " SYS_GROUND BLOB SUB_TYPE BINARY,"
    " SYS_SHOW BLOB SUB_TYPE BINARY,"
    " FORM_ICO_MIN BLOB SUB_TYPE BINARY,"
    " FORM_ICO_CLOSE BLOB SUB_TYPE BINARY,"
    " LOGO_SHOWMODULE INTEGER,"
    " TOP_BG_SHOWMODULE INTEGER,"
    " TOP_RIGHT_SHOWMODULE INTEGER,"
    " SYS_GROUNDMODULE INTEGER,"
    " SYS_SHOWMODULE INTEGER)",
    "CREATE TABLE LOGIN_INFO ("
    " ID INTEGER NOT NULL PRIMARY KEY,"
    " BACKGROUND BLOB SUB_TYPE BINARY,"
    " BGFLG INTEGER,"
    " BTN_SET_IMG BLOB SUB_TYPE BINARY,"
    " BTN_LOGIN_IMG BLOB SUB_TYPE BINARY,"
    " BTN_CLOSE_IMG BLOB SUB_TYPE BINARY,"
    " TXT_NAME_LTWH VARCHAR(47),"
    " TXT_PWD_LTWH VARCHAR(47),"
    " BTN_SET_LTWH VARCHAR(47),"
    " BTN_LOGIN_LTWH VARCHAR(47),"
    " BTN_CLOSE_LTWH VARCHAR(47))",
};

// Replaces the reused statement's SQL and executes it at once, so callers pass complete statements
// that take no parameters.
void run(TIBSQL &statement, const QString &sql)
{
    statement.setSQL(sql);
    statement.execQuery();
}

} // namespace

void ClinfoSchema::create(TIBDatabase &database)
{
    FirebirdClient::createDatabase(database.databaseName(), database.paramValue(QStringLiteral("user_name")),
                                   database.paramValue(QStringLiteral("password")));
    TIBTransaction *transaction = database.defaultTransaction();
    TIBSQL statement(&database, transaction);
    for (const char *sql : Statements)
        run(statement, QString::fromLatin1(sql));
    // Tables exist for other statements only once their creation is committed.
    transaction->commit();
    // The inserted table names come from DbNames, so they must match the names written in the
    // CREATE TABLE texts above.
    for (const char *table : {DbNames::ClientInfo::Table, DbNames::LoginInfo::Table})
        run(statement, QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(QLatin1String(table)));
    // A second commit is needed because the inserts ran after the first commit had closed the DDL
    // work.
    transaction->commit();
}
