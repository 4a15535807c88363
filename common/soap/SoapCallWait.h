#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// Waits in a local event loop for a call that ends with a signal: windows
// keep painting, Esc (or closing a window, which is refused meanwhile) gives
// the call up, and a deadline for the whole call ends it however steadily
// the server trickles its bytes. Callers must expect re-entry, as with any
// local event loop; for the GUI thread only.
class SoapCallWait : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Finished, PastDeadline, Cancelled };

    // deadlineMs 0: no deadline.
    explicit SoapCallWait(int deadlineMs);

    // Runs the loop until finish() is called, the deadline passes or the user
    // gives up; `finished` tells whether the call ended before the wait began.
    Outcome wait(const std::function<bool()> &finished);

public slots:
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void end(Outcome outcome);

    int m_deadlineMs;
    QEventLoop m_loop;
    QTimer m_deadline;
    Outcome m_outcome = Outcome::Finished;
    bool m_ended = false;
};
