#pragma once

#include <QDialog>

#include <functional>

class QLabel;

// A small window shown while the program waits for the application server
// with no other window up (the module catalogue before the main window):
// it keeps painting, and Esc, its button or closing it give the wait up.
class ServerWaitDialog : public QDialog
{
    Q_OBJECT
public:
    // Shown only once the wait lasts longer than this, so quick answers
    // never flash a window.
    static constexpr int ShowAfterMs = 300;

    // Waits until `done` turns true (polled a few dozen times a second);
    // false when the user gave up or the application is quitting.
    static bool waitFor(const QString &text, const std::function<bool()> &done, QWidget *parent = nullptr);

private:
    explicit ServerWaitDialog(const QString &text, QWidget *parent);
};
