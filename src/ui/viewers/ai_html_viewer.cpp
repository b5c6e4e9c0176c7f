#include "ui/viewers/ai_html_viewer.h"

#include "base/registry.h"
#include "ui/image_cache.h"
#include "ui/viewers/ai_html_viewer_controller.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Shows the document's http and https pictures through the image cache and reads nothing
// else: no local file, no style sheet. Relative names resolve against the document's address.
class WebImageBrowser : public QTextBrowser
{
public:
    WebImageBrowser(const QString &documentAddress, QWidget *parent)
        : QTextBrowser(parent), m_base(documentAddress)
    {
    }

    // Refused and not-yet-loaded resources answer an empty value: a null one would make the
    // document read the name as a local file itself.
    QVariant loadResource(int type, const QUrl &name) override
    {
        const QVariant nothing = QByteArray();
        if (type != QTextDocument::ImageResource)
            return nothing;
        const QString address = m_base.resolved(name).toString();
        if (!ImageCache::isNetworkAddress(address))
            return nothing;
        const QPixmap cached = ImageCache::instance().cached(address);
        if (!cached.isNull())
            return cached;
        ImageCache::instance().load(address, this, [this, name](const QPixmap &pixmap) {
            if (pixmap.isNull())
                return;
            document()->addResource(QTextDocument::ImageResource, name, pixmap);
            document()->markContentsDirty(0, document()->characterCount()); // room for the picture
        });
        return nothing;
    }

private:
    QUrl m_base;
};
} // namespace

AiHtmlViewer::AiHtmlViewer(const QString &filePath, QWidget *parent)
    : QWidget(parent), m_filePath(filePath), m_controller(Registry::put(new AiHtmlViewerController)),
      m_browser(new WebImageBrowser(filePath, this))
{
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; color: #c4c4c4; }"));
    m_browser->document()->setDefaultStyleSheet(QStringLiteral("body { color: #c4c4c4; font-size: 14px; }"));
    QFont f = m_browser->font();
    f.setPixelSize(14);
    m_browser->document()->setDefaultFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    m_controller->isLoading.listen(this, [this] { _rebuild(); });
    m_controller->loadHtml(filePath);
    _rebuild();
}

void AiHtmlViewer::_rebuild()
{
    const bool loading = !m_controller || m_controller->isLoading();
    m_browser->setVisible(!loading);
    if (loading)
        m_browser->clear();
    else
        m_browser->setHtml(m_controller->htmlText);
}
