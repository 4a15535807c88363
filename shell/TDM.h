#pragma once

#include "ServerDefaults.h"

#include <QObject>
#include <QString>

#include <future>
#include <memory>

class CatalogueIcons;
class TClientDataSet;
class THTTPRIO;
class TIBDatabase;
class TIBQuery;
class TIBTransaction;
class TSoapConnection;

// Brastel's data module: the connections to the application server and the
// settings read from Config.ini at creation. Created first, before the
// sign-in, and kept until the program ends. Creation connects nothing.
class TDM : public QObject
{
    Q_OBJECT
public:
    // Defaults of Config.ini.
    static constexpr const char *DefaultUrl = ServerDefaults::Url;
    static constexpr const char *DefaultFsvr = ServerDefaults::Fsvr;
    static constexpr const char *DefaultWsdl = ServerDefaults::Wsdl;
    static constexpr int DefaultNavWidth = 230;
    static constexpr int DefaultNavFongSize = 25;
    // "Server"/"Timeout": seconds a whole call to the server may take (0: no
    // limit); more than a day is taken as a day, so milliseconds fit an int.
    static constexpr int DefaultTimeoutS = 60;
    static constexpr int MaxTimeoutS = 24 * 3600;
    static constexpr const char CatalogueProvider[] = "prvMdChientSel";
    static constexpr const char InfoStatement[] = "Select * from  client_info";

    // programDir with its trailing separator; empty: the executable's.
    explicit TDM(const QString &programDir = QString(), QObject *parent = nullptr);
    ~TDM() override;

    TSoapConnection *SoapConn;
    TClientDataSet *cdsMdChientSel;
    TSoapConnection *ThreadConn;
    THTTPRIO *mainHTTPRIO;
    // The local appearance database; nothing connects before the first query.
    TIBDatabase *IBDB;
    TIBTransaction *IBTran;
    TIBQuery *IBQinfo; // "Select * from  client_info"
    // Icons of the catalogue prepared with its prefetch; the tree build
    // takes them and lets them go.
    std::shared_ptr<CatalogueIcons> catalogueIcons;

    // Values kept for the life of the program.
    const QString &programDir() const { return m_programDir; }
    const QString &url() const { return m_url; } // exactly as read
    int navWidth() const { return m_navWidth; }
    int navFongSize() const { return m_navFongSize; }
    const QString &dbFile() const { return m_dbFile; }
    const QString &dbPassword() const { return m_dbPassword; }
    const QString &dbUser() const { return m_dbUser; }
    const QString &caFile() const { return m_caFile; } // "Server"/"CAFile", empty when absent

    // Attaches to the local database once on a thread of its own and lets
    // go, so that the engine is loaded and started before the first real
    // attach needs it (the first attach in a process costs several times
    // the next). Failures are left to the real attach to report.
    void warmUpDatabase();

public slots:
    // Reads Config.ini and sets the addresses; runs once, from the constructor.
    void DataModuleCreate();
    // The login plug-in may point SoapConn at another server (its "设置"):
    // the invoker and the modules' base address follow the connection.
    void followSignInAddress();
    // Keeps the windows answering while the invoker sends a request.
    void mainHTTPRIOHTTPWebNode1PostingData(qint64 sent, qint64 total);

private:
    QString m_programDir;
    QString m_url;
    QString m_fsvr;
    QString m_wsdl;
    QString m_caFile;
    QString m_dbPassword;
    QString m_dbFile;
    QString m_dbUser;
    int m_navWidth = DefaultNavWidth;
    int m_navFongSize = DefaultNavFongSize;
    std::future<void> m_warmUp;
};
