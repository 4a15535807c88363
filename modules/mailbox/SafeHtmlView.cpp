#include "SafeHtmlView.h"

#include "SafeImageHandler.h"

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
    , m_images(new SafeImageHandler(this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SafeHtmlView::linkClicked);
    m_images->install(document());
}

void SafeHtmlView::showHtml(const QString &html, const MessageResources &resources)
{
    m_resources = resources;
    // Qt keeps one layout per document; install again should that change.
    m_images->install(document());
    setHtml(html);
}

void SafeHtmlView::clearHtml()
{
    clear();
    m_resources = MessageResources();
}

QVariant SafeHtmlView::loadResource(int type, const QUrl &name)
{
    // A mail's remote pictures tell its sender that it was read; local paths
    // would read the user's files or hang on a device or a FIFO. The answer
    // is never null: on a null answer the document, and for pictures the
    // image handler, would open the path themselves.
    const QByteArray bytes = m_resources.find(name);
    if (type == QTextDocument::ImageResource) {
        const QImage image = MessageResources::decodeImage(bytes);
        if (!image.isNull()) {
            ++m_shown;
            return image;
        }
    } else if (type == QTextDocument::StyleSheetResource && !bytes.isEmpty()
               && bytes.size() <= MessageResources::MaxStyleSheetChars) {
        ++m_shown;
        return QString::fromUtf8(bytes);
    }
    ++m_refused;
    // Empty, but not null. The document keeps one answer per address,
    // whatever was asked for, so every refusal is the same empty picture: a
    // style sheet ignores it.
    QImage nothing(1, 1, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    return nothing;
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
