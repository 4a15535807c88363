#include "settings/ConfigLocations.h"
#include "db/FirebirdEnvironment.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Where the settings files are read and written: a writable program
// directory alone (a build), or the user's folder over a program directory
// the user cannot write (an installation).
class TestConfigLocations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writableProgramDirIsUsedAlone();
    void userKeysHideProgramDirKeys();
    void userMailIniIsPrivate();
    void userDirFollowsXdg();
    void writeThroughLinkKeepsLink();
    void installationEngineFolder();

private:
    QString programFile(const QString &name) const { return m_programDir->filePath(name); }
    QString userFile(const QString &name) const { return m_xdg->filePath(QStringLiteral("tremlin/") + name); }
    static void write(const QString &path, const QByteArray &content);
    static QByteArray read(const QString &path);
    static mode_t modeOf(const QString &path);

    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<QTemporaryDir> m_xdg;
};

void TestConfigLocations::write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray TestConfigLocations::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t TestConfigLocations::modeOf(const QString &path)
{
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void TestConfigLocations::init()
{
    m_programDir = std::make_unique<QTemporaryDir>();
    m_xdg = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programDir->isValid() && m_xdg->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_xdg->path()));
    write(programFile("Config.ini"), "; the administrator's\n[Server]\nurl=http://admin:1\n[Local]\npwd=secret\n"
                                     "NavWidth=100\n");
    write(programFile("Mail.ini"), "[Pop3]\nServerName=pop.example\nServerPort=995\nServerUser=shared\n");
}

void TestConfigLocations::cleanup()
{
    qunsetenv("XDG_CONFIG_HOME");
}

void TestConfigLocations::writableProgramDirIsUsedAlone()
{
    // Probed for real: a temporary folder of the test is writable.
    const ConfigLocations locations(m_programDir->path());
    QVERIFY(!locations.perUser());
    QCOMPARE(locations.programDir(), m_programDir->path() + '/');

    TIniFile config = locations.configIni();
    QCOMPARE(config.fileName(), programFile("Config.ini"));
    QCOMPARE(config.readString("server", "URL", "d"), QString("http://admin:1"));
    config.writeInteger("Local", "NavWidth", 321);
    QVERIFY(read(programFile("Config.ini")).contains("NavWidth=321\n"));
    QCOMPARE(locations.mailIni().readString("Pop3", "ServerUser", "d"), QString("shared"));
    // Nothing of the user's folder is made or read.
    QVERIFY(!QFileInfo::exists(m_xdg->filePath("tremlin")));
}

void TestConfigLocations::userKeysHideProgramDirKeys()
{
    QVERIFY(QDir(m_xdg->path()).mkpath("tremlin"));
    write(userFile("Config.ini"), "[SERVER]\nURL=http://mine:2\n");
    const QByteArray adminBefore = read(programFile("Config.ini"));

    const ConfigLocations locations(m_programDir->path(), false);
    QVERIFY(locations.perUser());
    TIniFile config = locations.configIni();
    QCOMPARE(config.fileName(), userFile("Config.ini"));
    // Keys match without regard to case across both files.
    QCOMPARE(config.readString("Server", "url", "d"), QString("http://mine:2"));
    QCOMPARE(config.readString("local", "PWD", "d"), QString("secret"));
    QCOMPARE(config.readInteger("Local", "NavWidth", 230), 100);
    QCOMPARE(config.readString("Local", "NavFongSize", "dflt"), QString("dflt"));
    QVERIFY(config.valueExists("Local", "pwd"));
    QVERIFY(!config.valueExists("Local", "file"));

    // A write goes to the user's file and hides the administrator's value from then on.
    config.writeInteger("Local", "NavWidth", 300);
    QCOMPARE(read(programFile("Config.ini")), adminBefore);
    QCOMPARE(read(userFile("Config.ini")), QByteArray("[SERVER]\nURL=http://mine:2\n[Local]\nNavWidth=300\n"));
    QCOMPARE(ConfigLocations(m_programDir->path(), false).configIni().readInteger("Local", "NavWidth", 230), 300);
}

void TestConfigLocations::userMailIniIsPrivate()
{
    // The user's folder does not exist yet: both it and the file are made private.
    const ConfigLocations locations(m_programDir->path(), false);
    const TIniFile first = locations.mailIni();
    QCOMPARE(first.fileName(), userFile("Mail.ini"));
    QCOMPARE(modeOf(userFile("Mail.ini")), mode_t(0600));
    QCOMPARE(modeOf(m_xdg->filePath("tremlin")), mode_t(0700));
    QCOMPARE(first.readString("Pop3", "ServerUser", "d"), QString("shared"));

    // The user's own keys win; an existing file is neither rewritten nor re-moded.
    const QByteArray mine = "[pop3]\nserveruser=alice\nServerPassword=pw\n";
    write(userFile("Mail.ini"), mine);
    QFile::setPermissions(userFile("Mail.ini"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const TIniFile mail = locations.mailIni();
    QCOMPARE(mail.readString("Pop3", "ServerUser", "d"), QString("alice"));
    QCOMPARE(mail.readString("Pop3", "ServerPassword", "d"), QString("pw"));
    QCOMPARE(mail.readString("Pop3", "ServerName", "d"), QString("pop.example"));
    QCOMPARE(mail.readInteger("Pop3", "ServerPort", 110), 995);
    QCOMPARE(read(userFile("Mail.ini")), mine);
    QCOMPARE(modeOf(userFile("Mail.ini")), mode_t(0640));
}

void TestConfigLocations::userDirFollowsXdg()
{
    QCOMPARE(ConfigLocations::userDir(), m_xdg->path() + "/tremlin/");
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(ConfigLocations::userDir(), QDir::homePath() + "/.config/tremlin/");
}

void TestConfigLocations::writeThroughLinkKeepsLink()
{
    // An installation's Config.ini is a link to the conffile in /etc/opt; a
    // writer allowed to write there (root) must edit the target, not replace the link.
    QVERIFY(QDir(m_xdg->path()).mkpath("etc"));
    const QString target = m_xdg->filePath("etc/Config.ini");
    QVERIFY(QFile::rename(programFile("Config.ini"), target));
    QVERIFY(QFile::link(target, programFile("Config.ini")));

    TIniFile config = ConfigLocations(m_programDir->path(), true).configIni();
    config.writeInteger("Local", "NavWidth", 280);
    QVERIFY(QFileInfo(programFile("Config.ini")).isSymLink());
    QVERIFY(read(target).contains("NavWidth=280\n"));
    QVERIFY(read(target).startsWith("; the administrator's\n"));
}

void TestConfigLocations::installationEngineFolder()
{
    // An installation is known by the engine folder its package made.
    const QString dir = m_programDir->path() + '/';
    QCOMPARE(FirebirdEnvironment::installationRoot(dir), QString());
    QVERIFY(QDir(dir).mkpath("firebird/lock"));
    QCOMPARE(FirebirdEnvironment::installationRoot(dir), QString());
    write(dir + "firebird/firebird.conf", FirebirdEnvironment::configText());
    QCOMPARE(FirebirdEnvironment::installationRoot(dir), dir + "firebird");

    // The packaged configuration sets what the programs' own one sets.
    const auto settings = [](const QByteArray &text) {
        QList<QByteArray> lines;
        for (const QByteArray &line : text.split('\n'))
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
                lines << line.trimmed();
        return lines;
    };
    const QByteArray packaged = read(QStringLiteral(TREMLIN_SOURCE_DIR "/packaging/firebird.conf"));
    QCOMPARE(settings(packaged), settings(FirebirdEnvironment::configText()));
    QVERIFY(packaged.contains("ServerMode = Classic"));
}

QTEST_GUILESS_MAIN(TestConfigLocations)
#include "tst_configlocations.moc"
