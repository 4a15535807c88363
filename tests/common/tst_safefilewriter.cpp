/*
 * Tests that SafeFileWriter, and the settings file built on it, report a failed write with the
 * system's cause. After a failure, either no file or the old one, unchanged, must remain, with no
 * temporary file beside it. underFileSizeLimit runs each write under a process file-size limit, so
 * writes past it fail as on a full disk; the test checks the boolean the lambda returns.
 */
#include "FileSizeLimit.h"
#include "app/SafeFileWriter.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker string stands for an absent file, matching the data rows' before column.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The system's text for EFBIG, the error a write past the file-size limit raises.
const QString TooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

} // namespace

class TestSafeFileWriter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void underLimit_data();
    void underLimit();
    void iniFileWriteReportsTheCause();
    void failedOpenNamesTheCause();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeFileWriter::init()
{
    // A fresh directory before every test function and row, so files left by one case never meet
    // the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSafeFileWriter::underLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QByteArray>("before"); // "<missing>": no file there
    QTest::addColumn<bool>("fits");
    // Below the size of a write buffer: the case a buffered writer reports as saved.
    QTest::newRow("small, new file") << 10000 << 1 << QByteArray("<missing>") << false;
    QTest::newRow("small, file kept") << 10000 << 1 << QByteArray("old") << false;
    QTest::newRow("streamed, new file") << 60000 << 6 << QByteArray("<missing>") << false;
    QTest::newRow("large, file kept") << 1000000 << 1 << QByteArray("old") << false;
    // Three pieces of 1000 bytes stay under the 4096 limit.
    QTest::newRow("fits") << 3000 << 3 << QByteArray("old") << true;
}

// A file-size limit of 4 KB stands for a full disk: a write that does not
// fit fails, and then no file (or the old one, unchanged) is there.
void TestSafeFileWriter::underLimit()
{
    QFETCH(int, size);
    QFETCH(int, pieces);
    QFETCH(QByteArray, before);
    QFETCH(bool, fits);
    const QString path = m_dir->filePath("out.bin");
    if (before != "<missing>") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    QByteArray data(size, 'x');
    for (int i = 0; i < size; i += 97)
        data[i] = char(i);
    const bool reported = underFileSizeLimit(4096, [&] {
        SafeFileWriter writer(path);
        bool ok = writer.open();
        const int piece = size / pieces;
        for (int i = 0; ok && i < pieces; ++i)
            ok = writer.write(data.mid(i * piece, i + 1 < pieces ? piece : -1));
        ok = ok && writer.commit();
        // Success, or a failure that names the cause.
        return fits ? ok : !ok && writer.errorString() == TooLarge;
    });
    QVERIFY(reported);
    QCOMPARE(readFile(path), fits ? data : before);
    // No temporary file left beside it.
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    // A new file that failed leaves the folder empty; otherwise out.bin alone remains.
    QCOMPARE(left, before == "<missing>" && !fits ? QStringList() : QStringList{"out.bin"});
}

void TestSafeFileWriter::iniFileWriteReportsTheCause()
{
    const QString path = m_dir->filePath("Config.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Local]\r\nNavWidth=230\r\n");
    }
    // The existing 23-byte file already exceeds the 16-byte limit, so any rewrite fails; the file
    // must keep its old content.
    const bool reported = underFileSizeLimit(16, [&] {
        try {
            TIniFile(path).writeString("Local", "Note", QString(100, 'n'));
            return false;
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what()) == "Cannot write settings file " + path + ": " + TooLarge;
        }
    });
    QVERIFY(reported);
    QCOMPARE(readFile(path), QByteArray("[Local]\r\nNavWidth=230\r\n"));
}

void TestSafeFileWriter::failedOpenNamesTheCause()
{
    QString error;
    // None of the parent folders exist; the write must fail with a message and must not create
    // them.
    QVERIFY(!SafeFileWriter::writeFile(m_dir->filePath("no/such/dir/f"), "x", &error));
    QVERIFY2(!error.isEmpty(), qPrintable(error));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("no")));
}

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
