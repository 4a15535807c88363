/*
 * Checks that what the configuration program writes to CLINFO.DB is seen by separate processes
 * while the program still has the file open. Each test makes a fresh database through
 * OvidoFixture, starts the program, drives its forms with simulated clicks, and then runs helper
 * executables from TREMLIN_TEST_BIN_DIR that open the file on their own. readInOtherProcess wraps
 * the ovido_dbreader helper, and brastel_look is pointed at a Config.ini of its own. A third case
 * keeps the reader running in --hold mode to test the lock wait and the later retry. The fixture's
 * boxes and updates lists collect raised message boxes and recorded updates for the assertions.
 */
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TDM.h"
#include "TLoginForm.h"
#include "TcompInfoForm.h"
#include "TsubMainForm.h"
#include "TmainForm.h"
#include "ui_TLoginForm.h"
#include "ui_TcompInfoForm.h"
#include "ui_TmainForm.h"
#include "ui_TsubMainForm.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

// What Ovido commits is what another process reads at its next start, while
// Ovido keeps the file open with a reading transaction.
class TestOvidoCrossProcess : public QObject
{
    Q_OBJECT
private slots:
    void committedWritesReachOtherProcess();
    void brastelShowsChangesAtNextStart();
    void lockedRowGivesMessage();
};

// Runs ovido_dbreader with file, table and column as arguments and returns its trimmed standard
// output, so a comparison sees the value exactly as another process reads it. If the helper does
// not finish within 60 s or exits nonzero, the result starts with "failed" and carries the exit
// code, the process error string and the helper's stderr, so a failing QCOMPARE prints the reason
// instead of an empty string.
static QString readInOtherProcess(const QString &file, const QString &table, const QString &column)
{
    QProcess reader;
    reader.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/ovido_dbreader"), {file, table, column});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return QStringLiteral("failed (%1, %2): ").arg(reader.exitCode()).arg(reader.errorString())
               + QString::fromLocal8Bit(reader.readAllStandardError());
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// A caption saved with BitBtn2 is readable at once from outside, and a chosen login background
// reaches the file only after BitBtn5.
void TestOvidoCrossProcess::committedWritesReachOtherProcess()
{
    OvidoFixture f;
    f.createDatabase();
    // The fixture's dir() ends with a separator, since the file name is appended directly.
    const QString db = f.dir() + "CLINFO.DB";
    OvidoProgram &p = f.start();
    p.mainForm()->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.mainForm()));
    QTreeWidget *tree = p.mainForm()->ui()->TreeView1;
    // Loading the login page leaves Ovido's reading transaction open.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));

    // The blanks around the text must not reach the file: the reader is expected to see the
    // caption trimmed.
    p.compInfoForm()->ui()->Edit2->setText(" 新的标题 ");
    QTest::mouseClick(p.compInfoForm()->ui()->BitBtn2, Qt::LeftButton);
    QCOMPARE(readInOtherProcess(db, "CLIENT_INFO", "SYS_CAPTION"), QString("新的标题"));

    // The login background is pending until "应用".
    const QString bg = f.writeImage("bg.jpg", QSize(50, 40), Qt::darkRed, "JPEG");
    f.chooseFile(bg);
    QTest::mouseClick(p.loginForm()->ui()->BitBtn4, Qt::LeftButton);
    // The reader prints "NULL" for a NULL column, so this shows that choosing the picture with
    // BitBtn4 stored nothing yet.
    QCOMPARE(readInOtherProcess(db, "LOGIN_INFO", "BACKGROUND"), QString("NULL"));
    QTest::mouseClick(p.loginForm()->ui()->BitBtn5, Qt::LeftButton);
    // The reader reports a blob as "blob:" plus its byte count; matching the JPEG file's size
    // shows the whole picture was committed by BitBtn5.
    QCOMPARE(readInOtherProcess(db, "LOGIN_INFO", "BACKGROUND"), QString("blob:%1").arg(QFileInfo(bg).size()));
}

void TestOvidoCrossProcess::brastelShowsChangesAtNextStart()
{
    OvidoFixture f;
    f.createDatabase();
    // Brastel's directory of its own: its "file" key names the database by full path.
    f.writeFile("brastel/Config.ini",
                QString("[Server]\nurl=http://127.0.0.1:9\n[Local]\nfile=%1CLINFO.DB\n").arg(f.dir()).toUtf8());
    // Each call starts a new brastel_look process on the brastel directory, waits up to 60 s and
    // splits its stdout into non-empty lines, so every call is a fresh start that reads the file
    // again.
    auto brastel = [&f] {
        QProcess p;
        p.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/brastel_look"), {f.dir() + "brastel/"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList before = brastel();
    // Three lines are expected before any change; joining them with '|' puts the actual output
    // into the failure message.
    QVERIFY2(before.size() == 3, qPrintable(before.join('|')));
    QVERIFY(!before.contains("caption=我的平台"));

    OvidoProgram &p = f.start();
    p.mainForm()->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.mainForm()));
    // The surrounding blanks are expected to be trimmed: brastel_look later prints the caption
    // without them.
    p.compInfoForm()->ui()->Edit2->setText("  我的平台 ");
    QTest::mouseClick(p.compInfoForm()->ui()->BitBtn2, Qt::LeftButton);
    p.compInfoForm()->ui()->Edit1->setText("出版商");
    QTest::mouseClick(p.compInfoForm()->ui()->BitBtn1, Qt::LeftButton);
    QTreeWidget *tree = p.mainForm()->ui()->TreeView1;
    // Child 2 of the first top-level item brings up the page that holds RadioButton2, whose click
    // is expected to produce "maximized=1".
    tree->setCurrentItem(tree->topLevelItem(0)->child(2));
    QTest::mouseClick(p.subMainForm()->ui()->RadioButton2, Qt::LeftButton);
    // Exactly two message boxes were raised by the steps above.
    QCOMPARE(f.boxes.size(), 2);

    // Ovido is still running with the file open.
    QCOMPARE(brastel(), QStringList({"caption=我的平台", "copyright= 出版商", "maximized=1"}));
}

// A row held by another process makes the caption update wait about TDM::LockWaitMilliseconds,
// then report an error box with no update recorded. Once the holder exits, a second click on the
// same form succeeds.
void TestOvidoCrossProcess::lockedRowGivesMessage()
{
    OvidoFixture f;
    f.createDatabase();
    // In --hold mode the reader keeps the CLIENT_INFO row locked and prints "held" once it holds
    // it, so the program is started only after the lock exists.
    QProcess holder;
    holder.start(QStringLiteral(TREMLIN_TEST_BIN_DIR "/ovido_dbreader"),
                 {"--hold", f.dir() + "CLINFO.DB", "CLIENT_INFO", "FORM_STATE"});
    QVERIFY(holder.waitForReadyRead(60000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

    OvidoProgram &p = f.start();
    p.mainForm()->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.mainForm()));
    p.compInfoForm()->ui()->Edit2->setText("等待中");
    // The click runs the update synchronously, so the time around mouseClick is the time the
    // update waited.
    QElapsedTimer waited;
    waited.start();
    QTest::mouseClick(p.compInfoForm()->ui()->BitBtn2, Qt::LeftButton);
    const qint64 ms = waited.elapsed();
    qInfo("the update gave up after %lld ms", ms);
    // With a lock wait of W ms, the click must take at least W-100 and under W+2000 ms. This shows
    // the update waited out the lock and then gave up, rather than failing at once or hanging.
    QVERIFY2(ms >= TDM::LockWaitMilliseconds - 100 && ms < TDM::LockWaitMilliseconds + 2000,
             qPrintable(QString::number(ms)));
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.at(0).error);
    // What happened, then the engine's own words.
    QVERIFY2(f.boxes.at(0).text.contains("Another program is changing the look"), qPrintable(f.boxes.at(0).text));
    QVERIFY2(f.boxes.at(0).text.contains("cancel"), qPrintable(f.boxes.at(0).text));
    // The failed update must not be recorded as a performed write.
    QVERIFY(f.updates.isEmpty());

    // Once the other program lets go, the same window stores the change.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QCOMPARE(holder.exitCode(), 0);
    // Clearing the boxes lets the next count reflect only the retry's success message.
    f.boxes.clear();
    QTest::mouseClick(p.compInfoForm()->ui()->BitBtn2, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, QString("成功！"));
    // The fixture reads the stored value back, proving the retry committed the text.
    QCOMPARE(f.value("CLIENT_INFO", "SYS_CAPTION").toString(), QString("等待中"));
}

QTEST_MAIN(TestOvidoCrossProcess)
#include "tst_ovidocrossprocess.moc"
