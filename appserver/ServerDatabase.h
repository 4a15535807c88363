#pragma once

#include "CatalogueRow.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// The application server's storage: the module catalogue and the users, in
// a Firebird database file of its own. Errors throw Exception with the
// database's message. Not thread-safe: the server answers on one thread.
class ServerDatabase
{
public:
    static constexpr const char FileName[] = "tremlinsvr.fdb";
    static constexpr const char User[] = "SYSDBA";
    static constexpr const char Password[] = "masterkey";

    // Creates a new, empty database (schema only) in place of any old file.
    static void createFile(const QString &file);

    explicit ServerDatabase(const QString &file);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    void addCatalogueRow(const CatalogueRow &row);
    struct UserRow
    {
        QString name;
        int number = 0;
        QString rights;
    };

    // Stores a slow salted hash of the password (PasswordHash), never the
    // password. Throws Exception when the name is taken.
    void addUser(const QString &name, const QString &password, int number, const QString &text1, const QString &text2,
                 const QString &welcomeHead, const QString &welcomeTail, const QString &rights);
    // Each false when there is no such user; names match without regard to case.
    bool setPassword(const QString &name, const QString &password);
    bool setRights(const QString &name, const QString &rights);
    bool removeUser(const QString &name);
    QList<UserRow> users();
    int nextUserNumber();
    // False for a wrong password and for an unknown user (which costs as
    // much time as a known one).
    bool checkPassword(const QString &name, const QString &password);
    void commit();

    // The catalogue as a data packet, rows in catalogue order.
    QByteArray cataloguePacket();
    int catalogueRowCount();
    // The sign-in record of a user (whose password was checked) as a
    // one-row data packet; throws Exception when the user is gone.
    QByteArray signInPacket(const QString &name);

    static const char *wrongPasswordMessage();

private:
    void exec(const QString &sql);
    void upgradeUsers();
    int update(const QString &sql, const QVariantList &values, const QString &what);

    QString m_connectionName;
    QSqlDatabase m_db;
    int m_nextSortNo = -1; // catalogue order of the next row added
};
