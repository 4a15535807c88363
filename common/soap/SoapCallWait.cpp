/*
 * Runs a local event loop that ends on the first of finish(), the single-shot deadline timer, or
 * an Esc press or spontaneous window close caught by an application-wide event filter; the filter
 * is installed only while wait() runs, and end() keeps just the first outcome.
 */
#include "soap/SoapCallWait.h"

#include <QCoreApplication>
#include <QKeyEvent>

SoapCallWait::SoapCallWait(int deadlineMs)
    : m_deadlineMs(deadlineMs)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(Outcome::PastDeadline); });
}

SoapCallWait::Outcome SoapCallWait::wait(const std::function<bool()> &finished)
{
    if (finished())
        return Outcome::Finished;
    if (m_deadlineMs > 0)
        m_deadline.start(m_deadlineMs);
    QCoreApplication *app = QCoreApplication::instance();
    if (app)
        app->installEventFilter(this);
    // quit() called before exec() does not stop a later exec(), so a wait whose end() has already
    // run must not enter the loop.
    if (!m_ended)
        m_loop.exec();
    if (app)
        app->removeEventFilter(this);
    m_deadline.stop();
    return m_outcome;
}

void SoapCallWait::finish()
{
    end(Outcome::Finished);
}

void SoapCallWait::end(Outcome outcome)
{
    // Only the first outcome counts: a deadline that fires after finish(), or a second Esc,
    // changes nothing.
    if (m_ended)
        return;
    m_ended = true;
    m_outcome = outcome;
    m_loop.quit();
}

bool SoapCallWait::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        end(Outcome::Cancelled);
        return true;
    }
    // A window closed under a running call would be gone when the call
    // returns to it: the close gives the call up instead, and may be repeated.
    if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType()) {
        event->ignore();
        end(Outcome::Cancelled);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
