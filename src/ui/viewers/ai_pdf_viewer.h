#pragma once

#include "base/controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;

// The PDF viewers' controller: where a requested page lands.
class AiPdfViewerController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;
    // Pages count from 1; a page below 1 or past the end leaves the first page (index 0).
    static int pageIndexFor(int page, int pageCount);
};

// A PDF from an address, downloaded through the download cache and opened at `page`.
class AiPdfViewer : public QWidget
{
    Q_OBJECT
public:
    AiPdfViewer(const QString &url, int page, QWidget *parent = nullptr);

    QPdfView *view() const { return m_view; }
    QPdfDocument *document() const { return m_document; }
    int currentPageIndex() const;

signals:
    // The document is open and at its page.
    void opened();
    void failed();

private:
    void _onDocumentReady();
    void _fail();

    QString m_url;
    int m_page;
    QPointer<AiPdfViewerController> m_controller;
    QPdfDocument *m_document;
    QPdfView *m_view;
    QLabel *m_error;
};
