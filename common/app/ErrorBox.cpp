/*
 * Shows error and information texts either through an installed presenter or in a modal
 * QMessageBox built by makeBox, whose text shownText cuts to fit the screen.
 */
#include "app/ErrorBox.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

namespace ErrorBox {

namespace {
Presenter &presenter()
{
    // As a function-local static, the presenter exists on first use whatever the order of static
    // initialisation.
    static Presenter p;
    return p;
}

void present(Kind kind, const QString &caption, const QString &text)
{
    if (presenter()) {
        presenter()(kind, caption, text);
        return;
    }
    const std::unique_ptr<QMessageBox> box = makeBox(kind, caption, text, QApplication::activeWindow());
    box->exec();
}
} // namespace

void setPresenter(Presenter p)
{
    presenter() = std::move(p);
}

QString errorText(const QString &message)
{
    // Example: "Failed" becomes "Failed.", while a text ending in "." or a lower code point such
    // as ")" or "!" is left unchanged.
    if (!message.isEmpty() && message.at(message.size() - 1) > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString shownText(const QString &text)
{
    int end = text.size();
    int lineEnd = -1;
    // Finds the tenth line feed; when there is one, the shown text ends just before it, keeping
    // ten lines.
    for (int line = 0; line < MaxShownLines; ++line) {
        lineEnd = text.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (lineEnd < 0)
            break;
    }
    if (lineEnd >= 0)
        end = lineEnd;
    end = qMin(end, MaxShownChars);
    // A word longer than a line cannot wrap; a zero-width space lets it.
    QString out;
    int run = 0;
    for (int i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        // Example: a 130-character word gets a zero-width space after its 60th and 120th
        // characters; none is added at the very end.
        if (run >= MaxWordChars && i + 1 < end) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    if (end < text.size())
        out += QChar(0x2026);
    return out;
}

std::unique_ptr<QMessageBox> makeBox(Kind kind, const QString &caption, const QString &text, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                                             QString(), QMessageBox::Ok, parent);
    // A server's text is shown as it came, never as markup that could name pictures.
    box->setTextFormat(Qt::PlainText);
    const QString shown = shownText(text);
    box->setText(shown);
    // An uncut text gets no details and no Copy button.
    if (shown == text)
        return box;
    box->setDetailedText(text);
    QPushButton *copy = box->addButton(QCoreApplication::translate("ErrorBox", "Copy"), QMessageBox::ActionRole);
    // The box stays open: copying is no answer.
    QObject::disconnect(copy, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(copy, &QAbstractButton::clicked, box.get(),
                     [text] { QGuiApplication::clipboard()->setText(text); });
    return box;
}

void showError(const QString &message)
{
    // The display name is the caption, or else the application name.
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    present(Kind::Error, title, errorText(message));
}

void showInfo(const QString &text)
{
    present(Kind::Information, QStringLiteral("提示"), text);
}

} // namespace ErrorBox
