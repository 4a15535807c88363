/*
 * Wraps one named Qt connection on the QIBASE driver, which sqlDatabase() creates on first use and
 * every method then reaches by name. Settings are only stored until open() applies them;
 * ensureConnected() calls open() before each statement. A failed open records its cause for
 * lastFailure(), and close() rolls back the default transaction before disconnecting.
 */
#include "db/TIBDatabase.h"

#include "app/Exception.h"
#include "app/ErrorText.h"
#include "db/DatabaseName.h"
#include "db/FirebirdClient.h"
#include "db/FirebirdEnvironment.h"
#include "db/TIBTransaction.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlError>

namespace {
// Gives each object its own connection name, such as TIBDatabase-0 and then TIBDatabase-1. Qt's
// connection registry is global, so a shared name would mean a shared connection.
QAtomicInt connectionCounter;
}

TIBDatabase::TIBDatabase(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("TIBDatabase-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

TIBDatabase::~TIBDatabase()
{
    // close() rolls back first; the name is then removed so the registry no longer holds this
    // connection.
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QString TIBDatabase::paramValue(const QString &name) const
{
    QString value;
    for (const QString &line : m_params) {
        const int eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that have no '=' or that start with one. The value keeps everything
        // after the first '=', untrimmed. The loop never stops at a match, so "password=a"
        // followed by "PASSWORD=b" gives "b".
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            value = line.mid(eq + 1);
    }
    return value;
}

void TIBDatabase::setDefaultTransaction(TIBTransaction *transaction)
{
    m_transaction = transaction;
    // The check ends the mutual calls between the two setters.
    if (transaction && transaction->defaultDatabase() != this)
        transaction->setDefaultDatabase(this);
}

TIBTransaction *TIBDatabase::defaultTransaction() const
{
    return m_transaction;
}

QSqlDatabase TIBDatabase::sqlDatabase() const
{
    if (QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase::database(m_connectionName, false);
    // The engine's configuration is read at its first use: set it up first.
    FirebirdEnvironment::prepare();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    if (!db.isValid())
        throw Exception(tr("The local database cannot be used: the database driver QIBASE is not installed. "
                           "Install the package libqt5sql5-ibase."));
    return db;
}

void TIBDatabase::open()
{
    if (connected())
        return;
    if (m_sqlDialect != 3)
        throw Exception(tr("SQL dialect %1 is not supported; use dialect 3.").arg(m_sqlDialect));
    QSqlDatabase db = sqlDatabase();
    db.setDatabaseName(m_databaseName);
    db.setUserName(paramValue(QStringLiteral("user_name")));
    db.setPassword(paramValue(QStringLiteral("password")));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // Reset before the attempt, so after a success lastFailure() reads Other.
    m_failure = IBError::Cause::Other;
    QElapsedTimer timer;
    timer.start();
    if (db.open())
        return;
    // With a 10-second timeout, for example, a remote failure after 9500 ms or more counts as
    // unreachable. The 500 ms margin also catches attempts that ended just short of the limit.
    if (DatabaseName::isRemote(m_databaseName)
        && timer.elapsed() >= FirebirdEnvironment::ConnectionTimeoutSeconds * 1000 - 500) {
        // The server did not answer in time; asking again would double the wait.
        m_failure = IBError::Cause::Unreachable;
    } else {
        // The driver gives only a coarse code: the advice follows the engine's own.
        const FirebirdClient::AttachStatus status =
            FirebirdClient::attachStatus(m_databaseName, db.userName(), db.password(),
                                         FirebirdEnvironment::ConnectionTimeoutSeconds);
        m_failure = IBError::causeOf(status.codes, status.osError, status.texts);
    }
    throw Exception(ErrorText::withCause(IBError::advice(m_failure, m_databaseName), IBError::message(db.lastError())));
}

void TIBDatabase::ensureConnected()
{
    open();
}

bool TIBDatabase::connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void TIBDatabase::close()
{
    if (!connected())
        return;
    // Nothing uncommitted survives a close: what the user did not confirm is dropped.
    if (m_transaction)
        m_transaction->rollback();
    QSqlDatabase::database(m_connectionName, false).close();
}
