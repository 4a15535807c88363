/*
 * Builds a throwaway program directory for one test: a temporary folder, per-user settings inside
 * it, and hooks that record error boxes and questions instead of showing them, while file dialogs
 * get an empty path until chooseFile replaces that answer. A test creates the database with the
 * external creation tool, writes the config or picture files, then calls start to build the
 * program objects on that folder. Checks go through a connection of the fixture's own, opened on
 * first use, with each call in a transaction it commits. The destructor drops the program first,
 * then the connection, then the hooks.
 */
#include "OvidoFixture.h"

#include "app/ErrorBox.h"
#include "db/FirebirdEnvironment.h"
#include "OvidoProgram.h"
#include "QuestionBox.h"
#include "TDM.h"
#include "TOpenDialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

OvidoFixture::OvidoFixture()
{
    FirebirdEnvironment::prepare();
    // Per-user settings of this run only, fresh for every fixture.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/user"));
    // Only the kind Error counts as an error box; every other kind is recorded with error false.
    ErrorBox::setPresenter([this](ErrorBox::Kind kind, const QString &caption, const QString &text) {
        boxes << Box{kind == ErrorBox::Kind::Error, caption, text};
    });
    TOpenDialog::setChooser([](const TOpenDialog &) { return QString(); });
    QuestionBox::setAnswerer([this](const QString &text, QMessageBox::StandardButtons) {
        questions << text;
        return answer;
    });
}

OvidoFixture::~OvidoFixture()
{
    // The program goes while the hooks that capture this fixture are still installed.
    m_program.reset();
    if (!m_connection.isEmpty()) {
        // The handle here is a temporary, released before removeDatabase drops the named
        // connection.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    ErrorBox::setPresenter({});
    TOpenDialog::setChooser({});
    QuestionBox::setAnswerer({});
}

QString OvidoFixture::dir() const
{
    return m_dir.path() + QLatin1Char('/');
}

void OvidoFixture::createDatabase(const QString &name)
{
    m_database = dir() + name;
    QDir().mkpath(QFileInfo(m_database).path());
    QProcess create;
    create.start(QStringLiteral(TREMLIN_BIN_DIR "/clinfo-create"), {m_database});
    // A failed QVERIFY returns from this helper only, so the calling test continues after it.
    QVERIFY(create.waitForFinished(60000));
    QVERIFY2(create.exitCode() == 0 && QFile::exists(m_database), create.readAllStandardError().constData());
}

void OvidoFixture::writeConfig(const QString &text)
{
    writeFile(QStringLiteral("Config.ini"), text.toUtf8());
}

QString OvidoFixture::checkConnection()
{
    if (m_connection.isEmpty()) {
        // The fixture's address makes the name unique, so two fixtures alive at once never share a
        // connection.
        m_connection = QStringLiteral("fixture-%1").arg(quintptr(this));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connection);
        db.setDatabaseName(m_database);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A failed open only warns; the prepare or query that follows then fails.
    if (!db.isOpen() && !db.open())
        qWarning() << db.lastError().text();
    return m_connection;
}

void OvidoFixture::exec(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = QSqlDatabase::database(checkConnection(), false);
    // The values bind in list order to the statement's ? markers.
    db.transaction();
    QSqlQuery q(db);
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    q.finish();
    QVERIFY(db.commit());
}

QVariant OvidoFixture::value(const QString &table, const QString &column)
{
    QSqlDatabase db = QSqlDatabase::database(checkConnection(), false);
    // A fresh transaction sees everything committed so far.
    db.transaction();
    QVariant result;
    {
        QSqlQuery q(db);
        // Always row ID = 1, with table and column pasted into the statement as given.
        q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1").arg(column, table));
        if (q.next())
            result = q.value(0);
        else
            qWarning() << "no row" << q.lastError().text();
    }
    // Ending the transaction lets the next call see later commits of the program.
    db.commit();
    return result;
}

OvidoProgram &OvidoFixture::start()
{
    // Replaces any program from an earlier call, and connects the new data module's column updates
    // to the log.
    m_program.reset(new OvidoProgram(dir()));
    QObject::connect(m_program->dm(), &TDM::columnUpdated,
                     [this](const QString &statement, const QVariant &v) { updates << qMakePair(statement, v); });
    return *m_program;
}

QString OvidoFixture::writeFile(const QString &name, const QByteArray &bytes)
{
    QString path = dir() + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray OvidoFixture::imageBytes(const QSize &size, const QColor &color, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes into memory; with a format the image writers lack, the bytes stay empty.
    image.save(&buffer, format);
    return bytes;
}

QString OvidoFixture::writeImage(const QString &name, const QSize &size, const QColor &color, const char *format)
{
    return writeFile(name, imageBytes(size, color, format));
}

QByteArray OvidoFixture::iconBytes()
{
    return imageBytes(QSize(16, 16), Qt::red, "ICO");
}

void OvidoFixture::chooseFile(const QString &path)
{
    // The path is captured by value and answers every dialog until the next call or the
    // destructor.
    TOpenDialog::setChooser([path](const TOpenDialog &) { return path; });
}
