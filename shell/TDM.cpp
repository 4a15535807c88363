/*
 * Builds the two server connections, the catalogue data set, the web-service invoker and the local
 * database components, then reads Config.ini to set their addresses, limits and database login.
 * The constructor applies the design settings first and calls DataModuleCreate last, so the ini
 * values land on top of them. warmUpDatabase copies the parameters and file name DataModuleCreate
 * set, so it only makes sense after construction; the destructor waits for that attach to end.
 * followSignInAddress, called after the sign-in, derives the base address again from wherever
 * SoapConn ended up.
 */
#include "TDM.h"

#include "soap/ClientDataSet.h"
#include "settings/ConfigLocations.h"
#include "DbNames.h"
#include "db/FirebirdEnvironment.h"
#include "soap/HTTPRIO.h"
#include "app/LibraryPath.h"
#include "soap/SoapConnection.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBTransaction.h"

#include <QCoreApplication>

constexpr const char TDM::CatalogueProvider[];
constexpr const char TDM::InfoStatement[];

TDM::TDM(const QString &programDir, QObject *parent)
    : QObject(parent)
    , SoapConn(new TSoapConnection(this))
    , cdsMdChientSel(new TClientDataSet(this))
    , ThreadConn(new TSoapConnection(this))
    , mainHTTPRIO(new THTTPRIO(this))
    , IBDB(new TIBDatabase(this))
    , IBTran(new TIBTransaction(this))
    , IBQinfo(new TIBQuery(IBDB, IBTran, this))
    , m_programDir(programDir)
{
    setObjectName(QStringLiteral("DM"));
    SoapConn->setObjectName(QStringLiteral("SoapConn"));
    cdsMdChientSel->setObjectName(QStringLiteral("cdsMdChientSel"));
    ThreadConn->setObjectName(QStringLiteral("ThreadConn"));
    mainHTTPRIO->setObjectName(QStringLiteral("mainHTTPRIO"));
    IBDB->setObjectName(QStringLiteral("IBDB"));
    IBTran->setObjectName(QStringLiteral("IBTran"));
    IBQinfo->setObjectName(QStringLiteral("IBQinfo"));

    // Design settings of the database components.
    IBDB->params() << QStringLiteral("user_name=%1").arg(QLatin1String(DbNames::User))
                   << QStringLiteral("password=%1").arg(QLatin1String(DbNames::DefaultPassword));
    IBDB->setLoginPrompt(false);
    IBDB->setSQLDialect(3);
    IBDB->setIdleTimer(0);
    // The database and transaction name each other as defaults; IBQinfo was built on both.
    IBDB->setDefaultTransaction(IBTran);
    IBTran->setDefaultDatabase(IBDB);
    IBQinfo->setSQL(QString::fromLatin1(InfoStatement));

    cdsMdChientSel->setRemoteServer(SoapConn);
    cdsMdChientSel->setProviderName(QString::fromLatin1(CatalogueProvider));
    // Every progress report of a request the invoker sends runs the event handler below.
    connect(mainHTTPRIO, &THTTPRIO::postingData, this, &TDM::mainHTTPRIOHTTPWebNode1PostingData);

    DataModuleCreate();
}

TDM::~TDM()
{
    // Waits for a started warm-up to end before the components go.
    if (m_warmUp.valid())
        m_warmUp.wait();
}

void TDM::warmUpDatabase()
{
    // Only the first call starts anything; the future stays valid after it, so later calls return
    // here.
    if (m_warmUp.valid())
        return;
    FirebirdEnvironment::prepare(); // process-wide settings: here, not on the other thread
    // The thread works on copies of the parameters and file name and its own database object,
    // never on IBDB.
    const QStringList params = IBDB->params();
    const QString file = m_dbFile;
    m_warmUp = std::async(std::launch::async, [params, file] {
        TIBDatabase db;
        db.params() = params;
        db.setDatabaseName(file);
        db.setSQLDialect(3);
        try {
            db.open();
        } catch (const std::exception &) {
            // the real attach reports it
        }
    });
}

void TDM::DataModuleCreate()
{
    // Empty takes the executable's directory; any other gets a trailing '/' when it lacks one, so
    // "/opt/app" becomes "/opt/app/".
    if (m_programDir.isEmpty())
        m_programDir = LibraryPath::programDir();
    else if (!m_programDir.endsWith(QLatin1Char('/')))
        m_programDir += QLatin1Char('/');

    const TIniFile ini = ConfigLocations(m_programDir).configIni();
    const QString server = QStringLiteral("Server"), local = QStringLiteral("Local");
    m_url = ini.readString(server, QStringLiteral("url"), QString::fromLatin1(DefaultUrl));
    m_fsvr = ini.readString(server, QStringLiteral("fsvr"), QString::fromLatin1(DefaultFsvr));
    m_wsdl = ini.readString(server, QStringLiteral("wsdl"), QString::fromLatin1(DefaultWsdl));
    m_caFile = ini.readString(server, QStringLiteral("CAFile"), QString());
    m_dbPassword = ini.readString(local, QStringLiteral("pwd"), QString::fromLatin1(DbNames::DefaultPassword));
    // By default the database file lies in the program directory.
    m_dbFile = ini.readString(local, QStringLiteral("file"), m_programDir + QString::fromLatin1(DbNames::DefaultFile));
    // On a database server, a user that may only read is enough.
    m_dbUser = ini.readString(local, QStringLiteral("user"), QString::fromLatin1(DbNames::User));
    m_navWidth = ini.readInteger(local, QStringLiteral("NavWidth"), DefaultNavWidth);
    m_navFongSize = ini.readInteger(local, QStringLiteral("NavFongSize"), DefaultNavFongSize);

    // Megabytes; 0, a negative or an unreadable value keeps the default.
    const int maxReplyMB = ini.readInteger(server, QStringLiteral("MaxReplyMB"), 0);
    // MaxReplyMB=16 gives 16 << 20 = 16777216 bytes; the value is widened to qint64 before the
    // shift.
    const qint64 maxReply = maxReplyMB > 0 ? qint64(maxReplyMB) << 20 : TSoapConnection::DefaultMaxReplySize;

    // Seconds a whole call to the server may take; 0: no limit. A negative
    // or unreadable value keeps the default.
    const int timeoutS = ini.readInteger(server, QStringLiteral("Timeout"), DefaultTimeoutS);
    // Timeout=90 gives 90000 ms, 0 gives 0 (no limit), -5 gives the default 60000, and 100000 is
    // cut to 86400 s, that is 86400000 ms.
    const int deadlineMs = timeoutS < 0 ? DefaultTimeoutS * 1000 : int(qMin(timeoutS, MaxTimeoutS)) * 1000;
    SoapConn->setDeadline(deadlineMs);
    ThreadConn->setDeadline(deadlineMs);
    mainHTTPRIO->setDeadline(deadlineMs);

    // The paths are appended as they stand: no separator is added or removed.
    SoapConn->close();
    SoapConn->setURL(m_url + m_fsvr);
    SoapConn->setMaxReplySize(maxReply);
    ThreadConn->setMaxReplySize(maxReply);
    mainHTTPRIO->setWSDLLocation(m_url + m_wsdl);
    // Certificates trusted for "https://" besides the system's store.
    SoapConn->setCaFile(m_caFile);
    mainHTTPRIO->setCaFile(m_caFile);
    IBDB->close();
    IBDB->setDatabaseName(m_dbFile);
    IBDB->params() << QStringLiteral("user_name=") + m_dbUser << QStringLiteral("password=") + m_dbPassword;
}

void TDM::followSignInAddress()
{
    const QString address = SoapConn->url();
    // Nothing changes while the connection keeps the configured address, or when its address does
    // not end with the fsvr path, since no base can be cut from it then.
    if (address == m_url + m_fsvr || !address.endsWith(m_fsvr))
        return;
    // The base is the address minus its fsvr tail, so from here on url() returns the address the
    // sign-in moved to.
    m_url = address.left(address.size() - m_fsvr.size());
    mainHTTPRIO->setWSDLLocation(m_url + m_wsdl);
}

void TDM::mainHTTPRIOHTTPWebNode1PostingData(qint64, qint64)
{
    // Events, user input included, are handled in the middle of the send, so slots reached from
    // here can run while a request is under way.
    QCoreApplication::processEvents();
}
