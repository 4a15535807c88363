/*
 * Asks for an existing file to open and keeps the answer as an absolute path. execute uses a
 * chooser function when one has been set, shared by every instance, and otherwise a QFileDialog
 * built from the stored filter and default extension.
 */
#include "TOpenDialog.h"

#include "widgets/FileDialogFilter.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// A function-local static, so all instances share one chooser and it exists from its first use.
TOpenDialog::Chooser &chooser()
{
    static TOpenDialog::Chooser c;
    return c;
}
} // namespace

TOpenDialog::TOpenDialog(QWidget *owner, const QString &filter, const QString &defaultExt)
    : m_owner(owner)
    , m_filter(filter)
    , m_defaultExt(defaultExt)
{
}

void TOpenDialog::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

QString TOpenDialog::dialogFilter() const
{
    return FileDialogFilter::nameFilters(m_filter).join(QStringLiteral(";;"));
}

bool TOpenDialog::execute()
{
    QString chosen;
    // A set chooser takes the place of the dialog entirely and receives this object to read its
    // settings.
    if (chooser()) {
        chosen = chooser()(*this);
    } else {
        QFileDialog dialog(m_owner);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(dialogFilter());
        QString suffix = m_defaultExt;
        // QFileDialog takes the suffix without its dot: ".ico" becomes "ico".
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // A cancel leaves the earlier file name untouched and returns false.
    if (chosen.isEmpty())
        return false;
    m_fileName = QFileInfo(chosen).absoluteFilePath();
    return true;
}
