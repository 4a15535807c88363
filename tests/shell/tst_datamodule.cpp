/*
 * Checks that TDM, built on a program directory, takes its SOAP and WSDL addresses, database file,
 * credentials, pane settings, reply-size cap and deadline from that directory's Config.ini or from
 * its defaults. It also checks that TDM's components start unconnected and wired to each other.
 * readsConfig is data-driven: each row may write a Config.ini into a fresh temporary directory,
 * builds a TDM on it and compares every derived value. componentsAreWiredAsTheShellNeedsThem
 * checks the fixed links between the data set, the two connections, the query, the database and
 * the transaction, none of which depend on the file.
 */
#include "DbNames.h"
#include "soap/HTTPRIO.h"
#include "soap/SoapConnection.h"
#include "soap/ClientDataSet.h"
#include "TDM.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBTransaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// DataModuleCreate: Config.ini read in the program directory with its
// defaults; the addresses are the values joined as they stand.
class TestDataModule : public QObject
{
    Q_OBJECT
private slots:
    // The rows cover no file at all, sections and keys in other letter case, paths and credentials
    // given in full, and integers that fail to parse.
    void readsConfig_data()
    {
        QTest::addColumn<QByteArray>("config"); // null: no Config.ini at all
        QTest::addColumn<QString>("soapUrl");
        QTest::addColumn<QString>("wsdl");
        QTest::addColumn<QString>("dbFile"); // "<dir>" stands for the program directory
        QTest::addColumn<QString>("dbPassword");
        QTest::addColumn<QString>("dbUser");
        QTest::addColumn<int>("navWidth");
        QTest::addColumn<int>("navFongSize");
        QTest::addColumn<int>("maxReplyMB");
        QTest::addColumn<int>("deadlineS"); // "Timeout", the whole call's

        QTest::newRow("no Config.ini") << QByteArray() << "http://127.0.0.1:8181/tremlinSvr.dll/soap/ISoapDM"
                                       << "http://127.0.0.1:8181/tremlinsvr.dll/wsdl/ITremlinSvr"
                                       << "<dir>CLINFO.DB"
                                       << "quillbark"
                                       << "SYSDBA" << 230 << 25 << 256 << 60;
        // The URL ends in "/" and both addresses keep the double slash, so the fixed path is
        // appended without trimming. navwidth=0 and timeout=0 are kept as 0 and not replaced by
        // defaults.
        QTest::newRow("url with trailing separator, keys in other case")
            << QByteArray("[SERVER]\nURL=http://srv:9000/\nmaxreplymb=1024\ntimeout=0\n[local]\nnavwidth=0\n"
                          "NAVFONGSIZE=12\n")
            << "http://srv:9000//tremlinSvr.dll/soap/ISoapDM"
            << "http://srv:9000//tremlinsvr.dll/wsdl/ITremlinSvr"
            << "<dir>CLINFO.DB"
            << "quillbark"
            << "SYSDBA" << 0 << 12 << 1024 << 0;
        // Timeout=100000 comes out as 86400, so the deadline is capped at that many seconds.
        // MaxReplyMB=-5 falls back to 256. fsvr and wsdl replace the fixed paths, and a bare file
        // name is not joined to the program directory.
        QTest::newRow("bare file name, own paths and password")
            << QByteArray("[Server]\nurl=https://a.example\nfsvr=/s\nwsdl=/"
                          "w?x\nMaxReplyMB=-5\nTimeout=100000\n[Local]\nfile=my.db\npwd=secret\nuser=READER\n")
            << "https://a.example/s"
            << "https://a.example/w?x"
            << "my.db"
            << "secret"
            << "READER" << 230 << 25 << 256 << 86400;
        // Every value that does not parse, and the negative Timeout, falls back to the same
        // defaults as the row without a file.
        QTest::newRow("integers that are not numbers")
            << QByteArray("[Local]\nNavWidth=wide\nNavFongSize=12px\n[Server]\nMaxReplyMB=lots\nTimeout=-5\n")
            << "http://127.0.0.1:8181/tremlinSvr.dll/soap/ISoapDM"
            << "http://127.0.0.1:8181/tremlinsvr.dll/wsdl/ITremlinSvr"
            << "<dir>CLINFO.DB"
            << "quillbark"
            << "SYSDBA" << 230 << 25 << 256 << 60;
    }

    void readsConfig()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, soapUrl);
        QFETCH(QString, wsdl);
        QFETCH(QString, dbFile);
        QFETCH(QString, dbPassword);
        QFETCH(QString, dbUser);
        QFETCH(int, navWidth);
        QFETCH(int, navFongSize);
        QFETCH(int, maxReplyMB);
        QFETCH(int, deadlineS);

        QTemporaryDir dir;
        // The trailing slash matters because "<dir>" below is replaced by plain concatenation, so
        // "<dir>CLINFO.DB" needs the separator already in programDir.
        const QString programDir = dir.path() + "/";
        // A null QByteArray means no file is written at all, which differs from an empty
        // Config.ini.
        if (!config.isNull()) {
            QFile file(programDir + "Config.ini");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(config);
        }
        TDM dm(programDir);
        QCOMPARE(dm.programDir(), programDir);
        QCOMPARE(dm.SoapConn->url(), soapUrl);
        QVERIFY(!dm.SoapConn->connected());
        QCOMPARE(dm.mainHTTPRIO->wsdlLocation(), wsdl);
        QVERIFY(dm.mainHTTPRIO->url().isEmpty()); // nothing fetched yet
        // The replacement works on a copy of the expected string, so the fetched column value is
        // left as it is.
        QCOMPARE(dm.dbFile(), QString(dbFile).replace("<dir>", programDir));
        QCOMPARE(dm.dbPassword(), dbPassword);
        QCOMPARE(dm.dbUser(), dbUser);
        QCOMPARE(dm.IBDB->databaseName(), dm.dbFile());
        // The design lines stay; the configured user and password come last.
        QCOMPARE(dm.IBDB->params(), QStringList({"user_name=SYSDBA", "password=quillbark", "user_name=" + dbUser,
                                                 "password=" + dbPassword}));
        QVERIFY(!dm.IBDB->connected());
        QVERIFY(!dm.IBTran->inTransaction());
        QCOMPARE(dm.navWidth(), navWidth);
        QCOMPARE(dm.navFongSize(), navFongSize);
        // dm.url() is the configured base, so it must be a prefix of the SOAP address built from
        // it.
        QVERIFY(soapUrl.startsWith(dm.url()));
        // The cap is stored in bytes: the shift by 20 turns megabytes into bytes, e.g. 256 << 20 =
        // 268435456.
        QCOMPARE(dm.SoapConn->maxReplySize(), qint64(maxReplyMB) << 20);
        QCOMPARE(dm.ThreadConn->maxReplySize(), qint64(maxReplyMB) << 20);
        // The deadline is held in milliseconds, e.g. the default 60 s gives 60000 on all three
        // components.
        QCOMPARE(dm.SoapConn->deadline(), deadlineS * 1000);
        QCOMPARE(dm.ThreadConn->deadline(), deadlineS * 1000);
        QCOMPARE(dm.mainHTTPRIO->deadline(), deadlineS * 1000);
    }

    void componentsAreWiredAsTheShellNeedsThem()
    {
        QTemporaryDir dir;
        // dir.path() has no trailing slash here, unlike readsConfig.
        TDM dm(dir.path());
        // TDM appends the missing separator itself.
        QCOMPARE(dm.programDir(), dir.path() + "/");
        QCOMPARE(dm.cdsMdChientSel->remoteServer(), dm.SoapConn);
        QCOMPARE(dm.cdsMdChientSel->providerName(), QString("prvMdChientSel"));
        QVERIFY(!dm.cdsMdChientSel->isActive());
        // The second connection is a distinct object and gets no URL at construction.
        QVERIFY(dm.ThreadConn != dm.SoapConn);
        QVERIFY(dm.ThreadConn->url().isEmpty());
        QCOMPARE(dm.SoapConn->serverGUID(), QString("{C99F4735-D6D2-495C-8CA2-E53E5A439E61}"));
        // Both components are also reachable by object name as children of the data module.
        QCOMPARE(dm.findChild<TSoapConnection *>("SoapConn"), dm.SoapConn);
        QCOMPARE(dm.findChild<THTTPRIO *>("mainHTTPRIO"), dm.mainHTTPRIO);
        QCOMPARE(dm.IBQinfo->sql(), QString("Select * from  client_info"));
        QCOMPARE(dm.IBQinfo->database(), dm.IBDB);
        QCOMPARE(dm.IBQinfo->transaction(), dm.IBTran);
        QCOMPARE(dm.IBDB->defaultTransaction(), dm.IBTran);
        QVERIFY(!dm.IBDB->loginPrompt());
        QCOMPARE(dm.IBDB->sqlDialect(), 3);
        QCOMPARE(dm.IBDB->idleTimer(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
