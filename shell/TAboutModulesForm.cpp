/*
 * Shows the module journal as a read-only table, one row per entry in journal order, rebuilt whole
 * on each changed signal, and puts the journal's report on the clipboard on Copy. The form keeps
 * the journal by plain pointer and does not own it.
 */
#include "TAboutModulesForm.h"

#include "ModuleJournal.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TAboutModulesForm::TAboutModulesForm(ModuleJournal *journal, QWidget *parent)
    : QDialog(parent)
    , m_journal(journal)
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("AboutModulesForm"));
    setWindowTitle(tr("About modules"));
    resize(760, 320);
    // The column count comes from the same titles the report uses, so table and clipboard text
    // share their columns.
    const QStringList titles = ModuleJournal::columnTitles();
    m_table->setColumnCount(titles.size());
    m_table->setHorizontalHeaderLabels(titles);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(true);

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *copy = buttons->addButton(tr("Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyButton"));
    connect(copy, &QPushButton::clicked, this, &TAboutModulesForm::copyReport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);

    // Connected before the first fill, so every later change is followed.
    connect(m_journal, &ModuleJournal::changed, this, &TAboutModulesForm::refresh);
    refresh();
}

void TAboutModulesForm::refresh()
{
    const QList<ModuleJournal::Entry> &entries = m_journal->entries();
    // setRowCount drops rows past the new count, and setItem replaces each cell's earlier item, so
    // each refresh rewrites the whole table.
    m_table->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const ModuleJournal::Entry &e = entries[row];
        // Unlike the report, the table shows paths with native separators and "(not stated)" for
        // an empty version; the report keeps the raw values.
        const QStringList cells{e.caption, QDir::toNativeSeparators(e.file.isEmpty() ? e.modulePath : e.file),
                                e.version.isEmpty() ? tr("(not stated)") : e.version, ModuleJournal::stateText(e.state),
                                e.lastError};
        for (int column = 0; column < cells.size(); ++column) {
            auto item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            m_table->setItem(row, column, item);
        }
    }
    // Columns are sized to their text first, then the last column is stretched over the width that
    // is left.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
}

void TAboutModulesForm::copyReport()
{
    QApplication::clipboard()->setText(m_journal->report());
}
