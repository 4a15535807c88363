#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Yes/no kind of questions to the user, caption "提示". Tests install an
// answerer so that nothing modal blocks them.
namespace QuestionBox {

using Answerer = std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons buttons)>;

// An empty answerer restores the real message box.
void setAnswerer(Answerer answerer);

QMessageBox::StandardButton ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton);

} // namespace QuestionBox
