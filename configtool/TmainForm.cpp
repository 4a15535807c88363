/*
 * Main window: a tree of nodes beside a panel where the page of the chosen node shows. Pages come
 * in through setPages in the order of nodes 1 to 4, counted by absoluteIndex. A page stays a
 * window of its own until first chosen; it is then moved into the panel's single grid cell, where
 * all pages lie stacked and the chosen one is raised. On closing, unapplied page input and the
 * TDM's pending change are either written and committed, discarded, or the close is cancelled.
 */
#include "TmainForm.h"
#include "ui_TmainForm.h"

#include "app/ErrorGuard.h"
#include "QuestionBox.h"
#include "app/TerminationSignals.h"
#include "widgets/Skin.h"
#include "TDM.h"
#include "TPageForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <functional>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Titles of the pages of nodes 1 to 4; the company node's text differs from its title.
const char *const PageTitles[] = {"图标", "登录", "主界面", "厂商信息"};
} // namespace

TmainForm::TmainForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::TmainForm)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(1097, 605);
    // Centred on the primary screen's free area; without a screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_ui->RzSplitter1->setFixedPane(0);
    m_ui->RzSplitter1->setPosition(202);
    m_ui->TreeView1->expandAll();
    auto *panelLayout = new QGridLayout(m_ui->panelShow);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    connect(m_ui->TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { TreeView1Change(current); });
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &TmainForm::BitBtn3Click);
    Skin::apply(this);
    // The tree would select its first node on taking the focus; no node is selected at start.
    m_ui->BitBtn3->setFocus();
}

TmainForm::~TmainForm() = default;

void TmainForm::setPages(const QVector<TPageForm *> &pages)
{
    m_pages = pages;
}

// Returns the node's place in a pre-order walk of the whole tree, from 0. For a top-level A with
// children B and C, then a top-level D: A=0, B=1, C=2, D=0+3=3, since A counts with its two
// children.
int TmainForm::absoluteIndex(const QTreeWidgetItem *item)
{
    if (!item)
        return -1;
    const QTreeWidgetItem *parent = item->parent();
    int index;
    if (parent) {
        // A child starts one past its parent.
        index = absoluteIndex(parent) + 1;
    } else {
        index = 0;
        parent = item->treeWidget()->invisibleRootItem();
    }
    // Every earlier sibling counts with all its descendants.
    std::function<int(const QTreeWidgetItem *)> countAll = [&](const QTreeWidgetItem *n) {
        int c = 1;
        for (int i = 0; i < n->childCount(); ++i)
            c += countAll(n->child(i));
        return c;
    };
    for (int i = 0; i < parent->indexOfChild(const_cast<QTreeWidgetItem *>(item)); ++i)
        index += countAll(parent->child(i));
    return index;
}

void TmainForm::TreeView1Change(QTreeWidgetItem *node)
{
    ErrorGuard::run([&] {
        if (!node)
            return;
        node->setExpanded(true);
        const int index = absoluteIndex(node);
        // Index 0 (the first top-level node) shows nothing; index N shows page N-1, when that many
        // pages were given.
        if (index < 1 || index > 4 || index > m_pages.size())
            return;
        TPageForm *page = m_pages.at(index - 1);
        page->setWindowTitle(QString::fromUtf8(PageTitles[index - 1]));
        // Moved only on the first choice; the Qt::Widget flag makes the window a child, and the
        // page's own parent-change handling sets its frame margins.
        if (page->parentWidget() != m_ui->panelShow) {
            page->setParent(m_ui->panelShow, Qt::Widget);
            static_cast<QGridLayout *>(m_ui->panelShow->layout())->addWidget(page, 0, 0);
            Skin::adopt(page);
        }
        // The page loads only on its first showing; raise puts it in front of the other pages in
        // the same cell.
        page->show();
        page->raise();
    });
}

void TmainForm::BitBtn3Click()
{
    close();
}

void TmainForm::closeEvent(QCloseEvent *event)
{
    bool typed = false;
    for (const TPageForm *page : qAsConst(m_pages))
        typed = typed || page->hasUnappliedChanges();
    // With no TDM, or with nothing pending and nothing typed, the window closes at once.
    if (!m_dm || (!m_dm->hasPendingChange() && !typed)) {
        event->accept();
        return;
    }
    auto discard = [this] {
        for (TPageForm *page : qAsConst(m_pages))
            page->dropUnappliedChanges();
        m_dm->discardPending();
    };
    // A log-out cannot wait for an answer; nothing the user did not confirm is written.
    if (TerminationSignals::requested()) {
        discard();
        event->accept();
        return;
    }
    // The question names the login page when a page holds typed input and the background
    // otherwise; Apply is the default answer.
    const auto answer = QuestionBox::ask(
        this,
        typed ? tr("Changes on the login page have not been applied yet. Apply them now, or discard them and close?")
              : tr("The login background you chose has not been applied yet. Apply it now, or discard it and close?"),
        QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Apply);
    if (answer == QMessageBox::Discard) {
        discard();
        event->accept();
    } else if (answer == QMessageBox::Apply) {
        // A refused write or commit keeps the window open, with the error shown.
        event->setAccepted(ErrorGuard::run([&] {
            for (TPageForm *page : qAsConst(m_pages))
                page->writeUnappliedChanges();
            m_dm->commit();
        }));
    } else {
        // Cancel keeps the window open and neither writes nor drops anything.
        event->ignore();
    }
}
