#pragma once

#include "base/ui_feedback.h"
#include "ui/shell/page_router.h"

#include <QWidget>

class LoadingHost;
class QScreen;
class ToastHost;

// The main window. Layers, bottom to top: pages, dialogs, the loading overlay, toasts.
class ShellWindow : public QWidget, public UiFeedback
{
    Q_OBJECT
public:
    ShellWindow(std::vector<PageRouter::Route> routes, const QString &initialRoute, QWidget *parent = nullptr);
    ~ShellWindow() override;

    // Every page works down to this size; it fits a 1366 × 768 screen at 125 % beside its taskbar.
    static constexpr QSize minimumWindowSize{960, 520};

    PageRouter *router() const { return m_router; }
    ToastHost *toastHost() const { return m_toasts; }
    LoadingHost *loadingHost() const { return m_loading; }
    QWidget *pagesLayer() const { return m_pages; }
    QWidget *dialogLayer() const { return m_dialogs; }

    // Makes this window the app's navigator and feedback.
    void install();

    void toast(const QString &text, int type) override;
    void showLoading(const QString &content, bool dismissOnTap) override;
    void dismissLoading() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutLayers();
    void _fitTo(QScreen *screen, QMargins frame);

    QWidget *m_pages;
    QWidget *m_dialogs;
    ToastHost *m_toasts;
    PageRouter *m_router;
    LoadingHost *m_loading;
    QRect m_openGeometry; // until the first show
};
