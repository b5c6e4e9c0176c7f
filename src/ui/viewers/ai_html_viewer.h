#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/viewers/ai_html_viewer_controller.h"
class QTextBrowser;

// An HTML document from an address, rendered as rich text in a scrolling view. Nothing
// the document refers to (images, style sheets, links) is loaded.
class AiHtmlViewer : public QWidget
{
    Q_OBJECT
public:
    explicit AiHtmlViewer(const QString &filePath, QWidget *parent = nullptr);

    AiHtmlViewerController *controller() const { return m_controller; }
    QTextBrowser *browser() const { return m_browser; }

private:
    void _rebuild();

    QString m_filePath;
    QPointer<AiHtmlViewerController> m_controller;
    QTextBrowser *m_browser;
};
