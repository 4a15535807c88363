/*
 * Adds a Clear button to the same grid row as a browse button and keeps it enabled exactly while
 * the browse button is, through an event filter. A click asks for confirmation, then writes NULL
 * through the data module's updateColumn, emits cleared and shows the success box. All of this
 * runs inside ErrorGuard::run.
 */
#include "PictureClearButton.h"

#include "app/ErrorBox.h"
#include "app/ErrorGuard.h"
#include "QuestionBox.h"
#include "TDM.h"

#include <QEvent>
#include <QGridLayout>

PictureClearButton::PictureClearButton(TDM *dm, QPushButton *browse, const QString &statement, QGridLayout *grid,
                                       int column)
    : QPushButton(tr("Clear"), browse->parentWidget())
    , m_dm(dm)
    , m_browse(browse)
    , m_statement(statement)
{
    setObjectName(browse->objectName() + QStringLiteral("Clear"));
    setToolTip(tr("Remove the stored picture"));
    int row = 0, ignored = 0;
    // Only the row is used. The unused column and span outputs all go to one scratch variable.
    grid->getItemPosition(grid->indexOf(browse), &row, &ignored, &ignored, &ignored);
    grid->addWidget(this, row, column);
    // The starting state is copied here because the filter only sees later changes.
    setEnabled(browse->isEnabled());
    browse->installEventFilter(this);
    connect(this, &QPushButton::clicked, this, &PictureClearButton::clearPicture);
}

bool PictureClearButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_browse && event->type() == QEvent::EnabledChange)
        setEnabled(m_browse->isEnabled());
    return QPushButton::eventFilter(watched, event);
}

void PictureClearButton::clearPicture()
{
    ErrorGuard::run([&] {
        const auto answer = QuestionBox::ask(window(),
                                             tr("Remove this picture from the database? The program then uses its "
                                                "built-in look for it."),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // The null QVariant is bound to the statement's :bico parameter, which stores NULL.
        m_dm->updateColumn(m_statement, QStringLiteral("bico"), QVariant());
        // cleared is emitted only after updateColumn returns. A throw from it skips both the
        // signal and the success box.
        emit cleared();
        ErrorBox::showInfo(QStringLiteral("成功！"));
    });
}
