#pragma once

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal windows the code under test opens, the way a user
// would: each one that appears is handed to answer() (which clicks or types
// into it) and its title noted in seen.
class DialogAnswerer : public QObject
{
public:
    explicit DialogAnswerer(std::function<void(QWidget *)> answer)
        : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // A property, not the address: a new window may reuse a closed one's.
            if (!w || w->property("dialogAnswered").toBool())
                return;
            w->setProperty("dialogAnswered", true);
            seen << w->windowTitle();
            m_answer(w);
        });
        m_timer.start(20);
    }
    QStringList seen;

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
};
