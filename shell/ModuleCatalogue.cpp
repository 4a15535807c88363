/*
 * Builds the navigation tree, the quick-launch buttons and the control-rights entries in one pass
 * over the catalogue rows, guided by a rights string. Every row's icon is added to both image
 * lists, whatever its type or grants, so image indices follow row order. Rows of type 1 or below
 * become tree nodes, and also buttons when marked for the bar, once per grant. Type 2 rows become
 * control-rights entries. A BuildPass holds the per-build state (the id-to-node index, the
 * measuring label and the next button position), and its destructor restores the tree even when
 * the build throws.
 */
#include "ModuleCatalogue.h"

#include "soap/ClientDataSet.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "pictures/PictureLoader.h"
#include "RightsIndex.h"
#include "StartupTrace.h"
#include "widgets/TImageList.h"
#include "TQuickButton.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtEndian>

namespace {

constexpr int ButtonHeight = 55;

} // namespace

// Everything the build needs only while it runs; its destructor is the
// clean-up that also runs when the build fails.
class ModuleCatalogue::BuildPass
{
public:
    BuildPass(QTreeWidget *tree, QWidget *labelParent)
        : m_tree(tree)
        , m_label(new QLabel(labelParent))
    {
        // Updates stay off for the whole build. The destructor turns them back on, also when an
        // exception leaves BuildModuleTree.
        m_tree->setUpdatesEnabled(false);
        m_label->hide();
        // The measure is the default interface font at 8 points, not the
        // button's own font.
        QFont f = QApplication::font();
        f.setPointSize(8);
        m_label->setFont(f);
    }
    ~BuildPass()
    {
        // The label is held through a QPointer, so if its parent destroyed it first, this deletes
        // nothing.
        delete m_label.data();
        m_tree->setUpdatesEnabled(true);
    }

    int measure(const QString &text) const { return m_label->fontMetrics().horizontalAdvance(text); }
    // Hands out left edges one after another: widths 60 and 90 give lefts 0 and 60, and the next
    // button starts at 150.
    int takeLeft(int width)
    {
        const int left = m_nextLeft;
        m_nextLeft += width;
        return left;
    }
    QTreeWidgetItem *node(qint32 id) const { return m_index.value(id, nullptr); }
    // A row granted several times makes several nodes with one id, and every child naming that id
    // attaches below the first of them.
    void index(qint32 id, QTreeWidgetItem *node)
    {
        if (!m_index.contains(id)) // the first node of an id stays
            m_index.insert(id, node);
    }

private:
    QTreeWidget *m_tree;
    QPointer<QLabel> m_label;
    QHash<qint32, QTreeWidgetItem *> m_index;
    int m_nextLeft = 0;
};

namespace {

// Three placements. A QToolBar takes the button as a widget, a bar with a layout appends it, and a
// bare widget gets it at the given left edge and top 0. The left edge matters only in that last
// case.
void placeOnBar(QWidget *bar, TQuickButton *button, int left)
{
    if (auto toolBar = qobject_cast<QToolBar *>(bar)) {
        toolBar->addWidget(button);
    } else if (bar->layout()) {
        button->setParent(bar);
        bar->layout()->addWidget(button);
    } else {
        button->setParent(bar);
        button->move(left, 0);
    }
    button->show();
}

TModuleInfo readRow(const TClientDataSet &ds)
{
    TModuleInfo r;
    r.id = ds.asInteger(QStringLiteral("id"));
    r.cap = ds.asString(QStringLiteral("cap"));
    r.OBJname = ds.asString(QStringLiteral("OBJname"));
    r.fid = ds.asInteger(QStringLiteral("fid"));
    r.type = ds.asInteger(QStringLiteral("type"));
    r.fmmodal = ds.asInteger(QStringLiteral("fmmodal"));
    r.onbar = ds.asInteger(QStringLiteral("onbar"));
    return r;
}

// Gives "id=fid,id,OBJname,cap". For example, row id 7, fid 3, OBJname "X" and cap "Orders" give
// "7=3,7,X,Orders".
QString controlRightEntry(const TModuleInfo &r)
{
    const QString id = QString::number(r.id);
    return id + QLatin1Char('=') + QString::number(r.fid) + QLatin1Char(',') + id + QLatin1Char(',') + r.OBJname
           + QLatin1Char(',') + r.cap;
}

} // namespace

ModuleCatalogue::ModuleCatalogue(const Targets &targets, QObject *parent)
    : QObject(parent)
    , m_t(targets)
{
    if (m_t.defaultIcon.isNull()) {
        // Without a default icon every row still needs its own image entry.
        m_t.defaultIcon = QImage(IconSize, IconSize, QImage::Format_RGB32);
        m_t.defaultIcon.fill(QColor(Transparent));
    }
}

// Triples the width and halves it, and an odd half is rounded to the even neighbour. For example,
// 4 gives 6; 5 gives 15/2 = 7, raised to 8; 7 gives 21/2 = 10, which is kept.
int ModuleCatalogue::buttonWidth(int measured)
{
    const int triple = measured * 3;
    int width = triple / 2;
    if (triple % 2 != 0 && width % 2 != 0)
        ++width;
    return width;
}

void ModuleCatalogue::StretchBitmap(const QImage &source, QImage &target, int width, int height)
{
    // A null source, or a scale that yields a null image, falls back to a width x height image
    // filled with the transparent colour. Either way the result is converted to 24-bit RGB.
    QImage scaled = source.isNull() ? QImage()
                                    : source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        scaled = QImage(width, height, QImage::Format_RGB888);
        scaled.fill(QColor(Transparent));
    }
    target = scaled.convertToFormat(QImage::Format_RGB888);
}

QImage ModuleCatalogue::loadIcon(const QByteArray &value)
{
    QByteArray bytes = value;
    // Only a value longer than 7 bytes can carry the header. When its two 16-bit fields hold 1 and
    // 256 and its 32-bit length equals the byte count after it, those 8 bytes are dropped. A
    // 108-byte value whose length field reads 100 keeps its last 100 bytes.
    if (bytes.size() > 7) {
        const uchar *d = reinterpret_cast<const uchar *>(bytes.constData());
        if (qFromLittleEndian<quint16>(d) == 1 && qFromLittleEndian<quint16>(d + 2) == 256
            && qFromLittleEndian<quint32>(d + 4) == quint32(bytes.size() - 8))
            bytes = bytes.mid(8);
    }
    QImage image;
    // The message gives the size of the value as passed in, header included.
    if (!PictureLoader::tryBmp(bytes, &image, PictureLoader::IconCap))
        throw Exception(tr("The icon is not a bitmap (%1 bytes).").arg(value.size()));
    return image;
}

void ModuleCatalogue::BuildModuleTree(QTreeWidget *tree, const QString &rights)
{
    if (!tree || !m_t.dataSet || !m_t.toolBar || !m_t.treeImages || !m_t.barImages || !m_t.controlRights)
        throw Exception(tr("The module tree cannot be built: a target of the catalogue is missing."));
    // The pass is built before anything below can throw, so every failure restores tree updates
    // and removes the label.
    BuildPass pass(tree, m_t.labelParent);
    const RightsIndex granted(rights);
    tree->clear();

    TClientDataSet *ds = m_t.dataSet;
    try {
        // Closing before opening makes each build fetch the catalogue anew. A fetch failure is
        // rethrown with the server's message as its cause.
        ds->close();
        ds->open();
    } catch (const std::exception &e) {
        throw Exception(ErrorText::withCause(tr("The module catalogue cannot be fetched, so no module can be opened. "
                                                "Check the connection to the application server and start the "
                                                "program again."),
                                             Exception::messageOf(e)));
    }
    StartupTrace::mark("fetch");
    // The bar list is emptied, and the default icon is prepared again on first need, once per
    // build.
    m_t.barImages->clear();
    m_defaultIcon.reset();

    for (ds->first(); !ds->eof(); ds->next()) {
        const TModuleInfo r = readRow(*ds);
        const CatalogueIcons::Icon icon = rowIcon(*ds, r);
        const int barIndex = m_t.barImages->addMasked(icon.bar);
        const int treeIndex = m_t.treeImages->addMasked(icon.tree);

        // The number of grants is how many times the row is repeated. With 0, the row adds only
        // its images.
        const int grants = granted.grants(r.id);
        if (r.type <= 1) {
            for (int k = 0; k < grants; ++k) {
                // std::deque keeps existing elements in place on push_back. The reference from
                // back(), and the records behind earlier nodes, therefore stay valid while more
                // rows are added.
                m_records.push_back(r);
                const TModuleInfo &info = m_records.back();
                if (info.onbar != 0) {
                    // The caption is measured with the 8-point label and widened by buttonWidth.
                    // Buttons are laid out left to right in row order.
                    const int width = buttonWidth(pass.measure(info.cap));
                    addButton(info, m_t.barImages->image(barIndex), pass.takeLeft(width), width);
                }
                addNode(tree, info, treeIndex, pass);
            }
        } else if (r.type == 2) {
            const QString entry = controlRightEntry(r);
            for (int k = 0; k < grants; ++k)
                m_t.controlRights->append(entry);
        }
    }
}

void ModuleCatalogue::addNode(QTreeWidget *tree, const TModuleInfo &info, int imageIndex, BuildPass &pass)
{
    QTreeWidgetItem *parent = nullptr;
    // fid 0 makes a top-level node. Any other fid must name an id already indexed in this build,
    // so a parent must come before its children in catalogue order and must be granted.
    if (info.fid != 0) {
        parent = pass.node(info.fid);
        if (!parent)
            throw Exception(tr("Catalogue row id %1 (\"%2\") names parent fid %3, which has no node: the parent "
                               "comes later, is not granted or does not exist. The rows from here on are not "
                               "shown; ask the administrator to correct the catalogue.")
                                .arg(QString::number(info.id), info.cap, QString::number(info.fid)));
    }
    auto node = new QTreeWidgetItem(QStringList(info.cap));
    if (parent)
        parent->addChild(node);
    else
        tree->addTopLevelItem(node);
    node->setIcon(0, m_t.treeImages->icon(imageIndex));
    // The image index is kept on the item under ImageIndexRole, beside the icon itself.
    node->setData(0, ImageIndexRole, imageIndex);
    info.attachTo(node);
    pass.index(info.id, node);
}

CatalogueIcons::Icon ModuleCatalogue::rowIcon(const TClientDataSet &ds, const TModuleInfo &row)
{
    const QByteArray ico = ds.asBytes(QStringLiteral("ico"));
    // Rows without icon bytes share the default icon, which is prepared once on first use and
    // reused for the rest of the build.
    if (ico.isEmpty()) {
        if (!m_defaultIcon)
            m_defaultIcon = CatalogueIcons::prepare(m_t.defaultIcon);
        return *m_defaultIcon;
    }
    // Prepared icons are looked up by the row's zero-based position together with its bytes. When
    // there is no prepared set or no match, the bytes are decoded here.
    const CatalogueIcons::Icon *prepared = m_t.icons ? m_t.icons->find(ds.recNo() - 1, ico) : nullptr;
    CatalogueIcons::Icon icon = prepared ? *prepared : CatalogueIcons::prepare(ico);
    // A non-empty error stops the build at this row, and earlier rows keep their nodes and
    // buttons.
    if (!icon.error.isEmpty())
        throw Exception(ErrorText::withCause(tr("The icon of catalogue row id %1 (\"%2\") cannot be shown. The rows "
                                                "from here on are not shown; ask the administrator to correct the "
                                                "catalogue.")
                                                 .arg(QString::number(row.id), row.cap),
                                             icon.error));
    return icon;
}

void ModuleCatalogue::addButton(const TModuleInfo &info, const QImage &glyph, int left, int width)
{
    // The button is created without a parent; placeOnBar gives it one.
    auto button = new TQuickButton;
    button->setFixedSize(width, ButtonHeight);
    QFont f = QApplication::font();
    f.setPointSize(12);
    button->setFont(f);
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(pal);
    button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    button->setIconSize(glyph.size());
    button->setHint(info.OBJname);
    button->setTag(info.id);
    button->setText(info.cap);
    button->setToolTip(QString()); // hints are not shown
    // The handler is read at click time, so a handler set after the build still applies. The
    // connection goes away with the button.
    connect(button, &QToolButton::clicked, this, [this, button] {
        if (m_buttonHandler)
            m_buttonHandler(button);
    });
    placeOnBar(m_t.toolBar, button, left);
    // Counts buttons over the object's whole life, across builds.
    ++m_buttonCount;
}
