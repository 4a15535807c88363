/*
 * Exercises the database layer (TIBDatabase, TIBTransaction, TIBQuery, TIBSQL) on real Firebird
 * files that the clinfo-create tool makes in a fresh temporary folder before each test. Program
 * bundles one connection with its own transaction, a reading query and an update statement, as a
 * client program would use them. Work across processes runs through the dbprobe helper as a child
 * process: a commit seen by a new reader, writes by another user, and a writer killed mid-stream.
 * Other tests cover pure functions: DatabaseName resolution, IBError's mapping of engine codes to
 * causes and advice, LookRow's byte form and PositionString parsing. initTestCase prepares the
 * Firebird environment first.
 */
#include "DbNames.h"
#include "app/Exception.h"
#include "db/DatabaseName.h"
#include "db/FirebirdEnvironment.h"
#include "db/IBError.h"
#include "look/LookRow.h"
#include "settings/PositionString.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBSQL.h"
#include "db/TIBTransaction.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <unistd.h>

// One program's view of a database file: connection, transaction, query, update.
struct Program
{
    // Makes tr the database's default transaction and names the file; nothing connects until the
    // first statement, as creationLeavesNulls checks.
    explicit Program(const QString &file)
    {
        db.setDefaultTransaction(&tr);
        db.setDatabaseName(file);
        db.params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=quillbark");
    }
    // Members are built in declaration order, so db and tr exist before query and sql take their
    // addresses.
    TIBDatabase db;
    TIBTransaction tr;
    TIBQuery query{&db, &tr};
    TIBSQL sql{&db}; // takes the database's default transaction

    // Replaces the statement and opens it; the transaction stays open afterwards.
    void open(const QString &statement)
    {
        query.setSQL(statement);
        query.open();
    }
    // Always binds sid to 1, then picks the setter from the value's type: int, double, byte array,
    // or string for anything else. An invalid QVariant becomes an empty string. With commit false
    // the work stays pending in tr for the caller to commit or drop.
    void update(const QString &statement, const QString &param, const QVariant &value, bool commit = true)
    {
        sql.setSQL(statement);
        sql.setParamInteger(QStringLiteral("sid"), 1);
        switch (value.userType()) {
        case QMetaType::Int:
            sql.setParamInteger(param, value.toInt());
            break;
        case QMetaType::Double:
            sql.setParamDouble(param, value.toDouble());
            break;
        case QMetaType::QByteArray:
            sql.setParamBlob(param, value.toByteArray());
            break;
        default:
            sql.setParamString(param, value.toString());
            break;
        }
        sql.execQuery();
        if (commit)
            tr.commit();
    }
};

class TestDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void creationLeavesNulls();
    void sampleFillsEverything();
    void toolKeepsExistingFile();
    void firstRowOfSeveral();
    void readRules_data();
    void readRules();
    void writesRoundTrip();
    void transactionRules();
    void passwordLines();
    void failures_data();
    void failures();
    void otherUserAndUnreadableFile();
    void remoteNames_data();
    void remoteNames();
    void adviceFollowsTheEngineCode_data();
    void adviceFollowsTheEngineCode();
    void lookRowKeepsTheRow();
    void silentServerIsGivenUp();
    void failedUpdateLeavesData();
    void pictures_data();
    void pictures();
    void secondProcessSeesCommit();
    void killedWriterLeavesFileConsistent_data();
    void killedWriterLeavesFileConsistent();

private:
    // Runs clinfo-create, with --sample when asked, and returns the path even if the tool failed.
    QString create(const QString &name, bool sample = false);
    static QByteArray encode(const char *format);
    // Runs dbprobe and returns its standard output; exitCode and err are filled only when passed.
    static QString probe(const QStringList &args, int *exitCode = nullptr, QString *err = nullptr);

    // Replaced in init() before every test function and data row, so each starts with an untouched
    // CLINFO.DB.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

QString TestDb::create(const QString &name, bool sample)
{
    QString file = m_dir->filePath(name);
    QStringList args{file};
    if (sample)
        args << QStringLiteral("--sample");
    QProcess tool;
    tool.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"), args);
    // A failure or a run over 60 s only warns, so callers check that the file exists.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qWarning() << "clinfo-create failed:" << tool.readAllStandardError();
    return file;
}

QByteArray TestDb::encode(const char *format)
{
    // A 40×30 picture with its left 20 columns blue, so decoders must keep the size, 40×30, that
    // pictures() expects.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 20, 30, Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString TestDb::probe(const QStringList &args, int *exitCode, QString *err)
{
    QProcess p;
    p.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/dbprobe"), args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestDb::initTestCase()
{
    FirebirdEnvironment::prepare();
    QCOMPARE(qgetenv("FIREBIRD"), QFile::encodeName(FirebirdEnvironment::rootDir()));
    QFile conf(FirebirdEnvironment::rootDir() + QStringLiteral("/firebird.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    // The Firebird setup must be in Classic server mode before any test opens a file.
    QVERIFY(conf.readAll().contains("ServerMode = Classic"));
}

void TestDb::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = create(QStringLiteral("CLINFO.DB"));
    QVERIFY(QFileInfo::exists(m_file));
}

void TestDb::creationLeavesNulls()
{
    Program p(m_file);
    // Each table holds exactly one row, with ID 1 and every other column NULL. More than ten
    // columns guards against an empty record passing the loop.
    QVERIFY(!p.db.connected()); // nothing connects before the first statement
    for (const char *table : {DbNames::ClientInfo::Table, DbNames::LoginInfo::Table}) {
        p.open(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        QVERIFY(p.db.connected());
        QVERIFY(!p.query.isEmpty());
        QCOMPARE(p.query.asInteger(QStringLiteral("ID")), 1);
        QSqlRecord columns = p.db.sqlDatabase().record(QLatin1String(table));
        QVERIFY(columns.count() > 10);
        for (int i = 0; i < columns.count(); ++i)
            if (columns.fieldName(i) != QLatin1String("ID"))
                QVERIFY2(p.query.isNull(columns.fieldName(i)), qPrintable(columns.fieldName(i)));
        p.query.next();
        QVERIFY(p.query.eof()); // exactly one row
    }
}

void TestDb::sampleFillsEverything()
{
    // The --sample file has no NULL column in either table.
    Program p(create(QStringLiteral("SAMPLE.DB"), true));
    for (const char *table : {DbNames::ClientInfo::Table, DbNames::LoginInfo::Table}) {
        p.open(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        QSqlRecord columns = p.db.sqlDatabase().record(QLatin1String(table));
        for (int i = 0; i < columns.count(); ++i)
            QVERIFY2(!p.query.isNull(columns.fieldName(i)), qPrintable(columns.fieldName(i)));
    }
    p.query.setSQL(QStringLiteral("SELECT * FROM CLIENT_INFO where id=:sid"));
    p.query.setParamInteger(QStringLiteral("sid"), 1);
    p.query.open();
    QVERIFY(p.query.asString(QStringLiteral("sys_caption")).contains(QStringLiteral("欢迎")));
    QCOMPARE(p.query.asInteger(QStringLiteral("TOP_HEIGHT")), 60);
    // The close and minimise pictures are both 49×21.
    QCOMPARE(p.query.asPicture(QStringLiteral("FORM_ICO_CLOSE"))->size(), QSize(49, 21));
    QCOMPARE(p.query.asPicture(QStringLiteral("FORM_ICO_MIN"))->size(), QSize(49, 21));
    QVERIFY(!p.query.asPicture(QStringLiteral("sys_ground"))->isNull()); // a JPEG one
    const std::optional<QIcon> icon = p.query.asIcon(QStringLiteral("SYS_ICO"));
    // SYS_ICO must load as an icon with three sizes.
    QVERIFY(icon && icon->availableSizes().size() == 3);

    p.open(QStringLiteral("SELECT * FROM LOGIN_INFO"));
    QCOMPARE(p.query.asPicture(QStringLiteral("background"))->size(), QSize(375, 255));
    for (const char *button : {"btn_Set_img", "btn_login_img", "btn_Close_img"})
        QCOMPARE(p.query.asPicture(QLatin1String(button))->size(), QSize(75, 25));
    QRect box;
    // Each position string must parse and lie inside the 375×255 login background.
    for (const char *pos : {"txt_Name_LTWH", "txt_pwd_LTWH", "btn_set_LTWH", "btn_Login_LTWH", "btn_Close_LTWH"}) {
        QVERIFY(PositionString::parse(p.query.asString(QLatin1String(pos)), &box));
        QVERIFY2(QRect(0, 0, 375, 255).contains(box), pos);
    }
}

void TestDb::toolKeepsExistingFile()
{
    QFile garbage(m_dir->filePath(QStringLiteral("mine.db")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("user data");
    garbage.close();
    QProcess tool;
    tool.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"), {garbage.fileName(), QStringLiteral("--sample")});
    QVERIFY(tool.waitForFinished(60000));
    // Without --replace the tool refuses an existing file with exit 1 and leaves its bytes
    // untouched.
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().contains("already exists"));
    QVERIFY(garbage.open(QIODevice::ReadOnly));
    QCOMPARE(garbage.readAll(), QByteArray("user data"));
    // --replace builds beside it and renames: no temporary file is left.
    tool.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"), {garbage.fileName(), QStringLiteral("--replace")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    // Two files: CLINFO.DB from init() and the replaced mine.db, so no temporary file was left
    // behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
    // Reading id through the probe prints "1", so the replacement is a working database.
    QCOMPARE(probe({QStringLiteral("read"), garbage.fileName(), QStringLiteral("id")}), QStringLiteral("1"));
}

void TestDb::firstRowOfSeveral()
{
    Program p(m_file);
    p.update(QStringLiteral("Update CLIENT_INFO Set SYS_Caption = :sCap where id=:sid"), QStringLiteral("sCap"),
             QStringLiteral("first"));
    // Rows 2 and 3 are inserted in one transaction and committed together.
    p.sql.setSQL(QStringLiteral("INSERT INTO CLIENT_INFO (ID, SYS_CAPTION) VALUES (2, 'second')"));
    p.sql.execQuery();
    p.sql.setSQL(QStringLiteral("INSERT INTO CLIENT_INFO (ID, SYS_CAPTION) VALUES (3, 'third')"));
    p.sql.execQuery();
    p.tr.commit();

    p.open(QStringLiteral("Select * from  client_info"));
    QStringList seen;
    for (; !p.query.eof(); p.query.next())
        seen << p.query.asString(QStringLiteral("sys_caption"));
    // The unordered select yields the rows as first, second, third, and the reading loop stops at
    // eof.
    QCOMPARE(seen, QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // Past the end every field reads as NULL; an unknown name is an error.
    QVERIFY(p.query.isNull(QStringLiteral("SYS_CAPTION")));
    QVERIFY_EXCEPTION_THROWN(p.query.asString(QStringLiteral("no_such")), Exception);
    // fieldExists answers false where asString throws.
    QVERIFY(!p.query.fieldExists(QStringLiteral("no_such")));
}

void TestDb::readRules_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("lookup");
    // The lookup column spells the name in mixed case to show that lookups ignore case; the -1 and
    // null-string columns mark checks that are skipped.
    QTest::addColumn<QVariant>("stored"); // invalid: left NULL
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("text"); // null: not checked
    QTest::addColumn<int>("integer");  // -1: not checked
    QTest::addColumn<int>("bytes");    // -1: not checked

    QTest::newRow("NULL text") << "COPYRIGHT"
                               << "copyright" << QVariant() << true << "" << 0 << 0;
    QTest::newRow("NULL integer") << "TOP_OPEN"
                                  << "top_open" << QVariant() << true << "" << 0 << 0;
    QTest::newRow("NULL blob") << "LOGO"
                               << "Logo" << QVariant() << true << "" << 0 << 0;
    QTest::newRow("Chinese text") << "SYS_CAPTION"
                                  << "Sys_Caption" << QVariant(QStringLiteral(" 应用 ")) << false << " 应用 " << -1
                                  << -1;
    QTest::newRow("empty text is not NULL") << "COPYRIGHT"
                                            << "COPYRIGHT" << QVariant(QString("")) << false << "" << -1 << -1;
    QTest::newRow("integer flag") << "FORM_STATE"
                                  << "Form_State" << QVariant(2) << false << "2" << 2 << -1;
    // A floating 57.0 reads as "57" and as the integer 57.
    QTest::newRow("floating height") << "TOP_HEIGHT"
                                     << "top_HEIGHT" << QVariant(57.0) << false << "57" << 57 << -1;
    // 88.6 reads as "88.6" but as the integer 89, so asInteger rounds rather than truncates.
    QTest::newRow("height rounds") << "TOP_HEIGHT"
                                   << "TOP_HEIGHT" << QVariant(88.6) << false << "88.6" << 89 << -1;
    // An empty blob is not NULL and has 0 bytes.
    QTest::newRow("empty blob is not NULL") << "TOP_BG_GROUND"
                                            << "top_bg_ground" << QVariant(QByteArray()) << false << "" << -1 << 0;
    // A blob holding a zero byte keeps all three bytes.
    QTest::newRow("blob bytes") << "TOP_RIGHT"
                                << "top_right" << QVariant(QByteArray("\x00\x01\xff", 3)) << false << QString() << -1
                                << 3;
}

void TestDb::readRules()
{
    QFETCH(QString, column);
    QFETCH(QString, lookup);
    QFETCH(QVariant, stored);
    QFETCH(bool, isNull);
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(int, bytes);

    Program p(m_file);
    // An invalid stored value leaves the column NULL as created.
    if (stored.isValid())
        p.update(QStringLiteral("Update CLIENT_INFO Set %1 = :v where id=:sid").arg(column), QStringLiteral("v"),
                 stored);
    p.open(QStringLiteral("Select * from  client_info"));
    QCOMPARE(p.query.isNull(lookup), isNull);
    // The lower-case name must give the same NULL answer as the mixed-case one.
    QCOMPARE(p.query.isNull(column.toLower()), isNull);
    if (!text.isNull())
        QCOMPARE(p.query.asString(lookup), text);
    if (integer >= 0)
        QCOMPARE(p.query.asInteger(lookup), integer);
    if (bytes >= 0)
        QCOMPARE(p.query.asBytes(lookup).size(), bytes);
}

void TestDb::writesRoundTrip()
{
    Program p(m_file);
    p.update(QStringLiteral("Update LOGIN_INFO Set BGFLG = :iFlg where id=:sid"), QStringLiteral("iFlg"), 1);
    p.update(QStringLiteral("Update LOGIN_INFO Set TXT_NAME_LTWH = :sPos where id=:sid"), QStringLiteral("sPos"),
             QStringLiteral("-10,20,300,40"));
    // The position update changed exactly one row.
    QCOMPARE(p.sql.rowsAffected(), 1);
    p.open(QStringLiteral("SELECT * FROM LOGIN_INFO where id=:sid"));
    QVERIFY(p.query.isEmpty()); // sid not bound: NULL matches no row
    p.query.setSQL(QStringLiteral("SELECT * FROM LOGIN_INFO where id=:sid"));
    // The name is accepted with its leading colon as well.
    p.query.setParamInteger(QStringLiteral(":sid"), 1);
    p.query.open();
    QCOMPARE(p.query.asInteger(QStringLiteral("bgflg")), 1);
    QCOMPARE(p.query.asString(QStringLiteral("txt_name_LTWH")), QStringLiteral("-10,20,300,40"));

    // A missing settings row: the update changes nothing and reports nothing.
    p.sql.setSQL(QStringLiteral("Update LOGIN_INFO Set BGFLG = :iFlg where id=:sid"));
    p.sql.setParamInteger(QStringLiteral("sid"), 7);
    p.sql.setParamInteger(QStringLiteral("iFlg"), 0);
    p.sql.execQuery();
    // A missing row is not an error: zero rows affected and no exception.
    QCOMPARE(p.sql.rowsAffected(), 0);
    p.tr.commit();
}

void TestDb::transactionRules()
{
    Program p(m_file);
    QVERIFY(!p.tr.inTransaction());
    p.open(QStringLiteral("Select * from  client_info"));
    QVERIFY(p.tr.inTransaction()); // a read leaves it open
    QVERIFY(p.query.isActive());
    p.update(QStringLiteral("Update CLIENT_INFO Set FORM_STYLE = :iFlg where id=:sid"), QStringLiteral("iFlg"), 1,
             false);
    QVERIFY(p.query.isActive()); // only the commit ends it
    p.tr.commit();
    QVERIFY(!p.tr.inTransaction());
    QVERIFY(!p.query.isActive()); // a commit closes the reading query
    // After the commit, reading the closed query throws.
    QVERIFY_EXCEPTION_THROWN(p.query.asString(QStringLiteral("id")), Exception);

    // Commit without a transaction: the layer's own error.
    try {
        p.tr.commit();
        QFAIL("commit without a transaction succeeded");
    } catch (const Exception &e) {
        QVERIFY(e.message().contains(QStringLiteral("not active")));
    }

    // Uncommitted work is dropped when the connection closes.
    p.update(QStringLiteral("Update CLIENT_INFO Set FORM_STYLE = :iFlg where id=:sid"), QStringLiteral("iFlg"), 0,
             false);
    p.db.close();
    QVERIFY(!p.tr.inTransaction());
    p.open(QStringLiteral("Select * from  client_info"));
    // form_style is still 1 from the committed update, because the uncommitted 0 was dropped at
    // close.
    QCOMPARE(p.query.asInteger(QStringLiteral("form_style")), 1);
}

void TestDb::passwordLines()
{
    TIBDatabase db;
    db.params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=quillbark")
                << QStringLiteral("PASSWORD=configured");
    // When the password key appears twice, the later line wins, and keys match in any case.
    QCOMPARE(db.paramValue(QStringLiteral("password")), QStringLiteral("configured"));
    QCOMPARE(db.paramValue(QStringLiteral("USER_NAME")), QStringLiteral("SYSDBA"));
    // A key that is not present gives an empty string.
    QCOMPARE(db.paramValue(QStringLiteral("role")), QString());
}

void TestDb::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("statement");
    // engineSays is a fragment of the engine's own text, matched in any case; advice is the hint
    // the layer adds.
    QTest::addColumn<QString>("engineSays");
    QTest::addColumn<QString>("advice"); // empty: the statement fails, not the open

    QTest::newRow("missing file") << "missing.db"
                                  << "Select * from  client_info"
                                  << "No such file"
                                  << "does not exist";
    QTest::newRow("not a database") << "text.db"
                                    << "Select * from  client_info"
                                    << "not a valid database"
                                    << "is not an appearance database";
    QTest::newRow("missing table") << "CLINFO.DB"
                                   << "Select * from  client_infos"
                                   << "Table unknown"
                                   << "";
    QTest::newRow("missing column") << "CLINFO.DB"
                                    << "Update CLIENT_INFO Set NO_SUCH = :v where id=:sid"
                                    << "Column unknown"
                                    << "";
}

void TestDb::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, statement);
    QFETCH(QString, engineSays);
    QFETCH(QString, advice);
    // The 20000-byte text file is written for every row, but only the "not a database" row opens
    // it.
    QFile text(m_dir->filePath(QStringLiteral("text.db")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(20000, 'x'));
    text.close();

    Program p(m_dir->filePath(file));
    try {
        // Selects go through the query and anything else through sql, so both paths are covered.
        if (statement.startsWith(QLatin1String("Select"))) {
            p.open(statement);
        } else {
            p.sql.setSQL(statement);
            p.sql.execQuery();
        }
        QFAIL("the statement succeeded");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(engineSays, Qt::CaseInsensitive), qPrintable(e.message()));
        if (!advice.isEmpty())
            QVERIFY2(e.message().contains(advice), qPrintable(e.message()));
    }
}

namespace {

// Whether a user who is neither owner nor in the group can pass through
// every folder above path.
bool othersCanReach(const QString &path)
{
    // Walks up from the file's folder and stops before the root, which is not checked: for
    // /tmp/a/x.db it checks /tmp/a and /tmp.
    for (QFileInfo dir(QFileInfo(path).absolutePath()); !dir.isRoot(); dir = QFileInfo(dir.absolutePath()))
        if (!(dir.permissions() & QFileDevice::ExeOther))
            return false;
    return true;
}

} // namespace

void TestDb::otherUserAndUnreadableFile()
{
    // Owner read, write and execute, others read and execute; used for the folders and copies the
    // other user must reach.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QString program = QStringLiteral(TREMLIN_TEST_BIN_DIR "/dbprobe");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QTemporaryDir probeDir;
    // As root, play a normal user through setpriv; as a normal user, be one.
    QStringList prefix;
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("running as root without setpriv");
        // As root the probe runs under a fixed non-root user and group with no extra groups, so
        // file permissions apply to it.
        prefix << setpriv << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
               << QStringLiteral("--clear-groups");
        if (!othersCanReach(m_dir->path()))
            QSKIP(qPrintable(
                QStringLiteral("other users cannot enter the temporary folder %1 (TMPDIR)").arg(QDir::tempPath())));
        // The build may lie in a private folder (root's home, mktemp -d) that the
        // other user cannot enter: that user starts a copy of the probe instead.
        QVERIFY(probeDir.isValid());
        QVERIFY(QFile::setPermissions(probeDir.path(), open));
        const QDir bin(QStringLiteral(TREMLIN_BIN_DIR));
        QStringList files{program};
        // The probe and every lib*.so* from the build folder are copied into a folder open to
        // others, and LD_LIBRARY_PATH points there so the copy finds its libraries.
        for (const QString &library : bin.entryList({QStringLiteral("lib*.so*")}, QDir::Files))
            files << bin.filePath(library);
        for (const QString &file : files) {
            const QString copy = probeDir.filePath(QFileInfo(file).fileName());
            QVERIFY2(QFile::copy(file, copy), qPrintable(file));
            QVERIFY(QFile::setPermissions(copy, open));
        }
        program = probeDir.filePath(QStringLiteral("dbprobe"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), probeDir.path());
    }
    QFile::setPermissions(m_dir->path(), open | QFileDevice::WriteOther);
    const QString mine = create(QStringLiteral("user.db"));
    // The database starts readable and writable by others, so the first write and read must
    // succeed.
    QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther);
    struct Result
    {
        bool ok;
        QString out;
        QString err;
    };
    // ok needs a finished run, a normal exit and code 0. err joins QProcess's error text with
    // stderr so either cause shows in a failure message.
    const auto asUser = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(environment);
        QStringList command = prefix;
        command << program << args;
        p.start(command.takeFirst(), command);
        const bool ended = p.waitForFinished(60000);
        return Result{ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                      QString::fromUtf8(p.readAllStandardOutput()),
                      p.errorString() + QLatin1Char(' ') + QString::fromUtf8(p.readAllStandardError())};
    };
    Result r = asUser({QStringLiteral("write"), mine, QStringLiteral("COPYRIGHT"), QStringLiteral("user")});
    QVERIFY2(r.ok, qPrintable(r.err));
    r = asUser({QStringLiteral("read"), mine, QStringLiteral("COPYRIGHT")});
    QVERIFY2(r.ok, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("user"));

    // Owner-only. When no user switch is used the probe runs as the owner, so all permissions are
    // cleared to make the read fail.
    QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (prefix.isEmpty())
        QFile::setPermissions(mine, {});
    r = asUser({QStringLiteral("read"), mine, QStringLiteral("COPYRIGHT")});
    QVERIFY(!r.ok);
    // The failure must carry the system's text and the layer's advice about write permission.
    QVERIFY2(r.err.contains(QStringLiteral("Permission denied")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("write permission")), qPrintable(r.err));

    // Readable but not writable: the advice is about writing, not reading.
    if (!prefix.isEmpty()) {
        QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        r = asUser({QStringLiteral("read"), mine, QStringLiteral("COPYRIGHT")});
        QVERIFY(!r.ok);
        QVERIFY2(r.err.contains(QStringLiteral("write permission")) && !r.err.contains(QStringLiteral("readable")),
                 qPrintable(r.err));
    }
}

void TestDb::remoteNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("forOvido"); // with the program folder /opt/t/

    // Remote names of every form pass through resolve unchanged.
    QTest::newRow("host:path") << "fbhost:/srv/tremlin/CLINFO.DB" << true << "fbhost:/srv/tremlin/CLINFO.DB";
    QTest::newRow("host/port:path") << "fbhost/3050:/srv/CLINFO.DB" << true << "fbhost/3050:/srv/CLINFO.DB";
    QTest::newRow("host/service:path") << "fbhost/gds_db:/srv/C.DB" << true << "fbhost/gds_db:/srv/C.DB";
    QTest::newRow("IPv4") << "10.0.0.5:/srv/C.DB" << true << "10.0.0.5:/srv/C.DB";
    QTest::newRow("IPv6") << "[::1]:/srv/C.DB" << true << "[::1]:/srv/C.DB";
    QTest::newRow("IPv6 with port") << "[fe80::1]/3051:/srv/C.DB" << true << "[fe80::1]/3051:/srv/C.DB";
    QTest::newRow("inet URL") << "inet://fbhost//srv/tremlin/CLINFO.DB" << true
                              << "inet://fbhost//srv/tremlin/CLINFO.DB";
    QTest::newRow("inet URL with port") << "INET://fbhost:3051/alias" << true << "INET://fbhost:3051/alias";
    QTest::newRow("inet6 URL") << "inet6://[::1]:3050//srv/C.DB" << true << "inet6://[::1]:3050//srv/C.DB";
    // A colon after a slash does not make a name remote; absolute paths are kept.
    QTest::newRow("absolute path") << "/srv/a:b/CLINFO.DB" << false << "/srv/a:b/CLINFO.DB";
    // Local relative names get the program folder prepended.
    QTest::newRow("relative name") << "CLINFO.DB" << false << "/opt/t/CLINFO.DB";
    QTest::newRow("relative with folder") << "data/CLINFO.DB" << false << "/opt/t/data/CLINFO.DB";
    QTest::newRow("two folders then colon") << "data/x/y:z.DB" << false << "/opt/t/data/x/y:z.DB";
    // A host with nothing after the colon, a bracket without a colon and an empty inet URL are all
    // treated as relative local names.
    QTest::newRow("colon without path") << "fbhost:" << false << "/opt/t/fbhost:";
    QTest::newRow("leading colon") << ":x.DB" << false << ":x.DB"; // Qt's resource prefix, as before
    QTest::newRow("bracket without colon") << "[::1]" << false << "/opt/t/[::1]";
    QTest::newRow("empty inet URL") << "inet://" << false << "/opt/t/inet://";
}

void TestDb::remoteNames()
{
    QFETCH(QString, name);
    QFETCH(bool, remote);
    QFETCH(QString, forOvido);
    QCOMPARE(DatabaseName::isRemote(name), remote);
    // The folder ends in '/', so resolution joins names without adding one.
    QCOMPARE(DatabaseName::resolve(name, QStringLiteral("/opt/t/")), forOvido);
}

void TestDb::adviceFollowsTheEngineCode_data()
{
    QTest::addColumn<QVector<qint64>>("codes");
    QTest::addColumn<int>("osError");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("cause");

    using C = IBError::Cause;
    const qint64 io = 335544344, openErr = 335544734;
    // The same code pair splits on the system error: ENOENT gives MissingFile and EACCES gives
    // NoPermission.
    QTest::newRow("missing file") << QVector<qint64>{io, openErr} << ENOENT << QStringList{} << int(C::MissingFile);
    // With no system error, as on a server, the system's own text for ENOENT among the message
    // texts still gives MissingFile.
    QTest::newRow("missing file on a server")
        << QVector<qint64>{io, openErr} << 0 << QStringList{"open", "/srv/x", QString::fromLocal8Bit(strerror(ENOENT))}
        << int(C::MissingFile);
    QTest::newRow("permission denied") << QVector<qint64>{io, openErr} << EACCES << QStringList{}
                                       << int(C::NoPermission);
    QTest::newRow("no read-write access") << QVector<qint64>{335544352, 335545081} << 0
                                          << QStringList{"read-write", "database", "/x"} << int(C::NoPermission);
    QTest::newRow("short file") << QVector<qint64>{io, 335544382} << 0 << QStringList{"read"} << int(C::NotDatabase);
    QTest::newRow("not a database") << QVector<qint64>{335544323} << 0 << QStringList{} << int(C::NotDatabase);
    QTest::newRow("lock conflict") << QVector<qint64>{335544345} << 0 << QStringList{} << int(C::Locked);
    QTest::newRow("refused") << QVector<qint64>{335544721, 335544722} << 0 << QStringList{"h"} << int(C::Unreachable);
    QTest::newRow("unknown host") << QVector<qint64>{335544721, 335544704, 335544706} << 0 << QStringList{"h"}
                                  << int(C::Unreachable);
    QTest::newRow("no answer") << QVector<qint64>{335544421} << 0 << QStringList{} << int(C::Unreachable);
    QTest::newRow("unavailable") << QVector<qint64>{335544375} << 0 << QStringList{} << int(C::Unreachable);
    QTest::newRow("wrong password") << QVector<qint64>{335544472} << 0 << QStringList{} << int(C::Login);
    QTest::newRow("unknown code") << QVector<qint64>{335544569} << 0 << QStringList{} << int(C::Other);
    // An empty code list falls back to Other.
    QTest::newRow("no code") << QVector<qint64>{} << 0 << QStringList{} << int(C::Other);
}

void TestDb::adviceFollowsTheEngineCode()
{
    QFETCH(QVector<qint64>, codes);
    QFETCH(int, osError);
    QFETCH(QStringList, texts);
    QFETCH(int, cause);
    const IBError::Cause found = IBError::causeOf(codes, osError, texts);
    QCOMPARE(int(found), cause);
    // Each cause has advice of its own, naming the database.
    const QString advice = IBError::advice(found, QStringLiteral("/x/CLINFO.DB"));
    QVERIFY(advice.contains(QLatin1String("/x/CLINFO.DB")));
    // The permission advice speaks of writing and not of readability.
    if (found == IBError::Cause::NoPermission)
        QVERIFY2(!advice.contains(QLatin1String("readable")) && advice.contains(QLatin1String("write")),
                 qPrintable(advice));
    // Walks every cause from Other to NotDatabase by number, and each cause other than the
    // expected one must give different advice.
    for (int other = int(IBError::Cause::Other); other <= int(IBError::Cause::NotDatabase); ++other)
        if (other != cause)
            QVERIFY(IBError::advice(IBError::Cause(other), QStringLiteral("/x/CLINFO.DB")) != advice);
}

void TestDb::lookRowKeepsTheRow()
{
    const QString file = create(QStringLiteral("sample.db"), true);
    Program p(file);
    p.open(QStringLiteral("Select * from  client_info"));
    // Copies the query's current row; the copy keeps every field.
    const LookRow row = LookRow::fromQuery(p.query);
    QCOMPARE(row.fieldCount(), p.query.record().count());
    const std::optional<LookRow> copy = LookRow::fromBytes(row.toBytes());
    QVERIFY(copy);
    for (int i = 0; i < p.query.record().count(); ++i) {
        const QString name = p.query.record().fieldName(i);
        QCOMPARE(copy->isNull(name), p.query.isNull(name));
        // The copy is searched by the lower-case name, so its lookups also ignore case.
        QCOMPARE(copy->asBytes(name.toLower()), p.query.asBytes(name));
    }
    QCOMPARE(copy->asString(QStringLiteral("sys_caption")), p.query.asString(QStringLiteral("SYS_CAPTION")));
    QCOMPARE(copy->asPicture(QStringLiteral("logo"))->size(), p.query.asPicture(QStringLiteral("LOGO"))->size());
    QVERIFY_EXCEPTION_THROWN(copy->value(QStringLiteral("NO_SUCH")), Exception);

    // Anything but what toBytes() wrote is refused, never half-read.
    const QByteArray bytes = row.toBytes();
    QByteArray wrongMagic = bytes;
    // The first byte is changed.
    wrongMagic[0] = 'x';
    QByteArray tooMany = bytes;
    // Byte 4 is raised to 0x7f, the tooMany case.
    tooMany[4] = char(0x7f);
    // Half the bytes, three bytes, a changed first byte, the tooMany case, one extra trailing zero
    // byte, nothing at all, and 5000 0xff bytes must all give an empty optional.
    for (const QByteArray &damaged : {bytes.left(bytes.size() / 2), bytes.left(3), wrongMagic, tooMany,
                                      bytes + QByteArray(1, '\0'), QByteArray(), QByteArray(5000, '\xff')})
        QVERIFY(!LookRow::fromBytes(damaged));
}

void TestDb::failedUpdateLeavesData()
{
    Program p(m_file);
    // Committed at once, so it is independent of the failure below.
    p.update(QStringLiteral("Update CLIENT_INFO Set COPYRIGHT = :s where id=:sid"), QStringLiteral("s"),
             QStringLiteral("kept"));
    // Too long for the column: the engine refuses, nothing is rolled back.
    p.update(QStringLiteral("Update CLIENT_INFO Set TOP_OPEN = :iFlg where id=:sid"), QStringLiteral("iFlg"), 1, false);
    try {
        // Sixty characters are too long for the column, so the engine raises a truncation error.
        p.update(QStringLiteral("Update LOGIN_INFO Set TXT_PWD_LTWH = :s where id=:sid"), QStringLiteral("s"),
                 QString(60, QLatin1Char('9')));
        QFAIL("an over-long position string was stored");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QStringLiteral("truncation"), Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The failure leaves the transaction open with the earlier update still pending.
    QVERIFY(p.tr.inTransaction());
    p.tr.commit(); // the earlier pending update survives the failure
    p.open(QStringLiteral("Select * from  client_info"));
    QCOMPARE(p.query.asString(QStringLiteral("copyright")), QStringLiteral("kept"));
    // Both the committed and the pending value survive.
    QCOMPARE(p.query.asInteger(QStringLiteral("top_open")), 1);
}

void TestDb::pictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QSize>("size");
    QTest::newRow("bmp") << encode("BMP") << true << QSize(40, 30);
    // JPEG bytes still load as 40×30, the row name's case of a JPEG tried after BMP decoding
    // fails.
    QTest::newRow("jpeg after bmp fails") << encode("JPG") << true << QSize(40, 30);
    // An empty blob loads as a 0×0 image; pictures() turns the invalid QSize into QSize(0,0).
    QTest::newRow("empty") << QByteArray() << true << QSize();
    // ICO and GIF bytes are refused: asPicture throws for them.
    QTest::newRow("ico") << encode("ICO") << false << QSize();
    QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00"
                                       "\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                                       35)
                         << false << QSize();
}

void TestDb::pictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    QFETCH(QSize, size);
    // Guards against an encoder that writes nothing, which would otherwise pass as the "empty"
    // row.
    QVERIFY(!bytes.isEmpty() || QByteArray(QTest::currentDataTag()) == "empty");
    Program p(m_file);
    p.update(QStringLiteral("Update CLIENT_INFO Set SYS_SHOW = :bico where id=:sid"), QStringLiteral("bico"), bytes);
    p.update(QStringLiteral("Update CLIENT_INFO Set SYS_ICO = :bico where id=:sid"), QStringLiteral("bico"),
             encode("ICO"));
    p.open(QStringLiteral("Select * from  client_info"));
    // A NULL column gives an empty optional, not an exception.
    QVERIFY(!p.query.asPicture(QStringLiteral("logo"))); // NULL: not set
    QVERIFY(p.query.asIcon(QStringLiteral("sys_ico")));
    try {
        const std::optional<QImage> image = p.query.asPicture(QStringLiteral("sys_show"));
        QVERIFY(loads);
        QVERIFY(image);
        QCOMPARE(image->size(), size.isValid() ? size : QSize(0, 0));
    } catch (const Exception &e) {
        QVERIFY2(!loads, qPrintable(e.message()));
        // The error names the column that failed to decode.
        QVERIFY(e.message().contains(QStringLiteral("sys_show")));
    }
}

void TestDb::secondProcessSeesCommit()
{
    // This process plays the shell: its query and transaction stay open.
    Program shell(m_file);
    // The open query starts the shell's snapshot, taken before the other process writes.
    shell.open(QStringLiteral("Select * from  client_info"));
    QCOMPARE(shell.query.asString(QStringLiteral("copyright")), QString());

    int code = -1;
    QString err;
    // The probe writes and commits in its own process, then a second probe reads the committed
    // value.
    probe({QStringLiteral("write"), m_file, QStringLiteral("COPYRIGHT"), QStringLiteral("出版者")}, &code, &err);
    QVERIFY2(code == 0, qPrintable(err));
    QCOMPARE(probe({QStringLiteral("read"), m_file, QStringLiteral("Copyright")}, &code, &err),
             QStringLiteral("出版者"));
    QVERIFY2(code == 0, qPrintable(err));

    // The shell sees the change at its next start, not inside its open snapshot.
    QVERIFY(shell.query.isActive());
    // Reopening inside the same, still open transaction returns the old empty value.
    shell.open(QStringLiteral("Select * from  client_info"));
    QCOMPARE(shell.query.asString(QStringLiteral("copyright")), QString());
    Program next(m_file);
    // A new connection sees the committed value.
    next.open(QStringLiteral("Select * from  client_info"));
    QCOMPARE(next.query.asString(QStringLiteral("copyright")), QStringLiteral("出版者"));
}

void TestDb::killedWriterLeavesFileConsistent_data()
{
    // Different moments inside the writer's stream of large updates.
    QTest::addColumn<int>("delay");
    // Milliseconds to wait after the first commit before killing the writer.
    QTest::newRow("early") << 30;
    QTest::newRow("later") << 370;
    QTest::newRow("late") << 900;
}

void TestDb::killedWriterLeavesFileConsistent()
{
    QFETCH(int, delay);
    QProcess writer;
    writer.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/dbprobe"), {QStringLiteral("hammer"), m_file});
    // Waiting for "ready" ensures at least round 0 is committed before the kill.
    QVERIFY(writer.waitForReadyRead(60000));
    QVERIFY(writer.readAll().startsWith("ready"));
    QTest::qWait(delay);
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(10000));

    int code = -1;
    QString err;
    const QString round = probe({QStringLiteral("read"), m_file, QStringLiteral("copyright")}, &code, &err);
    QVERIFY2(code == 0, qPrintable(err));
    QVERIFY(round.toInt() >= 0 && !round.isEmpty());
    Program p(m_file);
    p.open(QStringLiteral("Select * from  client_info"));
    // Whichever round survived, LOGO is a complete 1200×800 picture.
    QCOMPARE(p.query.asPicture(QStringLiteral("logo"))->size(), QSize(1200, 800));
    // And the file still takes writes.
    p.update(QStringLiteral("Update CLIENT_INFO Set COPYRIGHT = :s where id=:sid"), QStringLiteral("s"),
             QStringLiteral("after"));
}

void TestDb::silentServerIsGivenUp()
{
    // Accepts the connection (the system does, from the backlog) and never answers.
    QTcpServer silent;
    // The server's code never accepts or answers; the system completes the connection from its
    // backlog.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    TIBDatabase db;
    // The host/port:path form points the engine at the silent port.
    db.setDatabaseName(QStringLiteral("127.0.0.1/%1:/srv/CLINFO.DB").arg(silent.serverPort()));
    db.params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=x");
    QElapsedTimer timer;
    timer.start();
    QVERIFY_EXCEPTION_THROWN(db.open(), Exception);
    const qint64 ms = timer.elapsed();
    qInfo("a silent server was given up after %lld ms", ms);
    // The failure is classed as Unreachable, not as a login or file problem.
    QCOMPARE(int(db.lastFailure()), int(IBError::Cause::Unreachable));
    // The bound is (ConnectionTimeoutSeconds + 1) × 1000 ms, one second past the configured
    // timeout.
    QVERIFY2(ms < qint64(FirebirdEnvironment::ConnectionTimeoutSeconds + 1) * 1000, qPrintable(QString::number(ms)));
}

QTEST_MAIN(TestDb)
#include "tst_db.moc"
