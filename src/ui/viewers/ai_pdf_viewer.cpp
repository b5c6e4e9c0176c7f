/*
 * Opens a PDF in a fit-to-width, multi-page view. The download cache fetches the file,
 * QPdfDocument loads it from its local path, and the document's status decides between jumping to
 * the requested page and showing the error label in place of the view; opened() or failed()
 * reports the outcome.
 */
#include "ui/viewers/ai_pdf_viewer.h"

#include "base/download_cache.h"
#include "base/registry.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QVBoxLayout>

int AiPdfViewerController::pageIndexFor(int page, int pageCount)
{
    // Example: page 3 of 10 gives index 2; page 0 or page 11 gives 0.
    return page >= 1 && page <= pageCount ? page - 1 : 0;
}

AiPdfViewer::AiPdfViewer(const QString &url, int page, QWidget *parent)
    : QWidget(parent), m_url(url), m_page(page), m_controller(Registry::put(new AiPdfViewerController)),
      m_document(new QPdfDocument(this)), m_view(new QPdfView(this)), m_error(new QLabel(QStringLiteral("文档加载失败"), this))
{
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: #aaaaaa; font-size: 14px; background: transparent;"));
    m_error->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addWidget(m_error);

    connect(m_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Ready)
            _onDocumentReady();
        else if (status == QPdfDocument::Status::Error)
            _fail();
    });
    // A failed download shows the same label as a file that fails to load.
    DownloadCache::instance().getSingleFile(url, this, [this](const DownloadCache::Result &r) {
        if (!r.ok()) {
            _fail();
            return;
        }
        m_document->load(r.path);
    });
}

int AiPdfViewer::currentPageIndex() const { return m_view->pageNavigator()->currentPage(); }

void AiPdfViewer::_onDocumentReady()
{
    // Jumps to the page chosen at construction, mapped through pageIndexFor against the real page
    // count.
    m_view->pageNavigator()->jump(AiPdfViewerController::pageIndexFor(m_page, m_document->pageCount()), QPointF());
    emit opened();
}

void AiPdfViewer::_fail()
{
    // The view is hidden and the label shown, so the layout gives the label all the room.
    m_view->hide();
    m_error->show();
    emit failed();
}
