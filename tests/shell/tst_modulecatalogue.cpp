/*
 * Tests ModuleCatalogue, which turns a catalogue data set and a rights string into a navigation
 * tree, quick-launch buttons, two image lists and control-rights strings. Build loads a
 * CatalogueFixture packet into a TClientDataSet, hands it and the target widgets and lists to
 * ModuleCatalogue, and run calls BuildModuleTree, turning a thrown Exception into its message.
 * shapeOf and buttonsOf flatten the results into strings for comparison. The tests check rights
 * matching, button look and width, icon decoding, what remains after a failure, that icons
 * prepared by CatalogueIcons give identical results, and, through naiveBuild over random
 * catalogues, that the real matching equals the rule applied entry by entry.
 */
#include "CatalogueFixture.h"
#include "CatalogueIcons.h"
#include "soap/ClientDataSet.h"
#include "datapacket/DataPacket.h"
#include "app/Exception.h"
#include "ModuleCatalogue.h"
#include "soap/SoapConnection.h"
#include "widgets/TImageList.h"
#include "TModuleInfo.h"
#include "TQuickButton.h"

#include <QRandomGenerator>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using Row = CatalogueFixture::Row;
// Registered so that test data columns can hold vectors of rows.
Q_DECLARE_METATYPE(CatalogueFixture::Row)

namespace {

// The widgets and lists of the main window that a build fills.
struct Build
{
    // prepared: the icons are prepared beforehand, as the start-up does on
    // the thread that fetched the catalogue.
    explicit Build(const QVector<Row> &rows, const QImage &defaultIcon = QImage(), bool prepared = false)
    {
        // The same packet feeds the data set and, when prepared, CatalogueIcons, so both see
        // identical icon bytes.
        const QByteArray packet = CatalogueFixture::packet(rows);
        dataSet.loadFromDataPacket(packet);
        ModuleCatalogue::Targets t;
        t.dataSet = &dataSet;
        t.toolBar = &toolBar;
        t.treeImages = &treeImages;
        t.barImages = &barImages;
        t.defaultIcon = defaultIcon;
        t.controlRights = &controlRights;
        t.labelParent = &window;
        // Only a prepared Build passes its icons; otherwise the Targets' icons member is left
        // unset.
        if (prepared) {
            icons.prepareAll(TDataPacket::parse(packet));
            t.icons = &icons;
        }
        catalogue = std::make_unique<ModuleCatalogue>(t, nullptr);
    }
    // The error text, empty when the build went through.
    QString run(const QString &rights)
    {
        // BuildModuleTree reports failure by throwing Exception, so an empty result means the
        // build went through.
        try {
            catalogue->BuildModuleTree(&tree, rights);
        } catch (const Exception &e) {
            return e.message();
        }
        return QString();
    }
    QList<TQuickButton *> buttons() const
    {
        // Only the bar's direct TQuickButton children are counted, in child order.
        return toolBar.findChildren<TQuickButton *>(QString(), Qt::FindDirectChildrenOnly);
    }

    QWidget window;
    QWidget toolBar;
    QTreeWidget tree;
    TClientDataSet dataSet;
    TImageList treeImages{24, 24};
    TImageList barImages{24, 24};
    QStringList controlRights;
    CatalogueIcons icons;
    std::unique_ptr<ModuleCatalogue> catalogue;
};

// "cap@image#id(children)", siblings joined by ",".
QString shapeOf(QTreeWidgetItem *node)
{
    // Produces "cap@image#id", with "none" when the node has no TModuleInfo. Children are appended
    // in parentheses, e.g. "Mail@0#1(Inbox@1#12)".
    const TModuleInfo *info = TModuleInfo::of(node);
    // The image index is the row's position in the catalogue, not its id. For example, Minus is
    // row 2 and shows "@2".
    QString s = node->text(0) + '@' + QString::number(node->data(0, ModuleCatalogue::ImageIndexRole).toInt()) + '#'
                + (info ? QString::number(info->id) : QStringLiteral("none"));
    if (node->childCount()) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << shapeOf(node->child(i));
        s += '(' + children.join(',') + ')';
    }
    return s;
}

QString shapeOf(const QTreeWidget &tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << shapeOf(tree.topLevelItem(i));
    return top.join(',');
}

QStringList buttonsOf(const Build &b)
{
    QStringList out;
    for (TQuickButton *btn : b.buttons())
        out << btn->text() + '|' + QString::number(btn->tag()) + '|' + btn->hint();
    return out;
}

int measured(const QString &text)
{
    // Caption width at the application font set to 8 points, the input buttonWidth takes.
    QFont f = QApplication::font();
    f.setPointSize(8);
    return QFontMetrics(f).horizontalAdvance(text);
}

const QVector<Row> &tableCatalogue()
{
    // The fields are id, caption, object name, parent fid, type and on-bar flag. The rows include
    // a negative id, two type 2 control rows under 12, a type 3 icon-only row and id 120 for
    // prefix checks.
    static const QVector<Row> rows{
        {1, "Mail", "", 0, 0},
        {12, "Inbox", "Zaskar.dll", 1, 1, 1},
        {-3, "Minus", "", 0, 0, 1},
        {13, "Empty", "", 1, 1},
        {20, "Check mail", "BtnNew", 12, 2},
        {21, "a,b", "BtnDelete", 12, 2},
        {30, "Icon only", "x", 0, 3, 1},
        {120, "Other", "", 0, 0},
    };
    return rows;
}

} // namespace

class TestModuleCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void rightsAndRows_data();
    void rightsAndRows();
    void buttonsLookAndPlace();
    void buttonsOnAToolBar();
    void buttonWidthRoundsHalvesToEven();
    void icons();
    void failuresKeepWhatWasBuilt_data();
    void failuresKeepWhatWasBuilt();
    void preparedIconsBuildTheSame_data();
    void preparedIconsBuildTheSame();
    void preparedIconsMatchRowAndValue();
    void unreachableCatalogue();
    void fastMatchingEqualsRuleByRule();
};

void TestModuleCatalogue::rightsAndRows_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("controlRights");

    const QString control20 = "20=12,20,BtnNew,Check mail";
    // An entry grants a row when its text after the first two characters equals the id as text.
    // "12,1" therefore grants nothing, and "xx012" does not match 12.
    QTest::newRow("empty rights") << ""
                                  << "" << QStringList() << QStringList();
    QTest::newRow("two characters, then the id")
        << "xx1,xx12"
        << "Mail@0#1(Inbox@1#12)" << QStringList{"Inbox|12|Zaskar.dll"} << QStringList();
    QTest::newRow("only the digits") << "12,1"
                                     << "" << QStringList() << QStringList();
    QTest::newRow("leading zero") << "xx1,xx012"
                                  << "Mail@0#1" << QStringList() << QStringList();
    // Minus is on the bar with no object name, so its button hint is empty.
    QTest::newRow("minus sign") << "ab-3"
                                << "Minus@2#-3" << QStringList{"Minus|-3|"} << QStringList();
    QTest::newRow("blank separates entries") << "xx1 xx13"
                                             << "Mail@0#1(Empty@3#13)" << QStringList() << QStringList();
    // The quotes keep "a 1" as one entry, whose text after two characters is "1".
    QTest::newRow("quoted entry with a blank") << "\"a 1\""
                                               << "Mail@0#1" << QStringList() << QStringList();
    // xx1200 grants nothing: matching is exact, never by prefix.
    QTest::newRow("no prefix match") << "xx120,xx1200"
                                     << "Other@7#120" << QStringList() << QStringList();
    // Each matching entry adds the row again, giving two Inbox nodes and two buttons.
    QTest::newRow("granted twice") << "xx1,yy12,zz12"
                                   << "Mail@0#1(Inbox@1#12,Inbox@1#12)"
                                   << QStringList{"Inbox|12|Zaskar.dll", "Inbox|12|Zaskar.dll"} << QStringList();
    // Control rights follow row order and, within a row, entry order, in the form
    // "id=fid,id,object,caption". A comma in the caption is kept as is.
    QTest::newRow("control rights in row order, twice when granted twice")
        << "xx20,yy21,zz20"
        << "" << QStringList() << QStringList{control20, control20, "21=12,21,BtnDelete,a,b"};
    QTest::newRow("type 3 is only an icon") << "xx30"
                                            << "" << QStringList() << QStringList();
    QTest::newRow("everything") << "xx1,xx12,ab-3,xx13,xx20"
                                << "Mail@0#1(Inbox@1#12,Empty@3#13),Minus@2#-3"
                                << QStringList{"Inbox|12|Zaskar.dll", "Minus|-3|"} << QStringList{control20};
}

void TestModuleCatalogue::rightsAndRows()
{
    QFETCH(QString, rights);
    QFETCH(QString, tree);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, controlRights);

    Build b(tableCatalogue());
    QCOMPARE(b.run(rights), QString());
    QCOMPARE(shapeOf(b.tree), tree);
    QCOMPARE(buttonsOf(b), buttons);
    QCOMPARE(b.controlRights, controlRights);
    QCOMPARE(b.catalogue->buttonCount(), buttons.size());
    // Every row gives its icon, granted or not.
    QCOMPARE(b.treeImages.count(), tableCatalogue().size());
    QCOMPARE(b.barImages.count(), tableCatalogue().size());
}

void TestModuleCatalogue::buttonsLookAndPlace()
{
    // All three rows are on the bar; row 2 has a 48 x 48 glyph and a caption mixing scripts to
    // exercise measurement.
    Build b({{1, "Mail", "", 0, 0, 1},
             {2, "收件箱 and more", "Zaskar.dll", 1, 1, 1, CatalogueFixture::bitmap(48, 48, Qt::red)},
             {3, "W", "Other.dll", 0, 1, 1}});
    QCOMPARE(b.run("xx1,xx2,xx3"), QString());
    const QList<TQuickButton *> buttons = b.buttons();
    QCOMPARE(buttons.size(), 3);
    int left = 0;
    for (TQuickButton *btn : buttons) {
        // Each button's width comes from its own caption. x advances by the previous widths, so
        // the buttons touch with no gap.
        QVERIFY(btn->objectName().isEmpty());
        QVERIFY(btn->autoRaise());
        QCOMPARE(btn->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(btn->font().pointSize(), 12);
        QCOMPARE(btn->palette().color(QPalette::ButtonText), QColor(Qt::white));
        QVERIFY(btn->toolTip().isEmpty());
        QCOMPARE(btn->width(), ModuleCatalogue::buttonWidth(measured(btn->text())));
        QCOMPARE(btn->height(), 55);
        QCOMPARE(btn->x(), left);
        left += btn->width();
    }
    QCOMPARE(buttons[1]->iconSize(), QSize(48, 48)); // the glyph at its own size
    QCOMPARE(buttons[0]->iconSize(), QSize(24, 24));

    // A click reaches the handler with its button.
    TQuickButton *clicked = nullptr;
    b.catalogue->setButtonHandler([&clicked](TQuickButton *btn) { clicked = btn; });
    // The bar is shown so that the mouse click reaches the button.
    b.toolBar.show();
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    QCOMPARE(clicked, buttons[2]);
}

void TestModuleCatalogue::buttonsOnAToolBar()
{
    // A QToolBar as the bar: the buttons become its widgets, in catalogue order.
    Build b({{1, "First", "A.dll", 0, 1, 1}, {2, "Second", "B.dll", 0, 1, 1}});
    // Reuses the Build's data set and lists, but targets a real QToolBar through a second
    // ModuleCatalogue.
    QToolBar bar;
    ModuleCatalogue::Targets t;
    t.dataSet = &b.dataSet;
    t.toolBar = &bar;
    t.treeImages = &b.treeImages;
    t.barImages = &b.barImages;
    t.controlRights = &b.controlRights;
    t.labelParent = &b.window;
    ModuleCatalogue catalogue(t);
    catalogue.BuildModuleTree(&b.tree, "xx1,xx2");
    bar.show();
    QCOMPARE(bar.actions().size(), 2);
    QStringList order;
    for (QAction *a : bar.actions()) {
        auto btn = qobject_cast<TQuickButton *>(bar.widgetForAction(a));
        QVERIFY(btn);
        QVERIFY(btn->isVisible());
        QCOMPARE(btn->size(), QSize(ModuleCatalogue::buttonWidth(measured(btn->text())), 55));
        order << btn->text();
    }
    QCOMPARE(order, (QStringList{"First", "Second"}));
}

void TestModuleCatalogue::buttonWidthRoundsHalvesToEven()
{
    // The width is the text width times 1.5 with halves rounded to even. For example, 15 gives
    // 22.5 and then 22, 17 gives 25.5 and then 26, 3 gives 4.5 and then 4, and 101 gives 151.5 and
    // then 152.
    const QVector<QPair<int, int>> cases{{15, 22}, {17, 26}, {16, 24}, {1, 2}, {3, 4}, {0, 0}, {101, 152}};
    for (const auto &c : cases)
        QCOMPARE(ModuleCatalogue::buttonWidth(c.first), c.second);
}

void TestModuleCatalogue::icons()
{
    // Alternating blue and black columns, so smooth scaling shows as an in-between blue where
    // nearest-pixel scaling would give 0 or 255.
    QImage stripes(48, 48, QImage::Format_RGB888);
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 48; ++y)
            stripes.setPixelColor(x, y, x % 2 ? QColor(0, 0, 255) : QColor(0, 0, 0));
    // The default icon is green and stands in for a NULL icon.
    QImage icoTemp(24, 24, QImage::Format_RGB888);
    icoTemp.fill(QColor(0, 128, 0));

    Build b({{1, "Null icon", "", 0, 0, 1},
             {2, "Striped", "M.dll", 0, 1, 0, CatalogueFixture::bmpOf(stripes)},
             {3, "White", "", 0, 3, 0, CatalogueFixture::bitmap(24, 24, Qt::white)},
             {4, "Header", "", 0, 3, 0,
              CatalogueFixture::withGraphicHeader(CatalogueFixture::bitmap(16, 16, Qt::red))}},
            icoTemp);
    // Only rows 1 and 2 are granted, yet all four rows give tree images.
    QCOMPARE(b.run("xx1,xx2"), QString());
    QCOMPARE(b.treeImages.count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(b.treeImages.image(i).size(), QSize(24, 24));

    // NULL icon: the default icon, in the tree and on the button.
    QCOMPARE(b.treeImages.image(0).pixelColor(5, 5), QColor(0, 128, 0));
    QCOMPARE(b.buttons().at(0)->icon().pixmap(24, 24).toImage().pixelColor(5, 5), QColor(0, 128, 0));
    // 48 x 48: smoothly scaled for the tree (stripes blend), as it is on the bar.
    const QColor blended = b.treeImages.image(1).pixelColor(10, 10);
    QVERIFY2(blended.blue() > 40 && blended.blue() < 215, qPrintable(blended.name()));
    // The bar keeps the glyph at 48 x 48 while the tree copy is 24 x 24.
    QCOMPARE(b.barImages.image(1).size(), QSize(48, 48));
    // White is transparent, other colours are not.
    QCOMPARE(b.treeImages.image(2).pixelColor(12, 12).alpha(), 0);
    QCOMPARE(b.treeImages.image(2).pixelColor(0, 0).alpha(), 255);
    // The graphic header is skipped.
    QCOMPARE(b.barImages.image(3).size(), QSize(16, 16));
    QCOMPARE(b.barImages.image(3).pixelColor(8, 8), QColor(Qt::red));

    // The node's record holds the whole row.
    const TModuleInfo *info = TModuleInfo::of(b.tree.topLevelItem(1));
    QVERIFY(info);
    QCOMPARE(info->id, 2);
    QCOMPARE(info->cap, QStringLiteral("Striped"));
    QCOMPARE(info->OBJname, QStringLiteral("M.dll"));
    QCOMPARE(info->fid, 0);
    QCOMPARE(info->type, 1);
    QCOMPARE(info->onbar, 0);
    // The tree item's icon is the image-list entry; converting to ARGB32 lets the two be compared.
    QCOMPARE(b.tree.topLevelItem(1)->icon(0).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32),
             b.treeImages.image(1));
}

void TestModuleCatalogue::failuresKeepWhatWasBuilt_data()
{
    QTest::addColumn<QVector<Row>>("rows");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("images");

    const QVector<Row> childFirst{{1, "Top", "", 0, 0}, {5, "Child", "", 4, 1, 1}, {4, "Parent", "", 0, 0}};
    // Row 5 names a parent that appears only later, so the build fails at row 5. Top stays, and
    // both rows read so far have their images.
    QTest::newRow("child before parent") << childFirst << "xx1,xx4,xx5"
                                         << "id 5 (\"Child\") names parent fid 4"
                                         << "Top@0#1" << 2;
    // Row 5 fails the same way when its parent is simply not granted.
    QTest::newRow("parent not granted") << childFirst << "xx1,xx5"
                                        << "fid 4"
                                        << "Top@0#1" << 2;
    const QVector<Row> badIcon{{1, "Top", "", 0, 0},
                               {2, "Bad", "", 0, 3, 0, QByteArray("GIF89a not a bitmap")},
                               {3, "After", "", 0, 0}};
    // Row 2 is not granted but its icon is still decoded, and the failure stops the build there:
    // After is not shown and only Top's image exists.
    QTest::newRow("icon not a bitmap")
        << badIcon << "xx1,xx3"
        << "id 2 (\"Bad\") cannot be shown. The rows from here on are not shown; ask the administrator to "
           "correct the catalogue.\nThe icon is not a bitmap"
        << "Top@0#1" << 1;
    const QVector<Row> hugeIcon{{1, "Top", "", 0, 0},
                                {2, "Huge", "", 0, 3, 0, CatalogueFixture::bitmap(1100, 2, Qt::red)}};
    QTest::newRow("icon over the cap") << hugeIcon << "xx1"
                                       << "declares 1100 x 2 pixels, at most 1024 x 1024"
                                       << "Top@0#1" << 1;
    // The failure is on the first row, so nothing is built and no image is added.
    const QVector<Row> jpeg{{1, "Jpeg", "", 0, 0, 0, QByteArray("\xFF\xD8\xFF\xE0 jpeg")}};
    QTest::newRow("JPEG is not a bitmap") << jpeg << "xx1"
                                          << "not a bitmap"
                                          << "" << 0;
}

void TestModuleCatalogue::failuresKeepWhatWasBuilt()
{
    QFETCH(QVector<Row>, rows);
    QFETCH(QString, rights);
    QFETCH(QString, error);
    QFETCH(QString, tree);
    QFETCH(int, images);

    Build b(rows);
    const QString message = b.run(rights);
    QVERIFY2(message.contains(error), qPrintable(message));
    QCOMPARE(shapeOf(b.tree), tree);
    QCOMPARE(b.treeImages.count(), images);
    // The clean-up ran: the tree paints again and the label is gone.
    QVERIFY(b.tree.updatesEnabled());
    QVERIFY(b.window.findChildren<QObject *>().isEmpty());
}

void TestModuleCatalogue::preparedIconsBuildTheSame_data()
{
    QTest::addColumn<QVector<Row>>("rows");
    QTest::addColumn<QString>("rights");

    QImage stripes(48, 48, QImage::Format_RGB888);
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 48; ++y)
            stripes.setPixelColor(x, y, x % 2 ? QColor(0, 0, 255) : QColor(0, 0, 0));
    // Covers a NULL icon, scaling, white transparency, a graphic header and a control row, all
    // granted.
    QTest::newRow("icons of every kind")
        << QVector<Row>{{1, "Null icon", "", 0, 0, 1},
                        {2, "Striped", "M.dll", 0, 1, 1, CatalogueFixture::bmpOf(stripes)},
                        {3, "White", "", 0, 3, 0, CatalogueFixture::bitmap(24, 24, Qt::white)},
                        {4, "Header", "", 0, 1, 1,
                         CatalogueFixture::withGraphicHeader(CatalogueFixture::bitmap(16, 16, Qt::red))},
                        {5, "Control", "BtnNew", 4, 2, 0, CatalogueFixture::bitmap(24, 24, Qt::blue)}}
        << "xx1,xx2,xx3,xx4,xx5";
    QTest::newRow("an icon that is no bitmap")
        << QVector<Row>{{1, "Top", "", 0, 0},
                        {2, "Bad", "", 0, 3, 0, QByteArray("GIF89a not a bitmap")},
                        {3, "After", "", 0, 0}}
        << "xx1,xx3";
    QTest::newRow("an icon over the cap")
        << QVector<Row>{{1, "Top", "", 0, 0}, {2, "Huge", "", 0, 3, 0, CatalogueFixture::bitmap(1100, 2, Qt::red)}}
        << "xx1";
}

// Icons prepared on another thread give exactly what the build makes
// itself: images, tree, buttons and the error of a broken icon.
void TestModuleCatalogue::preparedIconsBuildTheSame()
{
    QFETCH(QVector<Row>, rows);
    QFETCH(QString, rights);
    QImage icoTemp(24, 24, QImage::Format_RGB888);
    icoTemp.fill(QColor(0, 128, 0));

    // Two builds from the same rows; only the second uses prepared icons.
    Build here(rows, icoTemp), prepared(rows, icoTemp, true);
    // Both results are compared as they come, so an error must carry the same text either way.
    QCOMPARE(prepared.run(rights), here.run(rights));
    QCOMPARE(shapeOf(prepared.tree), shapeOf(here.tree));
    QCOMPARE(buttonsOf(prepared), buttonsOf(here));
    QCOMPARE(prepared.controlRights, here.controlRights);
    QCOMPARE(prepared.treeImages.count(), here.treeImages.count());
    QCOMPARE(prepared.barImages.count(), here.barImages.count());
    for (int i = 0; i < here.treeImages.count(); ++i) {
        QCOMPARE(prepared.treeImages.image(i), here.treeImages.image(i));
        QCOMPARE(prepared.barImages.image(i), here.barImages.image(i));
    }
}

// A prepared icon is used only for the row and the value it was made from.
void TestModuleCatalogue::preparedIconsMatchRowAndValue()
{
    const QByteArray red = CatalogueFixture::bitmap(24, 24, Qt::red);
    const QByteArray blue = CatalogueFixture::bitmap(24, 24, Qt::blue);
    CatalogueIcons icons;
    icons.prepareAll(TDataPacket::parse(CatalogueFixture::packet(
        {{1, "Red", "", 0, 0, 0, red}, {2, "None", "", 0, 0}, {3, "Blue", "", 0, 0, 0, blue}})));
    // find takes a row position and the raw icon bytes, and returns null unless both match what
    // was prepared.
    const CatalogueIcons::Icon *first = icons.find(0, red);
    QVERIFY(first);
    QCOMPARE(first->bar.pixelColor(3, 3), QColor(Qt::red));
    QVERIFY(first->error.isEmpty());
    QVERIFY(icons.find(2, blue));
    QVERIFY(!icons.find(0, blue)); // another value on that row
    QVERIFY(!icons.find(1, red));  // a row without an icon
    // The packet has rows 0 to 2 only, so row 3 and row -1 lie outside it.
    QVERIFY(!icons.find(3, red));  // beyond the packet
    QVERIFY(!icons.find(-1, red));

    // A packet without an icon field prepares nothing, so every lookup fails.
    CatalogueIcons noIconField;
    noIconField.prepareAll(
        TDataPacket::parse("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                           "<ROWDATA><ROW id=\"1\"/></ROWDATA></DATAPACKET>"));
    QVERIFY(!noIconField.find(0, red));
}

void TestModuleCatalogue::unreachableCatalogue()
{
    // Nothing listens on port 1; the 2 s timeout bounds the attempt.
    TSoapConnection connection;
    connection.setURL("http://127.0.0.1:1/tremlinSvr.dll/soap/ISoapDM");
    connection.setTimeout(2000);
    Build b({});
    b.dataSet.setRemoteServer(&connection);
    b.dataSet.setProviderName("prvMdChientSel");
    const QString message = b.run("xx1");
    // The message names the catalogue fetch and includes the host and port, and the tree stays
    // empty with updates on again.
    QVERIFY2(message.startsWith("The module catalogue cannot be fetched") && message.contains("127.0.0.1:1"),
             qPrintable(message));
    QCOMPARE(b.tree.topLevelItemCount(), 0);
    QVERIFY(b.tree.updatesEnabled());
}

namespace {

// The rule as written: for each row, every rights entry in order.
struct NaiveNode
{
    QString cap;
    int image;
    qint32 id;
    QVector<NaiveNode *> children;
};

struct NaiveResult
{
    QString tree;
    QStringList buttons;
    QStringList controlRights;
    bool failed = false;
};

QString naiveShape(const NaiveNode *n)
{
    QString s = n->cap + '@' + QString::number(n->image) + '#' + QString::number(n->id);
    if (!n->children.isEmpty()) {
        QStringList c;
        for (const NaiveNode *child : n->children)
            c << naiveShape(child);
        s += '(' + c.join(',') + ')';
    }
    return s;
}

// Visits every row, and for each row every entry in order. Type 0 and 1 rows become nodes, type 2
// rows become control rights and type 3 rows are skipped.
NaiveResult naiveBuild(const QVector<Row> &rows, const QStringList &entries)
{
    NaiveResult r;
    std::vector<std::unique_ptr<NaiveNode>> nodes;
    QVector<NaiveNode *> top;
    QMap<QString, NaiveNode *> index;
    for (int p = 0; p < rows.size() && !r.failed; ++p) {
        const Row &row = rows[p];
        for (const QString &entry : entries) {
            // Exact text comparison, so "ab012" does not grant 12.
            if (entry.mid(2) != QString::number(row.id))
                continue;
            if (row.type <= 1) {
                // The button is added before the parent lookup, so a row that fails still leaves
                // its button, and the real build must match.
                if (row.onbar)
                    r.buttons << row.cap + '|' + QString::number(row.id) + '|' + row.OBJname;
                NaiveNode *parent = nullptr;
                if (row.fid != 0) {
                    parent = index.value(QString::number(row.fid));
                    if (!parent) {
                        r.failed = true;
                        // Leaves the entry loop; r.failed then ends the row loop, keeping whatever
                        // was built.
                        break;
                    }
                }
                nodes.push_back(std::make_unique<NaiveNode>(NaiveNode{row.cap, p, row.id, {}}));
                (parent ? parent->children : top).append(nodes.back().get());
                // Only the first node for an id is indexed, so children of a duplicated parent
                // attach to its first copy.
                if (!index.contains(QString::number(row.id)))
                    index.insert(QString::number(row.id), nodes.back().get());
            } else if (row.type == 2) {
                r.controlRights << QString::number(row.id) + '=' + QString::number(row.fid) + ','
                                       + QString::number(row.id) + ',' + row.OBJname + ',' + row.cap;
            }
        }
    }
    QStringList t;
    for (const NaiveNode *n : top)
        t << naiveShape(n);
    r.tree = t.join(',');
    return r;
}

} // namespace

void TestModuleCatalogue::fastMatchingEqualsRuleByRule()
{
    int failures = 0, nodesSeen = 0;
    // Fixed seeds make each catalogue repeatable.
    for (quint32 seed = 1; seed <= 30; ++seed) {
        QRandomGenerator rng(seed);
        // Rights: most ids granted, some twice, some in forms that grant nothing.
        QStringList entries;
        for (int id = -5; id <= 120; ++id) {
            // Seven in ten ids get an "ab" entry, and roll 0 adds a second form as well. Roll 8
            // adds either a zero-padded entry or the bare number, which is cut too: "115" grants
            // id 5.
            const int roll = rng.bounded(10);
            const QString text = QString::number(id);
            if (roll < 7)
                entries << "ab" + text;
            if (roll == 0)
                entries << "z9" + text;
            if (roll == 8)
                entries << (rng.bounded(2) ? "ab0" + text : text);
        }
        // The shuffle uses the same generator, so entry order, which decides duplicate order, is
        // repeatable.
        std::shuffle(entries.begin(), entries.end(), rng);
        // The granted ids as the build will see them, used only to choose parents that can exist.
        QSet<QString> grantedText;
        for (const QString &e : entries)
            grantedText.insert(e.mid(2));

        QVector<Row> rows;
        QVector<qint32> parents; // granted tree rows so far
        for (int p = 0; p < 200; ++p) {
            // The upper bound is exclusive, so ids run from -5 to 120 and types from 0 to 3.
            Row r{qint32(rng.bounded(-5, 121)), QStringLiteral("r%1").arg(p), QString(), 0, qint32(rng.bounded(4))};
            r.onbar = rng.bounded(3) == 0;
            r.OBJname = rng.bounded(2) ? QStringLiteral("M%1.dll").arg(p) : QString();
            const int parentRoll = rng.bounded(100);
            // Sixty in a hundred rows take an earlier granted tree row as parent. Roll 99 names
            // fid 500, which no id reaches, so granting that row fails the build.
            if (parentRoll < 60 && !parents.isEmpty())
                r.fid = parents[rng.bounded(parents.size())];
            else if (parentRoll == 99)
                r.fid = 500; // an orphan now and then
            // Id 0 is never a parent because fid 0 means top level.
            if (r.type <= 1 && r.id != 0 && grantedText.contains(QString::number(r.id)))
                parents << r.id;
            rows << r;
        }

        const NaiveResult expected = naiveBuild(rows, entries);
        Build b(rows);
        const QString error = b.run(entries.join(','));
        // The real build must fail exactly when the rule does, and even then leave the same
        // partial tree, buttons and rights.
        QCOMPARE(!error.isEmpty(), expected.failed);
        QCOMPARE(shapeOf(b.tree), expected.tree);
        QCOMPARE(buttonsOf(b), expected.buttons);
        QCOMPARE(b.controlRights, expected.controlRights);
        failures += expected.failed;
        nodesSeen += expected.tree.count('@');
    }
    // The random catalogues must exercise both outcomes and real trees.
    QVERIFY(failures > 0 && failures < 30);
    // Over the 30 seeds the trees hold more than 1000 nodes in all, so the comparison is not made
    // on empty trees.
    QVERIFY(nodesSeen > 1000);
}

QTEST_MAIN(TestModuleCatalogue)
#include "tst_modulecatalogue.moc"
