/*
 * Keeps the server's own Firebird database. createFile writes the catalogue and user tables. An
 * instance opens one named connection and holds an open transaction from then on: commit opens a
 * new transaction right after committing, and the destructor rolls back whatever is left. User
 * methods match names with UPPER on both sides and store only PasswordHash strings. Read methods
 * build data packets for the catalogue and sign-in answers. A failing statement throws Exception
 * through raise, carrying the database's text.
 */
#include "ServerDatabase.h"

#include "datapacket/DataPacketWriter.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "db/FirebirdClient.h"
#include "db/FirebirdEnvironment.h"
#include "PasswordHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

// Definitions that give the static constexpr arrays storage, for code that uses them as pointers,
// as QString::fromLatin1 does.
constexpr const char ServerDatabase::FileName[];
constexpr const char ServerDatabase::User[];
constexpr const char ServerDatabase::Password[];

namespace {

// Throws with what as the headline and the driver's text as the cause; when the driver's text is
// blank, the native error code is reported instead.
void raise(const QSqlQuery &q, const QString &what)
{
    const QSqlError error = q.lastError();
    const QString text = error.text().trimmed().isEmpty()
                             ? QCoreApplication::translate("ServerDatabase", "the database gave no reason (code %1)")
                                   .arg(error.nativeErrorCode())
                             : error.text();
    throw Exception(ErrorText::withCause(what, text));
}

// A null QString binds as SQL NULL; an empty but non-null one binds as an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isNull() ? QVariant(QVariant::String) : QVariant(text);
}

} // namespace

// The one text for a failed sign-in. SignInGuard and signInPacket both use it, so a wrong
// password, an unknown user and a user removed meanwhile all read the same to the client.
const char *ServerDatabase::wrongPasswordMessage()
{
    return "用户名或密码不正确";
}

void ServerDatabase::createFile(const QString &file)
{
    // An existing file is removed first; if it cannot be removed, nothing is created.
    if (QFile::exists(file) && !QFile::remove(file))
        throw Exception(
            QCoreApplication::translate("ServerDatabase",
                                        "Cannot replace the database %1. Check that its folder may be written.")
                .arg(file));
    FirebirdClient::createDatabase(file, QString::fromLatin1(User), QString::fromLatin1(Password));
    // The schema is made through an ordinary connection. Each exec commits, so the catalogue table
    // exists before the user table is made.
    ServerDatabase db(file);
    db.exec(QStringLiteral("CREATE TABLE MD_CATALOGUE ("
                           " ID INTEGER NOT NULL PRIMARY KEY,"
                           " SORT_NO INTEGER NOT NULL,"
                           " CAP VARCHAR(200),"
                           " OBJNAME VARCHAR(255),"
                           " FID INTEGER DEFAULT 0 NOT NULL,"
                           " MD_TYPE INTEGER DEFAULT 0 NOT NULL,"
                           " FMMODAL INTEGER DEFAULT 0 NOT NULL,"
                           " ONBAR INTEGER DEFAULT 0 NOT NULL,"
                           " ICO BLOB SUB_TYPE 0)"));
    // PASSWORD_HASH holds an Argon2id string, which is shorter than 128 characters. The value '!'
    // marks a locked account, since verify rejects anything without the Argon2id prefix.
    db.exec(QStringLiteral("CREATE TABLE APP_USERS ("
                           " USER_NAME VARCHAR(50) NOT NULL PRIMARY KEY,"
                           " PASSWORD_HASH VARCHAR(128) NOT NULL,"
                           " USER_NUMBER INTEGER DEFAULT 0 NOT NULL,"
                           " TEXT1 VARCHAR(200),"
                           " TEXT2 VARCHAR(200),"
                           " WELCOME_HEAD VARCHAR(200),"
                           " WELCOME_TAIL VARCHAR(200),"
                           " RIGHTS BLOB SUB_TYPE TEXT)"));
    db.commit();
}

// Each instance registers its connection under a fresh UUID name, so several instances can be open
// at once without clashing in Qt's connection registry.
ServerDatabase::ServerDatabase(const QString &file)
    : m_connectionName(QUuid::createUuid().toString())
{
    // Same engine mode as every other program of the project.
    FirebirdEnvironment::prepare();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    m_db.setDatabaseName(file);
    m_db.setUserName(QString::fromLatin1(User));
    m_db.setPassword(QString::fromLatin1(Password)); // embedded access ignores it
    // UTF8 as the connection's character set, so names and texts in any script are stored and read
    // back unchanged.
    m_db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!m_db.open()) {
        const QString reason = m_db.lastError().text();
        // The handle is released before removeDatabase, since Qt expects no copy of the connection
        // to be alive when it is removed.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw Exception(ErrorText::withCause(
            QCoreApplication::translate(
                "ServerDatabase",
                "Cannot open the server's database %1. Check that the file and its folder may be written.")
                .arg(file),
            reason));
    }
    // From here on the instance always works inside a transaction; commit ends it and opens the
    // next.
    m_db.transaction();
    // Runs on every open; it changes nothing unless the old SALT column is still there.
    upgradeUsers();
}

// Databases made before passwords were hashed with Argon2id kept a salted
// SHA-256, which is too quick to guess: those accounts are locked until the
// administrator gives them a new password.
void ServerDatabase::upgradeUsers()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'APP_USERS'"
                               " AND RDB$FIELD_NAME = 'SALT'")))
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the users"));
    // One row back means SALT still exists; no row means the upgrade was already done or was never
    // needed.
    if (!q.next())
        return;
    // Closes the cursor on the system table before the table is altered.
    q.finish();
    // Each exec commits on its own, so both column changes are stored before the accounts are
    // locked.
    exec(QStringLiteral("ALTER TABLE APP_USERS DROP SALT"));
    exec(QStringLiteral("ALTER TABLE APP_USERS ALTER COLUMN PASSWORD_HASH TYPE VARCHAR(128)"));
    // Every account gets '!', which verify rejects, so no old password works until the
    // administrator sets a new one.
    update(QStringLiteral("UPDATE APP_USERS SET PASSWORD_HASH = '!'"), {},
           QCoreApplication::translate("ServerDatabase", "Cannot lock the old accounts"));
    commit();
    fprintf(stderr, "tremlinsvr: %s\n",
            qPrintable(QCoreApplication::translate("ServerDatabase",
                                                   "the accounts of this database kept their passwords in an old "
                                                   "form and are locked; give each a new password with "
                                                   "\"tremlinsvr user passwd NAME\"")));
}

ServerDatabase::~ServerDatabase()
{
    // Anything not committed is dropped. The handle is released before the connection name is
    // removed, as in the constructor's failure path.
    m_db.rollback();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void ServerDatabase::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    // Used for DDL. On failure raise throws, so nothing is committed.
    if (!q.exec(sql))
        raise(q, QCoreApplication::translate("ServerDatabase", "Database statement failed"));
    // DDL must be committed before the tables can be used.
    commit();
}

void ServerDatabase::commit()
{
    // If the commit fails, no new transaction is opened and Exception is thrown with the
    // database's text; otherwise the next transaction starts at once.
    if (!m_db.commit())
        throw Exception(
            ErrorText::withCause(QCoreApplication::translate("ServerDatabase",
                                                             "The server's database cannot store the change"),
                                 m_db.lastError().text()));
    m_db.transaction();
}

void ServerDatabase::addCatalogueRow(const CatalogueRow &row)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO MD_CATALOGUE (ID, SORT_NO, CAP, OBJNAME, FID, MD_TYPE, FMMODAL, ONBAR, ICO)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The next sort number is read from the table once, for the first row this instance adds, and
    // then counted up in memory. With rows numbered up to 7, the next row gets 8 and the one after
    // it 9; an empty table starts at 1.
    if (m_nextSortNo < 0) {
        QSqlQuery max(m_db);
        if (!max.exec(QStringLiteral("SELECT COALESCE(MAX(SORT_NO), 0) FROM MD_CATALOGUE")) || !max.next())
            raise(max, QCoreApplication::translate("ServerDatabase", "Cannot read the catalogue"));
        m_nextSortNo = max.value(0).toInt() + 1;
    }
    q.addBindValue(row.id);
    q.addBindValue(m_nextSortNo);
    q.addBindValue(textOrNull(row.cap));
    q.addBindValue(textOrNull(row.objName));
    q.addBindValue(row.fid);
    q.addBindValue(row.type);
    q.addBindValue(row.fmmodal);
    q.addBindValue(row.onbar);
    // A null icon binds as a NULL blob, an empty but non-null one as an empty blob.
    q.addBindValue(row.ico.isNull() ? QVariant(QVariant::ByteArray) : QVariant(row.ico));
    if (!q.exec())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot store catalogue row %1").arg(row.id));
    // Counted up only after a successful insert, so a failed row leaves no gap.
    ++m_nextSortNo;
}

void ServerDatabase::addUser(const QString &name, const QString &password, int number, const QString &text1,
                             const QString &text2, const QString &welcomeHead, const QString &welcomeTail,
                             const QString &rights)
{
    {
        // The check ignores case, as every lookup here does, so "Ann" and "ANN" cannot both exist;
        // the primary key alone would compare the names exactly.
        QSqlQuery taken(m_db);
        taken.prepare(QStringLiteral("SELECT 1 FROM APP_USERS WHERE UPPER(USER_NAME) = UPPER(?)"));
        taken.addBindValue(name);
        if (!taken.exec())
            raise(taken, QCoreApplication::translate("ServerDatabase", "Cannot read the users"));
        if (taken.next())
            throw Exception(QCoreApplication::translate("ServerDatabase", "The user %1 exists already").arg(name));
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO APP_USERS (USER_NAME, PASSWORD_HASH, USER_NUMBER, TEXT1, TEXT2,"
                             " WELCOME_HEAD, WELCOME_TAIL, RIGHTS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(name);
    // Only the hash string is stored. It is ASCII, so the Latin-1 conversion keeps it unchanged.
    q.addBindValue(QString::fromLatin1(PasswordHash::make(password)));
    q.addBindValue(number);
    q.addBindValue(textOrNull(text1));
    q.addBindValue(textOrNull(text2));
    q.addBindValue(textOrNull(welcomeHead));
    q.addBindValue(textOrNull(welcomeTail));
    q.addBindValue(textOrNull(rights));
    // Nothing is committed here; the caller decides when, with commit. The same holds for
    // addCatalogueRow.
    if (!q.exec())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot store user %1").arg(name));
}

// Binds the values in order to the ? placeholders and returns the number of rows changed. The
// setters below compare that number with zero to tell whether the user exists.
int ServerDatabase::update(const QString &sql, const QVariantList &values, const QString &what)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        raise(q, what);
    return q.numRowsAffected();
}

bool ServerDatabase::setPassword(const QString &name, const QString &password)
{
    // The hash is computed even when no such user exists; the answer is then false.
    return update(QStringLiteral("UPDATE APP_USERS SET PASSWORD_HASH = ? WHERE UPPER(USER_NAME) = UPPER(?)"),
                  {QString::fromLatin1(PasswordHash::make(password)), name},
                  QCoreApplication::translate("ServerDatabase", "Cannot store the password of %1").arg(name))
           > 0;
}

bool ServerDatabase::setRights(const QString &name, const QString &rights)
{
    return update(QStringLiteral("UPDATE APP_USERS SET RIGHTS = ? WHERE UPPER(USER_NAME) = UPPER(?)"),
                  {textOrNull(rights), name},
                  QCoreApplication::translate("ServerDatabase", "Cannot store the rights of %1").arg(name))
           > 0;
}

bool ServerDatabase::removeUser(const QString &name)
{
    return update(QStringLiteral("DELETE FROM APP_USERS WHERE UPPER(USER_NAME) = UPPER(?)"), {name},
                  QCoreApplication::translate("ServerDatabase", "Cannot remove user %1").arg(name))
           > 0;
}

QList<ServerDatabase::UserRow> ServerDatabase::users()
{
    QSqlQuery q(m_db);
    // Only name, number and rights are listed; the hashes stay in the table.
    if (!q.exec(QStringLiteral("SELECT USER_NAME, USER_NUMBER, RIGHTS FROM APP_USERS ORDER BY USER_NAME")))
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the users"));
    QList<UserRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
    return rows;
}

int ServerDatabase::nextUserNumber()
{
    QSqlQuery q(m_db);
    // An empty table gives 1; otherwise one more than the largest number in use, so with 1, 2 and
    // 5 taken the result is 6.
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(USER_NUMBER), 0) + 1 FROM APP_USERS")) || !q.next())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the users"));
    return q.value(0).toInt();
}

bool ServerDatabase::checkPassword(const QString &name, const QString &password)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT PASSWORD_HASH FROM APP_USERS WHERE UPPER(USER_NAME) = UPPER(?)"));
    q.addBindValue(name);
    if (!q.exec())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the users"));
    // An unknown name still costs a full hash check through spend, so the time taken does not show
    // whether the name exists.
    if (!q.next()) {
        PasswordHash::spend(password);
        return false;
    }
    // Latin-1 gives back the ASCII bytes of the stored hash. A locked account's '!' fails verify's
    // prefix test.
    return PasswordHash::verify(q.value(0).toString().toLatin1(), password);
}

int ServerDatabase::catalogueRowCount()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM MD_CATALOGUE")) || !q.next())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot count the catalogue"));
    return q.value(0).toInt();
}

QByteArray ServerDatabase::cataloguePacket()
{
    QSqlQuery q(m_db);
    // Forward-only, so the query does not keep rows it has already passed; next() is all this loop
    // uses.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, CAP, OBJNAME, FID, MD_TYPE, FMMODAL, ONBAR, ICO"
                               " FROM MD_CATALOGUE ORDER BY SORT_NO")))
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the catalogue"));
    // The fields follow the order of the SELECT columns, because each row is copied by position.
    TDataPacketWriter w;
    w.addField(QStringLiteral("id"), TFieldType::Integer);
    w.addField(QStringLiteral("cap"), TFieldType::String, 200);
    w.addField(QStringLiteral("OBJname"), TFieldType::String, 255);
    w.addField(QStringLiteral("fid"), TFieldType::Integer);
    w.addField(QStringLiteral("type"), TFieldType::Integer);
    w.addField(QStringLiteral("fmmodal"), TFieldType::Integer);
    w.addField(QStringLiteral("onbar"), TFieldType::Integer);
    w.addField(QStringLiteral("ico"), TFieldType::Blob);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < 8; ++i)
            row << q.value(i);
        w.addRow(row);
    }
    // An error while fetching ends next() early; it is checked here so that part of the catalogue
    // is not returned as the whole.
    if (q.lastError().isValid())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the catalogue"));
    return w.packet();
}

QByteArray ServerDatabase::signInPacket(const QString &name)
{
    QSqlQuery q(m_db);
    // WELCOME_TAIL comes before WELCOME_HEAD here, matching the order of the packet's fields
    // below.
    q.prepare(QStringLiteral("SELECT USER_NUMBER, TEXT1, TEXT2, WELCOME_TAIL, WELCOME_HEAD, RIGHTS"
                             " FROM APP_USERS WHERE UPPER(USER_NAME) = UPPER(?)"));
    q.addBindValue(name);
    if (!q.exec())
        raise(q, QCoreApplication::translate("ServerDatabase", "Cannot read the users"));
    // A user removed after the password check gets the same text as a wrong password.
    if (!q.next())
        throw Exception(QString::fromUtf8(wrongPasswordMessage()));

    TDataPacketWriter w;
    w.addField(QStringLiteral("Number"), TFieldType::Integer);
    w.addField(QStringLiteral("Text1"), TFieldType::String, 200);
    w.addField(QStringLiteral("Text2"), TFieldType::String, 200);
    w.addField(QStringLiteral("WelcomeTail"), TFieldType::String, 200);
    w.addField(QStringLiteral("WelcomeHead"), TFieldType::String, 200);
    w.addField(QStringLiteral("Rights"), TFieldType::String);
    QVariantList row;
    for (int i = 0; i < 6; ++i)
        row << q.value(i);
    w.addRow(row);
    return w.packet();
}
