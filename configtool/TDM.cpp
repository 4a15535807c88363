#include "TDM.h"

#include "settings/ConfigLocations.h"
#include "DbNames.h"
#include "app/Exception.h"
#include "db/DatabaseName.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBSQL.h"
#include "db/TIBTransaction.h"

// Updates that give up on a row another program holds.
#include "app/ErrorText.h"
#include "db/LockWaitLimit.h"

#include <QDir>

TDM::TDM(const QString &programDir, QObject *parent)
    : QObject(parent)
    , IBDB(new TIBDatabase(this))
    , IBTran(new TIBTransaction(this))
    , IBUpico(new TIBSQL(IBDB, IBTran, this))
    , IBSelect(new TIBQuery(IBDB, IBTran, this))
{
    IBDB->setLoginPrompt(false);
    IBDB->setSQLDialect(3);
    IBDB->setIdleTimer(0);
    IBDB->setDefaultTransaction(IBTran);
    IBTran->setDefaultDatabase(IBDB);
    DataModuleCreate(programDir);
}

TDM::~TDM()
{
    // What was not committed is rolled back with the connection.
    IBDB->close();
}

void TDM::DataModuleCreate(const QString &programDir)
{
    const TIniFile ini = ConfigLocations(programDir).configIni();
    const QString password = ini.readString(QStringLiteral("Local"), QStringLiteral("PWD"),
                                            QString::fromLatin1(DbNames::DefaultPassword));
    const QString file = ini.readString(QStringLiteral("Local"), QStringLiteral("file"),
                                        QString::fromLatin1(DbNames::DefaultFile));
    // The administrator's own user on a database server, one that may write.
    const QString user = ini.readString(QStringLiteral("Local"), QStringLiteral("user"), QLatin1String(DbNames::User));
    IBDB->close();
    IBDB->params().clear();
    IBDB->params() << QStringLiteral("user_name=") + user << QStringLiteral("password=") + password;
    // A relative name is appended to the program directory as it stands; a
    // full path or a database server's name (as an administrator may write it
    // for Brastel) is taken as it is.
    IBDB->setDatabaseName(DatabaseName::resolve(file, programDir));
}

QString TDM::databaseName() const
{
    return IBDB->databaseName();
}

QStringList TDM::params() const
{
    return IBDB->params();
}

void TDM::updateColumn(const QString &statement, const QString &param, const QVariant &value, bool commitNow)
{
    try {
        IBUpico->close();
        IBUpico->setSQL(statement);
        IBUpico->setParamInteger(QStringLiteral("sid"), 1);
        switch (value.type()) {
        case QVariant::Invalid:
            IBUpico->setParamNull(param);
            break;
        case QVariant::ByteArray:
            IBUpico->setParamBlob(param, value.toByteArray());
            break;
        case QVariant::Double:
            IBUpico->setParamDouble(param, value.toDouble());
            break;
        case QVariant::Int:
            IBUpico->setParamInteger(param, value.toInt());
            break;
        default:
            IBUpico->setParamString(param, value.toString());
        }
        IBDB->ensureConnected();
        {
            // A row held by another program must not freeze the window.
            LockWaitLimit limit(IBDB, LockWaitMilliseconds);
            try {
                IBUpico->execQuery();
            } catch (const std::exception &e) {
                if (!limit.expired())
                    throw;
                throw Exception(ErrorText::withCause(
                    tr("Another program is changing the look at this moment, so the change was not stored. "
                       "Try again when it has finished."),
                    Exception::messageOf(e)));
            }
        }
        if (commitNow)
            IBTran->commit();
    } catch (const std::exception &e) {
        setPending(m_pending && IBTran->inTransaction());
        // A plain error with the database's message; nothing is rolled back.
        throw Exception(Exception::messageOf(e));
    }
    // A commit takes along whatever was waiting in the transaction.
    setPending(!commitNow);
    emit columnUpdated(statement, value);
}

void TDM::commit()
{
    try {
        IBTran->commit();
    } catch (...) {
        setPending(m_pending && IBTran->inTransaction());
        throw;
    }
    setPending(false);
}

void TDM::discardPending()
{
    IBTran->rollback();
    setPending(false);
}

bool TDM::hasPendingChange() const
{
    return m_pending;
}

void TDM::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit pendingChanged(pending);
}

bool TDM::inTransaction() const
{
    return IBTran->inTransaction();
}

void TDM::openSelect(const QString &statement)
{
    IBSelect->close();
    IBSelect->setSQL(statement);
    IBSelect->setParamInteger(QStringLiteral("sid"), 1);
    IBSelect->open();
}

void TDM::closeSelect()
{
    IBSelect->close();
}

bool TDM::selectHasRow() const
{
    return IBSelect->isActive() && !IBSelect->isEmpty();
}

int TDM::selectInteger(const QString &field) const
{
    return IBSelect->asInteger(field);
}

QString TDM::selectText(const QString &field) const
{
    return IBSelect->asString(field);
}

bool TDM::selectIsNull(const QString &field) const
{
    return IBSelect->isNull(field);
}

QByteArray TDM::selectBlob(const QString &field) const
{
    return IBSelect->asBytes(field);
}
