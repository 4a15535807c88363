#pragma once

#include "MessageResources.h"

#include <QTextBrowser>
#include <functional>

class SafeImageHandler;

// Shows the HTML of a mail read-only. It shows only what the message itself
// carries (see MessageResources); nothing else it names is loaded (no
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

    // Shows the HTML with pictures and style sheets from resources alone.
    void showHtml(const QString &html, const MessageResources &resources);
    void clearHtml();

    QVariant loadResource(int type, const QUrl &name) override;

    // How many resources the HTML has asked for that were answered with
    // nothing, and how many the message carried.
    int refusedResources() const { return m_refused; }
    int shownResources() const { return m_shown; }

private:
    void linkClicked(const QUrl &url);

    MessageResources m_resources;
    SafeImageHandler *m_images;
    int m_refused = 0;
    int m_shown = 0;
};
