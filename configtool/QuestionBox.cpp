/*
 * Routes each question to a process-wide answerer when one is set, returning its button without
 * showing anything; otherwise a modal question box with the given default button asks the user.
 */
#include "QuestionBox.h"

namespace QuestionBox {

namespace {
Answerer &answerer()
{
    static Answerer a;
    return a;
}
} // namespace

void setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

QMessageBox::StandardButton ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    if (answerer())
        return answerer()(text, buttons);
    return QMessageBox::question(parent, QStringLiteral("提示"), text, buttons, defaultButton);
}

} // namespace QuestionBox
