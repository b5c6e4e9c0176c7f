#include "ui/web/web_page.h"

#include "base/navigator.h"
#include "ui/markdown/circular_progress_indicator.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/web/web_view_host.h"
#include "ui/widgets/ink_well_icon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kLoadingSide = 36;
} // namespace

CustomWebWidget::CustomWebWidget(const QString &url, const QString &title, bool isHtml, QWidget *parent)
    : QWidget(parent), url(url), title(title), isHtml(isHtml),
      m_back(new InkWellIcon(MaterialIcons::arrowBack, [this] { goBack(); }, 24, false, 0, QColor(0xFF292929),
                             QColor(0xFFF4F4F4), this)),
      m_surface(new QWidget),
      m_loading(new CircularProgressIndicator(kLoadingSide, 3, ExTheme::pcHomeLeftMenuSelectedColor(), m_surface)),
      m_error(new QLabel(QStringLiteral("页面加载失败"), m_surface))
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(30, 5, 16, 5);
    bar->setSpacing(16);
    auto *label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(24);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #f4f4f4; background: transparent;"));
    bar->addWidget(m_back);
    bar->addWidget(label, 1);

    // The view's window goes into the surface, a native window of its own. Its holder keeps
    // the title bar's widgets from being made native with it.
    auto *holder = new QWidget(this);
    auto *area = new QVBoxLayout(holder);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_surface);
    m_surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_surface->setAutoFillBackground(true);
    QPalette white = m_surface->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_surface->setPalette(white);
    m_surface->setFocusPolicy(Qt::ClickFocus);
    m_surface->installEventFilter(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: #666666; background: transparent;"));
    m_error->adjustSize();
    m_error->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(holder, 1);

    auto *escape = new QShortcut(Qt::Key_Escape, this, this, &CustomWebWidget::goBack);
    escape->setContext(Qt::WidgetWithChildrenShortcut);

    // The helper starts (on the first web page) and loads while the page slides in.
    m_session = WebViewHost::instance().open(url, isHtml, title);
    m_session->setParent(this);
    connect(m_session, &WebViewSession::loadStarted, this, [this] { _showLoading(true); });
    connect(m_session, &WebViewSession::loadFinished, this, [this] { _showLoading(false); });
    connect(m_session, &WebViewSession::escapePressed, this, &CustomWebWidget::goBack);
    connect(m_session, &WebViewSession::failed, this, &CustomWebWidget::_failed);
}

CustomWebWidget::~CustomWebWidget()
{
    // The view's window leaves the surface before the surface goes.
    delete m_session;
}

void CustomWebWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page in front has the keys, unless one of its own widgets took them.
    if (!isAncestorOf(QApplication::focusWidget()))
        m_surface->setFocus(Qt::OtherFocusReason);
}

void CustomWebWidget::paintEvent(QPaintEvent *)
{
    // The page draws whole in every frame of its slide: the dark title band, the white body.
    QPainter(this).fillRect(rect(), ExTheme::pcHomeDefaultBgColor());
    // The view's window comes once this page has been drawn where it stays: a native window
    // moved across the window in the slide would be drawn behind it.
    const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
    if (m_attachPosted || !window()->rect().contains(inWindow))
        return;
    m_attachPosted = true;
    QTimer::singleShot(0, this, &CustomWebWidget::_attach); // after this frame is on screen
}

void CustomWebWidget::_attach()
{
    if (!m_session || m_session->isFailed())
        return;
    if (!WebViewHost::embedsWindows()) {
        m_session->attach(nullptr, m_surface->size());
        return;
    }
    // The loading state stays over the view's window, which the helper shows once its first
    // load is over.
    m_loading->setAttribute(Qt::WA_NativeWindow);
    m_surface->setAttribute(Qt::WA_NativeWindow);
    m_surface->winId();
    // Qt places a new native child by its place in its own parent; its native parent is the
    // window, under the title bar's band.
    if (QWidget *nativeParent = m_surface->nativeParentWidget())
        m_surface->windowHandle()->setGeometry(QRect(m_surface->mapTo(nativeParent, QPoint(0, 0)), m_surface->size()));
    m_loading->raise();
    m_session->attach(m_surface->windowHandle(), m_surface->size());
}

void CustomWebWidget::_showLoading(bool on)
{
    m_loading->setVisible(on);
    if (on)
        m_loading->raise();
}

void CustomWebWidget::_failed()
{
    m_loading->hide();
    m_error->show();
    m_error->raise();
}

void CustomWebWidget::_center(QWidget *child)
{
    child->move((m_surface->width() - child->width()) / 2, (m_surface->height() - child->height()) / 2);
}

bool CustomWebWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Resize) {
        _center(m_loading);
        _center(m_error);
        if (m_session && m_attachPosted)
            m_session->resize(m_surface->size());
    }
    return QWidget::eventFilter(watched, event);
}

void CustomWebWidget::goBack()
{
    if (m_session && m_session->canGoBack()) {
        m_session->back();
        return;
    }
    nav().back();
}

WebPage::WebPage(const QVariantMap &arguments, QWidget *parent)
    : QWidget(parent),
      m_body(new CustomWebWidget(arguments.value("url").toString(), arguments.value("title").toString(),
                                 arguments.value("isHtml").toBool(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
}
