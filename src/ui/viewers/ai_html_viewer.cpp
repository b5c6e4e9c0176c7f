#include "ui/viewers/ai_html_viewer.h"

#include "base/registry.h"
#include "ui/viewers/ai_html_viewer_controller.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Refuses every resource: a document from a server reads neither the network nor local files.
class SealedBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};
} // namespace

AiHtmlViewer::AiHtmlViewer(const QString &filePath, QWidget *parent)
    : QWidget(parent), m_filePath(filePath), m_controller(Registry::put(new AiHtmlViewerController)),
      m_browser(new SealedBrowser(this))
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
