#pragma once

#include <QDialog>

class ModuleJournal;
class QTableWidget;

// "About modules": each module opened in this run with its catalogue caption,
// file, interface version, state and last error, and a button that copies
// the lot for support. Follows the journal while it is open.
class TAboutModulesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutModulesForm(ModuleJournal *journal, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    // Puts the journal's report on the clipboard.
    void copyReport();

private:
    void refresh();

    ModuleJournal *m_journal;
    QTableWidget *m_table;
};
