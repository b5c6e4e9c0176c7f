/*
 * Builds the main window from three full-size layers (pages, dialogs, toasts) plus a loading host,
 * with a PageRouter that mounts routes into the pages and dialogs layers. The constructor sizes
 * the window for the screen under the pointer, and the first show fits it again once the frame
 * margins are known, unless the window was moved or resized in between. install() registers the
 * router as the Navigator and the window as UiFeedback, whose toast and loading calls go straight
 * to the hosts. The destructor drops the feedback registration and deletes the router while the
 * widgets still exist.
 */
#include "ui/shell/shell_window.h"

#include "ui/widgets/control_access.h"
#include "ui/widgets/focus_ring.h"

#include "ui/shell/ex_theme.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/toast.h"
#include "ui/shell/window_fit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
constexpr QSize kPreferredSize(1280, 800);

// Falls back to the primary screen when no screen lies under the pointer.
QScreen *openingScreen()
{
    // Where Qt opens a new window: on the screen under the pointer.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

ShellWindow::ShellWindow(std::vector<PageRouter::Route> routes, const QString &initialRoute, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Sorvel"));
    ControlAccess::setRole(this, QAccessible::Window);
    FocusRing::install();
    ExTheme::fill(this, ExTheme::pcHomeDefaultBgColor());

    m_pages = new QWidget(this);
    m_dialogs = new QWidget(this);
    m_toasts = new ToastHost(this);
    m_router = new PageRouter(m_pages, m_dialogs, this);
    m_loading = new LoadingHost(this, m_toasts);
    // The loading host is created after the toast host, so it would sit above it; raising the
    // toasts keeps them on top.
    m_toasts->raise();
    setMinimumSize(minimumWindowSize);
    // No native window exists yet, so this first fit uses empty frame margins; showEvent fits
    // again with the real ones.
    if (QScreen *screen = openingScreen())
        _fitTo(screen, {});
    else
        resize(kPreferredSize);
    // Sizes the layers before the router opens the initial route into them.
    layoutLayers();

    m_router->setRoutes(std::move(routes));
    m_router->toNamed(initialRoute);
}

ShellWindow::~ShellWindow()
{
    // Clears the global feedback only while it still points at this window, so a window that
    // installed itself later stays registered.
    if (UiFeedback::instance() == this)
        UiFeedback::install(nullptr);
    // Routes close while the window's widgets still exist.
    delete m_router;
}

void ShellWindow::install()
{
    Navigator::install(m_router);
    UiFeedback::install(this);
}

void ShellWindow::toast(const QString &text, int type) { m_toasts->showToast(text, type); }

void ShellWindow::showLoading(const QString &content, bool dismissOnTap) { m_loading->showLoading(content, dismissOnTap); }

void ShellWindow::dismissLoading() { m_loading->dismissLoading(); }

void ShellWindow::resizeEvent(QResizeEvent *) { layoutLayers(); }

void ShellWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known once the window exists: the first show fits it in as well, unless
    // the window was placed since.
    QWindow *handle = windowHandle();
    QScreen *screen = QGuiApplication::screenAt(m_openGeometry.center());
    // Fits again only on the first show, and only if the geometry is still the one set in the
    // constructor; a window moved or resized meanwhile keeps its place. Clearing m_openGeometry
    // afterwards keeps later shows from fitting again.
    if (m_openGeometry.isValid() && geometry() == m_openGeometry && handle && screen)
        _fitTo(screen, handle->frameMargins());
    m_openGeometry = QRect();
}

void ShellWindow::_fitTo(QScreen *screen, QMargins frame)
{
    // Example: preferred 1280×800, available 1366×728 at the origin, frame margins 8, 31, 8, 8
    // give room 1350×689, size 1280×689, outer 1296×728, left 35 and top 0, so the contents go to
    // (43, 31).
    m_openGeometry = fittedWindowGeometry(kPreferredSize, minimumWindowSize, screen->availableGeometry(), frame);
    setGeometry(m_openGeometry);
}

void ShellWindow::layoutLayers()
{
    // Only these three layers are stretched to the window here; the loading host is not among
    // them.
    for (QWidget *layer : {m_pages, m_dialogs, static_cast<QWidget *>(m_toasts)})
        layer->setGeometry(rect());
}
