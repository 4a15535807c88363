/*
 * Drives the configuration tool's main-window settings page against a real CLIENT_INFO row and
 * checks both the widget state and the updates the page writes. Each test builds an OvidoFixture,
 * usually creates the database, and seeds row 1 with an SQL UPDATE. It then calls showPage, which
 * starts the program, exposes the main form and selects the tree node that brings up TsubMainForm,
 * so the page loads from that row. The fixture records every update statement with its bound value
 * in f.updates and every message box in f.boxes; writes() flattens the updates into "COLUMN=value"
 * strings. Seeding must come before showPage, because loading reads the row when the page is shown
 * and may write values straight back.
 */
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TmainForm.h"
#include "TsubMainForm.h"
#include "ui_TmainForm.h"
#include "ui_TsubMainForm.h"

#include <QtTest>

using Writes = QStringList; // "COLUMN=value" in the order written

// The main-window page against a real CLIENT_INFO row.
class TestOvidoMainPage : public QObject
{
    Q_OBJECT
private slots:
    // Feeds loading() one row at a time: a SET clause for row 1 and the widget state and writes
    // expected after loading.
    void loading_data();
    void loading();
    void styleAndCheckBox();
    // Runs with no database, so the style update throws part-way and shows how far the click
    // handler got.
    void styleFailureKeepsEarlyEnabling();
    void modeBoxes();
    void heightBox();
    void pictureFiles_data();
    void pictureFiles();
    // Covers a table whose only row is not ID 1.
    void noRow();
};

// Column and value of each update, from "Update CLIENT_INFO Set X = :p where ...".
static Writes writes(const OvidoFixture &f)
{
    Writes out;
    for (const auto &u : f.updates) {
        // Splitting on single spaces, "Update CLIENT_INFO Set FORM_STATE = :iFlg where id=:sid"
        // gives field 0 "Update", 1 "CLIENT_INFO", 2 "Set", 3 "FORM_STATE", so field 3 is the
        // column. Upper-casing makes "Set Top_Open" match "TOP_OPEN". A doubled space before the
        // column would shift the field.
        const QString column = u.first.section(' ', 3, 3).toUpper();
        // Byte-array values become "<blob>" so picture writes compare as one token; anything else
        // goes through toString, so an int 0 reads "0".
        out << column + "=" + (u.second.type() == QVariant::ByteArray ? QString("<blob>") : u.second.toString());
    }
    return out;
}

// Returns nullptr if the main window is never exposed, so every caller QVERIFYs the result before
// touching the page's ui.
static TsubMainForm *showPage(OvidoFixture &f)
{
    OvidoProgram &p = f.start();
    p.mainForm()->show();
    if (!QTest::qWaitForWindowExposed(p.mainForm()))
        return nullptr;
    QTreeWidgetItem *root = p.mainForm()->ui()->TreeView1->topLevelItem(0);
    // The root's third child is the main-window entry (the shell test lists the root's children in
    // order). Selecting it makes the shell show the page, and that runs its loading before this
    // function returns.
    p.mainForm()->ui()->TreeView1->setCurrentItem(root->child(2));
    return p.subMainForm();
}

// An empty list passes for either value of enabled, which is why loading() also checks that there
// are ten controls.
static bool allEnabled(const QVector<QWidget *> &widgets, bool enabled)
{
    for (QWidget *w : widgets) {
        if (w->isEnabled() != enabled)
            return false;
    }
    return true;
}

void TestOvidoMainPage::loading_data()
{
    QTest::addColumn<QString>("set"); // SET clause for row 1, empty: all NULL
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("checkEnabled");
    QTest::addColumn<QList<int>>("modeIndexes");
    QTest::addColumn<Writes>("written");

    // With every column NULL the page keeps RadioButton1 and the plain style, leaves CheckBox1
    // unticked but enabled, and puts all five mode boxes on index 1. The only write is TOP_OPEN=0.
    QTest::newRow("all NULL") << "" << false << false << false << true << QList<int>{1, 1, 1, 1, 1}
                              << Writes{"TOP_OPEN=0"};
    // The five *MODULE columns pair with ComboBox1 to ComboBox5 in the order listed. A value of 1
    // selects index 0 and 0 selects index 1, so 1,0,1,0,1 gives {0,1,0,1,0}. These values produce
    // no writes.
    QTest::newRow("design values write nothing")
        << "FORM_STATE=0, FORM_STYLE=0, TOP_OPEN=1, LOGO_SHOWMODULE=1, TOP_BG_SHOWMODULE=0, TOP_RIGHT_SHOWMODULE=1,"
           " SYS_GROUNDMODULE=0, SYS_SHOWMODULE=1"
        << false << false << true << true << QList<int>{0, 1, 0, 1, 0} << Writes{};
    // A stored FORM_STATE of 1 ticks RadioButton2 and is written back once during loading,
    // although the value does not change.
    QTest::newRow("FORM_STATE 1 written again") << "FORM_STATE=1, TOP_OPEN=1" << true << false << true << true
                                                << QList<int>{1, 1, 1, 1, 1} << Writes{"FORM_STATE=1"};
    // FORM_STYLE 1 selects the shaped style, enables BitBtn2 and BitBtn3 and disables CheckBox1.
    // Loading writes both stored values back, style first.
    QTest::newRow("shaped with top bar closed") << "FORM_STYLE=1, TOP_OPEN=0" << false << true << false << false
                                                << QList<int>{1, 1, 1, 1, 1} << Writes{"FORM_STYLE=1", "TOP_OPEN=0"};
    // Codes other than 0 or 1 leave the radios, the style and the ticked check box as they were,
    // and write nothing. LOGO_SHOWMODULE 5 leaves ComboBox1 at index 0, while a NULL column gives
    // index 1.
    QTest::newRow("other codes leave the design state")
        << "FORM_STATE=2, FORM_STYLE=2, TOP_OPEN=2, LOGO_SHOWMODULE=5" << false << false << true << true
        << QList<int>{0, 1, 1, 1, 1} << Writes{};
}

void TestOvidoMainPage::loading()
{
    QFETCH(QString, set);
    QFETCH(bool, maximised);
    QFETCH(bool, shaped);
    QFETCH(bool, ticked);
    QFETCH(bool, checkEnabled);
    QFETCH(QList<int>, modeIndexes);
    QFETCH(Writes, written);
    OvidoFixture f;
    f.createDatabase();
    // The "all NULL" row has an empty clause and keeps the row exactly as created.
    if (!set.isEmpty())
        f.exec("UPDATE CLIENT_INFO SET " + set + " WHERE ID = 1");
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    Ui::TsubMainForm *ui = page->ui();
    // The two form-state radios are exclusive, so exactly one is checked in every row.
    QCOMPARE(ui->RadioButton2->isChecked(), maximised);
    QCOMPARE(ui->RadioButton1->isChecked(), !maximised);
    QCOMPARE(ui->RdBtnSty2->isChecked(), shaped);
    // The two buttons follow the shaped style, not the check box.
    QCOMPARE(ui->BitBtn2->isEnabled(), shaped);
    QCOMPARE(ui->BitBtn3->isEnabled(), shaped);
    QCOMPARE(ui->CheckBox1->isChecked(), ticked);
    QCOMPARE(ui->CheckBox1->isEnabled(), checkEnabled);
    // The ten top-bar controls are enabled exactly when CheckBox1 is ticked. The size check keeps
    // an empty list from passing.
    QVERIFY(allEnabled(page->topBarControls(), ticked));
    QCOMPARE(page->topBarControls().size(), 10);
    // Edit1 and Edit2 stay disabled whatever the row holds.
    QVERIFY(!ui->Edit1->isEnabled());
    QVERIFY(!ui->Edit2->isEnabled());
    const QList<int> indexes{ui->ComboBox1->currentIndex(), ui->ComboBox2->currentIndex(),
                             ui->ComboBox3->currentIndex(), ui->ComboBox4->currentIndex(),
                             ui->ComboBox5->currentIndex()};
    QCOMPARE(indexes, modeIndexes);
    QCOMPARE(writes(f), written);
    // No row sets TOP_HEIGHT, and with it NULL the height box shows 45.
    QCOMPARE(ui->RzSpinEdit1->value(), 45);
    // Loading raises no message box in any row.
    QVERIFY(f.boxes.isEmpty());
}

void TestOvidoMainPage::styleAndCheckBox()
{
    OvidoFixture f;
    f.createDatabase();
    // TOP_OPEN 0 makes the page start with the check box unticked, so the later forced tick can be
    // seen.
    f.exec("UPDATE CLIENT_INFO SET TOP_OPEN = 0 WHERE ID = 1");
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    Ui::TsubMainForm *ui = page->ui();
    QVERIFY(!ui->CheckBox1->isChecked());
    QCOMPARE(writes(f), Writes({"TOP_OPEN=0"})); // the loading's untick
    // Clearing the list means the indexes below count only the writes made by clicks.
    f.updates.clear();

    // Picking the shaped style writes FORM_STYLE=1 and then forces TOP_OPEN=1. The check box
    // becomes ticked and locked, and the top bar is enabled.
    QTest::mouseClick(ui->RdBtnSty2, Qt::LeftButton);
    QCOMPARE(writes(f), Writes({"FORM_STYLE=1", "TOP_OPEN=1"}));
    QVERIFY(ui->CheckBox1->isChecked());
    QVERIFY(!ui->CheckBox1->isEnabled());
    QVERIFY(allEnabled(page->topBarControls(), true));
    QVERIFY(ui->BitBtn2->isEnabled() && ui->BitBtn3->isEnabled());
    QCOMPARE(f.value("CLIENT_INFO", "TOP_OPEN").toInt(), 1);

    // Choosing the selected button again runs nothing.
    QTest::mouseClick(ui->RdBtnSty2, Qt::LeftButton);
    QCOMPARE(f.updates.size(), 2);

    QTest::mouseClick(ui->RdBtnSty1, Qt::LeftButton);
    // mid(2) skips the two writes of the first click. Going back to the plain style writes only
    // FORM_STYLE=0 and unlocks the check box without unticking it.
    QCOMPARE(writes(f).mid(2), Writes({"FORM_STYLE=0"}));
    QVERIFY(ui->CheckBox1->isEnabled());
    QVERIFY(ui->CheckBox1->isChecked());
    QVERIFY(!ui->BitBtn2->isEnabled() && !ui->BitBtn3->isEnabled());
    QCOMPARE(f.value("CLIENT_INFO", "FORM_STYLE").toInt(), 0);

    // The check box switches the ten top-bar controls together.
    QTest::mouseClick(ui->CheckBox1, Qt::LeftButton);
    // Unticking writes TOP_OPEN=0 and disables all ten controls together.
    QCOMPARE(writes(f).mid(3), Writes({"TOP_OPEN=0"}));
    QVERIFY(allEnabled(page->topBarControls(), false));

    QTest::mouseClick(ui->RadioButton2, Qt::LeftButton);
    QTest::mouseClick(ui->RadioButton1, Qt::LeftButton);
    // Each radio click writes its own FORM_STATE update, in click order: 1 for RadioButton2, then
    // 0 for RadioButton1.
    QCOMPARE(writes(f).mid(4), Writes({"FORM_STATE=1", "FORM_STATE=0"}));
    QVERIFY(f.boxes.isEmpty());
}

// Without a database the update throws. Exactly one error box results, BitBtn2 keeps the enabling
// done before the statement, and CheckBox1 is not re-enabled, because that step comes after the
// commit.
void TestOvidoMainPage::styleFailureKeepsEarlyEnabling()
{
    OvidoFixture f; // no database: every statement fails
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    Ui::TsubMainForm *ui = page->ui();
    QTest::mouseClick(ui->RdBtnSty2, Qt::LeftButton);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.at(0).error);
    QVERIFY(ui->BitBtn2->isEnabled());   // before the update
    QVERIFY(ui->CheckBox1->isEnabled()); // after the commit: did not run
}

void TestOvidoMainPage::modeBoxes()
{
    OvidoFixture f;
    f.createDatabase();
    // Value 1 in each mode column puts its box on index 0 before any key is pressed.
    f.exec("UPDATE CLIENT_INFO SET TOP_OPEN = 1, LOGO_SHOWMODULE = 1, TOP_RIGHT_SHOWMODULE = 1,"
           " SYS_SHOWMODULE = 1 WHERE ID = 1");
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    QCOMPARE(page->ui()->ComboBox3->currentText(), QString("拉伸"));
    page->ui()->ComboBox3->setFocus();
    // Key_Down moves ComboBox3 to index 1, which writes TOP_RIGHT_SHOWMODULE=0 at once.
    QTest::keyClick(page->ui()->ComboBox3, Qt::Key_Down); // "平铺"
    QCOMPARE(page->ui()->ComboBox5->currentText(), QString("居中"));
    QTest::keyClick(page->ui()->ComboBox5, Qt::Key_Down); // "拉伸"
    // Each box writes only its own column, in the order the boxes changed.
    QCOMPARE(writes(f), Writes({"TOP_RIGHT_SHOWMODULE=0", "SYS_SHOWMODULE=0"}));
    QCOMPARE(f.value("CLIENT_INFO", "TOP_RIGHT_SHOWMODULE").toInt(), 0);
    QCOMPARE(f.value("CLIENT_INFO", "SYS_SHOWMODULE").toInt(), 0);
    // LOGO_SHOWMODULE keeps its seeded 1 because ComboBox1 was never touched.
    QCOMPARE(f.value("CLIENT_INFO", "LOGO_SHOWMODULE").toInt(), 1);
    // Moving back to index 0 writes 1 again, so the mapping runs both ways.
    QTest::keyClick(page->ui()->ComboBox3, Qt::Key_Up);
    QCOMPARE(f.value("CLIENT_INFO", "TOP_RIGHT_SHOWMODULE").toInt(), 1);
}

void TestOvidoMainPage::heightBox()
{
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE CLIENT_INFO SET TOP_OPEN = 1, TOP_HEIGHT = 120 WHERE ID = 1");
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    QSpinBox *spin = page->ui()->RzSpinEdit1;
    // The stored height is shown, not written back.
    QCOMPARE(spin->value(), 120);
    QVERIFY(f.updates.isEmpty());
    spin->setFocus();
    // The typed digit leaves the value at 120 and writes nothing; the first write below comes from
    // the arrow key.
    QTest::keyClicks(spin, "7");
    QCOMPARE(spin->value(), 120);
    // Each arrow step writes one update: 121, then 122.
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(writes(f), Writes({"TOP_HEIGHT=121", "TOP_HEIGHT=122"}));
    // TOP_HEIGHT is read back as a floating value, 122.0.
    QCOMPARE(f.value("CLIENT_INFO", "TOP_HEIGHT").toDouble(), 122.0);
    // The box's maximum is 200, so asking for 500 clamps to 200.
    spin->setValue(500);
    QCOMPARE(spin->value(), 200);
}

void TestOvidoMainPage::pictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // "stored" means LOGO holds the file's bytes, "format" means the prompt box about the
    // extension, and "error" means the error box naming the path.
    QTest::addColumn<QString>("outcome"); // stored, format, error
    const QByteArray jpeg = OvidoFixture::imageBytes(QSize(20, 10), Qt::green, "JPEG");
    const QByteArray bmp = OvidoFixture::imageBytes(QSize(20, 10), Qt::red, "BMP");
    // The extension test ignores case, so .jpg, .JPG and .Bmp are all accepted.
    QTest::newRow(".jpg") << "a.jpg" << jpeg << "stored";
    QTest::newRow(".JPG") << "B.JPG" << jpeg << "stored";
    QTest::newRow(".Bmp") << "c.Bmp" << bmp << "stored";
    // Only the extensions shown above pass; .jpeg, a bare name, and ".bmp" in a folder name rather
    // than the file name all give the format prompt.
    QTest::newRow(".jpeg") << "d.jpeg" << jpeg << "format";
    QTest::newRow("no extension") << "picture" << bmp << "format";
    QTest::newRow("dot in folder only") << "dir.bmp/picture" << bmp << "format";
    // The content must decode as the type its extension names, so JPEG bytes under .bmp are
    // refused as an error.
    QTest::newRow("JPEG named .bmp") << "e.bmp" << jpeg << "error";
    QTest::newRow("truncated bitmap") << "f.bmp" << bmp.left(bmp.size() / 2) << "error";
    // A bitmap 8193 pixels wide is refused by the pixel cap the row names, even though it is only
    // one pixel high.
    QTest::newRow("bitmap over the pixel cap")
        << "h.bmp" << OvidoFixture::imageBytes(QSize(8193, 1), Qt::red, "BMP") << "error";
    // Patterned pixels keep the compressed data large, so halving the file cuts into image data
    // rather than only headers.
    QImage noise(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    QByteArray bigJpeg;
    QBuffer buffer(&bigJpeg);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "JPEG");
    QTest::newRow("truncated JPEG") << "g.jpg" << bigJpeg.left(bigJpeg.size() / 2) << "error";
    // Decoding judges a JPEG, not where its end mark lies.
    QTest::newRow("JPEG without its end mark") << "h.jpg" << bigJpeg.left(bigJpeg.size() - 2) << "error";
    // Appending an end mark to a cut JPEG does not make it pass decoding.
    QTest::newRow("cut JPEG closed by an end mark") << "i.jpg" << bigJpeg.left(bigJpeg.size() / 2) + "\xFF\xD9"
                                                    << "error";
    // Bytes after a complete JPEG are accepted and stored with it; pictureFiles compares the whole
    // content, trailer included.
    QTest::newRow("JPEG with a trailer") << "j.jpg" << bigJpeg + QByteArray(300, '\xFF') + "camera trailer"
                                         << "stored";
    // The empty name stands for a path that was never written.
    QTest::newRow("missing file") << "" << QByteArray() << "error";
}

void TestOvidoMainPage::pictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, outcome);
    OvidoFixture f;
    f.createDatabase();
    f.exec("UPDATE CLIENT_INFO SET TOP_OPEN = 1 WHERE ID = 1");
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    // The "missing file" row points into the fixture folder at a file that does not exist.
    const QString path = name.isEmpty() ? f.dir() + "gone.bmp" : f.writeFile(name, content);
    // chooseFile sets the answer of the next file dialog; iconPage shows that without it the
    // dialog is cancelled.
    f.chooseFile(path);
    QTest::mouseClick(page->ui()->BitBtn6, Qt::LeftButton); // "系统LOGO："
    const QVariant stored = f.value("CLIENT_INFO", "LOGO");
    // On success LOGO holds exactly the file's bytes, no box appears, the edit shows the chosen
    // path and the preview pixmap is set.
    if (outcome == "stored") {
        QCOMPARE(stored.toByteArray(), content);
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(page->ui()->edtLogo->text(), path);
        QVERIFY(!page->ui()->imgLogo->pixmap(Qt::ReturnByValue).isNull());
    } else {
        // On any refusal LOGO stays NULL and exactly one box appears, with its error flag set only
        // for the "error" outcome.
        QVERIFY(stored.isNull());
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.at(0).error, outcome == "error");
        if (outcome == "format") {
            QCOMPARE(f.boxes.at(0).caption, QString("提示"));
            QCOMPARE(f.boxes.at(0).text, QString("格式错误！"));
        } else {
            // Error boxes must name the path so the user can tell which file failed.
            QVERIFY2(f.boxes.at(0).text.contains(path), qPrintable(f.boxes.at(0).text));
        }
        // A refused file also clears the path edit.
        QVERIFY(page->ui()->edtLogo->text().isEmpty());
    }
}

void TestOvidoMainPage::noRow()
{
    OvidoFixture f;
    f.createDatabase();
    // The only row is moved to ID 2, so the page's "id" lookup finds nothing and the stored
    // FORM_STATE 1 is never applied.
    f.exec("UPDATE CLIENT_INFO SET ID = 2, FORM_STATE = 1");
    TsubMainForm *page = showPage(f);
    QVERIFY(page);
    // The page keeps its design state (RadioButton1 and a ticked check box) and writes nothing
    // while loading.
    QVERIFY(page->ui()->RadioButton1->isChecked());
    QVERIFY(page->ui()->CheckBox1->isChecked());
    QVERIFY(f.updates.isEmpty());
    // The click still runs one update, which matches no row and raises no box.
    QTest::mouseClick(page->ui()->RadioButton2, Qt::LeftButton);
    QCOMPARE(f.updates.size(), 1);
    QVERIFY(f.boxes.isEmpty());
}

QTEST_MAIN(TestOvidoMainPage)
#include "tst_ovidomainpage.moc"
