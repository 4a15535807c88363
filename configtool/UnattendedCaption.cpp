/*
 * Unattended run: when the environment variable is set, message boxes are written to standard
 * error instead of the screen. run then selects the fourth child of the tree's root, types the
 * variable's text into Edit2 and clicks BitBtn2. Exit codes: 2 when these widgets are not found, 0
 * when an information box with the success text was shown, otherwise 1.
 */
#include "UnattendedCaption.h"

#include "app/ErrorBox.h"
#include "OvidoProgram.h"
#include "TcompInfoForm.h"
#include "TmainForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

namespace {
// The variable both switches the mode on and carries the text to type.
const char Variable[] = "TREMLIN_OVIDO_CAPTION";
}

UnattendedCaption::UnattendedCaption()
    : m_requested(qEnvironmentVariableIsSet(Variable))
{
    if (!m_requested)
        return;
    ErrorBox::setPresenter([this](ErrorBox::Kind kind, const QString &caption, const QString &text) {
        fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        // Only the information kind with exactly this text counts as success; any other box is
        // just printed.
        if (kind == ErrorBox::Kind::Information && text == QStringLiteral("成功！"))
            m_succeeded = true;
    });
}

UnattendedCaption::~UnattendedCaption()
{
    // Removes the presenter set in the constructor, whose lambda captures this.
    if (m_requested)
        ErrorBox::setPresenter({});
}

int UnattendedCaption::run(OvidoProgram &program)
{
    // The node "发布信息", the root's fourth child, as a click selects it.
    auto *tree = program.mainForm()->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *edit = program.compInfoForm()->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    auto *apply = program.compInfoForm()->findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    if (!tree || !tree->topLevelItem(0) || tree->topLevelItem(0)->childCount() < 4 || !edit || !apply) {
        fprintf(stderr, "%s\n", qPrintable(tr("The company page is not where it should be.")));
        return 2;
    }
    tree->setCurrentItem(tree->topLevelItem(0)->child(3));
    edit->setText(qEnvironmentVariable(Variable));
    // click() emits clicked synchronously, so every box the page shows has already reached the
    // presenter when the result is read.
    apply->click();
    return m_succeeded ? 0 : 1;
}
