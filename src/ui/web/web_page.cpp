#include "ui/web/web_page.h"

#include "base/clock.h"
#include "base/my_log.h"
#include "base/navigator.h"
#include "ui/markdown/circular_progress_indicator.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/web/web_navigation_policy.h"
#include "ui/web/web_view_environment.h"
#include "ui/widgets/ink_well_icon.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QWebEngineQuotaRequest>
#endif
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineView>

namespace {
// A click counts as the user's own for this long after the press or key that caused it.
constexpr qint64 kUserGestureMs = 1000;
constexpr int kLoadingSide = 36;

// An address fit for the log: no query, no credentials, and never the HTML of a data address.
QString loggable(const QUrl &url)
{
    if (url.scheme() == u"data")
        return QStringLiteral("data:");
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}
} // namespace

CustomWebEnginePage::CustomWebEnginePage(QObject *parent) : QWebEnginePage(webViewEnvironment(), parent)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this, [](QWebEnginePermission permission) { permission.deny(); });
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
#endif
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Later engines grant storage without asking.
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
#endif
    connect(this, &QWebEnginePage::loadingChanged, this, [](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            MyLog::error(QStringLiteral("ruvo webview onLoadStart ") + loggable(info.url()));
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            MyLog::error(QStringLiteral("ruvo webview onReceivedError ") + info.errorString());
            MyLog::error(QStringLiteral("ruvo webview onLoadStop ") + loggable(info.url()));
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            MyLog::error(QStringLiteral("ruvo webview onLoadStop ") + loggable(info.url()));
            break;
        }
    });
}

void CustomWebEnginePage::noteUserInput() { m_lastUserInput = Clock::monotonicMs(); }

void CustomWebEnginePage::showHtmlAnswer(const QString &html)
{
    m_htmlAnswer = true;
    m_answerPending = true;
    setHtml(html); // a data address: an opaque origin that reads no local files
}

bool CustomWebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool userClicked = type == NavigationTypeLinkClicked && m_lastUserInput >= 0 &&
                             Clock::monotonicMs() - m_lastUserInput <= kUserGestureMs;
    if (m_htmlAnswer) {
        // The answer itself, and steps back and forth through what the user opened.
        if (isMainFrame && ((m_answerPending && url.scheme() == u"data") || type == NavigationTypeBackForward)) {
            m_answerPending = false;
            return true;
        }
        return decideHtmlAnswerNavigation(url.scheme(), userClicked) == WebNavigationDecision::allow;
    }
    return decideWebNavigation(url.scheme()) == WebNavigationDecision::allow;
}

QWebEnginePage *CustomWebEnginePage::createWindow(WebWindowType)
{
    return nullptr; // no pop-up windows
}

CustomWebWidget::CustomWebWidget(const QString &url, const QString &title, bool isHtml, QWidget *parent)
    : QWidget(parent), url(url), title(title), isHtml(isHtml),
      m_back(new InkWellIcon(MaterialIcons::arrowBack, [this] { goBack(); }, 24, false, 0, QColor(0xFF292929),
                             QColor(0xFFF4F4F4), this)),
      m_viewArea(new QWidget(this)),
      m_loading(new CircularProgressIndicator(kLoadingSide, 3, ExTheme::pcHomeLeftMenuSelectedColor(), this))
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

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(m_viewArea, 1);
    auto *area = new QVBoxLayout(m_viewArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_viewArea->installEventFilter(this);
}

void CustomWebWidget::paintEvent(QPaintEvent *)
{
    // The engine's first start holds the UI thread for a second or more. It starts once this
    // page has been drawn where it stays (not while it slides in), so the click that opened it
    // is answered at once with the title bar and the loading state.
    const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
    if (m_startPosted || !window()->rect().contains(inWindow))
        return;
    m_startPosted = true;
    QTimer::singleShot(0, this, &CustomWebWidget::_startEngine); // after this frame is on screen
}

void CustomWebWidget::_startEngine()
{
    m_page = new CustomWebEnginePage(this);
    m_view = new QWebEngineView(m_viewArea);
    m_viewArea->layout()->addWidget(m_view);
    m_view->setPage(m_page);
    m_view->show(); // under the loading state, which shows from the first frame until the page has loaded
    _watchInput();
    connect(m_page, &QWebEnginePage::loadStarted, m_loading, &QWidget::show);
    connect(m_page, &QWebEnginePage::loadFinished, m_loading, &QWidget::hide);
    if (isHtml)
        m_page->showHtmlAnswer(url);
    else
        m_page->load(QUrl(url));
}

CustomWebWidget::~CustomWebWidget()
{
    // The view goes before its page, and both before the shared environment.
    delete m_view;
    delete m_page;
}

void CustomWebWidget::_watchInput()
{
    // The engine draws into a child widget that it may replace; watch the view and its children.
    m_view->installEventFilter(this);
    for (QObject *child : m_view->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

void CustomWebWidget::_placeLoading()
{
    m_loading->move(m_viewArea->geometry().center() - QPoint(kLoadingSide, kLoadingSide) / 2);
}

bool CustomWebWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_viewArea)
            _placeLoading();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        if (m_page)
            m_page->noteUserInput();
        break;
    case QEvent::ChildAdded:
        if (watched == m_view) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomWebWidget::goBack()
{
    if (m_view && m_view->history()->canGoBack()) {
        m_view->back();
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
