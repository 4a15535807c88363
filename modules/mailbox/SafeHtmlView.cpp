#include "SafeHtmlView.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace {

SafeHtmlView::AskHook &askHook()
{
    static SafeHtmlView::AskHook hook;
    return hook;
}

SafeHtmlView::OpenHook &openHook()
{
    static SafeHtmlView::OpenHook hook;
    return hook;
}

} // namespace

void SafeHtmlView::setLinkHooks(AskHook ask, OpenHook open)
{
    askHook() = std::move(ask);
    openHook() = std::move(open);
}

SafeHtmlView::SafeHtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SafeHtmlView::linkClicked);
}

QVariant SafeHtmlView::loadResource(int, const QUrl &)
{
    // A mail's pictures tell its sender that it was read; local paths would
    // read the user's files.
    ++m_refused;
    return QVariant();
}

void SafeHtmlView::linkClicked(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return;
    const bool open =
        askHook() ? askHook()(this, url)
                  : QMessageBox::question(this, tr("Open link"),
                                          tr("Open this link in your web browser?\n\n%1").arg(url.toDisplayString()))
                        == QMessageBox::Yes;
    if (!open)
        return;
    if (openHook())
        openHook()(url);
    else
        QDesktopServices::openUrl(url);
}
