/*
 * Runs a local event loop that polls a condition every PollMs milliseconds and shows the modal
 * dialog only once ShowAfterMs has passed without the condition turning true. Rejecting the dialog
 * marks the wait as given up and ends the loop, and giving up returns false even if the condition
 * has turned true meanwhile.
 */
#include "ServerWaitDialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

constexpr int ServerWaitDialog::ShowAfterMs;

namespace {
constexpr int PollMs = 30;
} // namespace

ServerWaitDialog::ServerWaitDialog(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ServerWaitDialog"));
    setWindowTitle(tr("Waiting for the application server"));
    setModal(true);
    auto layout = new QVBoxLayout(this);
    auto label = new QLabel(text + QLatin1Char('\n') + tr("Press Esc or close this window to give up."), this);
    label->setWordWrap(true);
    label->setMaximumWidth(480);
    layout->addWidget(label);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool ServerWaitDialog::waitFor(const QString &text, const std::function<bool()> &done, QWidget *parent)
{
    // An answer already there returns at once, without building a dialog or a loop.
    if (done())
        return true;
    ServerWaitDialog dialog(text, parent);
    QEventLoop loop;
    bool gaveUp = false;
    connect(&dialog, &QDialog::rejected, &loop, [&] {
        gaveUp = true;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    // Each tick checks done first, so a wait that ends within ShowAfterMs never shows the window;
    // once it is shown, isVisible keeps it from being shown again.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
        else if (!dialog.isVisible() && clock.elapsed() >= ShowAfterMs)
            dialog.show();
    });
    poll.start(PollMs);
    // Also ends when the application leaves all its loops (a termination signal).
    loop.exec();
    // The loop can also end without done turning true, so it is checked once more here.
    return !gaveUp && done();
}
