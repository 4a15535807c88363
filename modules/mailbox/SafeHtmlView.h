#pragma once

#include <QTextBrowser>
#include <functional>

// Shows the HTML of a mail read-only. Nothing it names is loaded (no
// images, style sheets or frames, neither from the network nor from local
// files) and nothing runs; a click on a web or mail link asks the user and
// then hands the link to the system's browser. Other links do nothing.
class SafeHtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    // Tests replace the question (true: open) and the opening; empty hooks
    // restore the message box and QDesktopServices.
    using AskHook = std::function<bool(QWidget *parent, const QUrl &url)>;
    using OpenHook = std::function<void(const QUrl &url)>;
    static void setLinkHooks(AskHook ask, OpenHook open);

    explicit SafeHtmlView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

    // How many resources the HTML has asked for; none of them was loaded.
    int refusedResources() const { return m_refused; }

private:
    void linkClicked(const QUrl &url);

    int m_refused = 0;
};
