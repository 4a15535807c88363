#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The standard message boxes of the system. Tests replace the presenter so
// that nothing modal blocks them; the texts are the same either way.
namespace ErrorBox {

enum class Kind { Error, Information };

using Presenter = std::function<void(Kind kind, const QString &caption, const QString &text)>;

// What a box shows of a long text (a server's page, say): at most this many
// lines and characters, the rest marked with "…"; the whole text is behind
// "Show Details..." and a "Copy" button. Keeps the box within the screen.
constexpr int MaxShownLines = 10;
constexpr int MaxShownChars = 800;
// A word longer than this gets a break opportunity, so it wraps.
constexpr int MaxWordChars = 60;

QString shownText(const QString &text);

// The box as it is shown, for the presenter and for tests.
std::unique_ptr<QMessageBox> makeBox(Kind kind, const QString &caption, const QString &text, QWidget *parent);

// Installs a presenter (an empty one restores the real message boxes).
void setPresenter(Presenter presenter);

// The error text as the box shows it: a full stop appended when the last
// character sorts after ".".
QString errorText(const QString &message);

// Error icon, the program's title as caption, OK.
void showError(const QString &message);

// Caption "提示", OK: the user messages such as "成功！".
void showInfo(const QString &text);

} // namespace ErrorBox
