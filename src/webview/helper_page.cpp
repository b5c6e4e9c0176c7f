#include "webview/helper_page.h"

#include "webview/helper_environment.h"
#include "webview/web_navigation_policy.h"

#include <QApplication>
#include <QChildEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineView>
#include <QWindow>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QWebEngineQuotaRequest>
#endif

namespace {
// A click counts as the user's own for this long after the press or key that caused it.
constexpr qint64 kUserGestureMs = 1000;

const char *statusName(QWebEngineLoadingInfo::LoadStatus status)
{
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return "started";
    case QWebEngineLoadingInfo::LoadFailedStatus:
        return "failed";
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return "succeeded";
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
    return "stopped";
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
}

void CustomWebEnginePage::showHtmlAnswer(const QString &html)
{
    m_htmlAnswer = true;
    m_answerPending = true;
    setHtml(html); // a data address: an opaque origin that reads no local files
}

bool CustomWebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool userClicked = type == NavigationTypeLinkClicked && m_sinceUserInput.isValid() &&
                             m_sinceUserInput.elapsed() <= kUserGestureMs;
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

HelperPage::HelperPage(int id, const QJsonObject &open, Send send)
    : m_id(id), m_send(std::move(send)), m_view(new QWebEngineView), m_page(new CustomWebEnginePage(m_view))
{
    m_view->setPage(m_page);
    m_view->setWindowTitle(open.value(u"title").toString());
    m_view->installEventFilter(this);
    for (QObject *child : m_view->children())
        _watch(child);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        QJsonObject fields{{"status", statusName(info.status())}, {"url", info.url().toString(QUrl::FullyEncoded)}};
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            fields.insert(QStringLiteral("error"), info.errorString());
        _send("load", fields);
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && !m_drawnOnce) {
            // Shown once there is something to show: until then the program's page shows its
            // own loading state where the view goes.
            m_drawnOnce = true;
            if (m_attached)
                m_view->show();
        }
        _sendState();
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, &HelperPage::_sendState);
    connect(m_page, &QWebEnginePage::titleChanged, this, &HelperPage::_sendState);
    if (open.value(u"html").toBool())
        m_page->showHtmlAnswer(open.value(u"url").toString());
    else
        m_page->load(QUrl(open.value(u"url").toString()));
}

HelperPage::~HelperPage()
{
    // The view goes before its page's environment; out of the program's window first.
    if (m_view->windowHandle())
        m_view->windowHandle()->setParent(nullptr);
    delete m_view;
    delete m_host.data();
}

void HelperPage::handle(const QJsonObject &command)
{
    const QString name = command.value(u"cmd").toString();
    if (name == u"attach") {
        _attach(command);
    } else if (name == u"resize") {
        _resize(command);
    } else if (name == u"back") {
        if (m_page->history()->canGoBack())
            m_page->triggerAction(QWebEnginePage::Back);
    } else if (name == u"run") {
        const int call = command.value(u"call").toInt();
        m_page->runJavaScript(command.value(u"script").toString(), [this, call](const QVariant &value) {
            _send("result", {{"call", call}, {"value", QJsonValue::fromVariant(value)}});
        });
    } else if (name == u"click") {
        _click(command);
    }
}

void HelperPage::_attach(const QJsonObject &command)
{
    // On X11 and Windows the view's window becomes a child of the page's own window in the
    // program; where that cannot be (Wayland, offscreen) it is a window of its own.
    const auto parent = WId(command.value(u"window").toString().toULongLong());
    if (parent) {
        m_view->setWindowFlag(Qt::FramelessWindowHint); // before its window exists
        m_view->winId();
        m_host = QWindow::fromWinId(parent);
        m_view->windowHandle()->setParent(m_host);
        // The program takes it out of its window before that window goes.
        _send("attached", {{"window", QString::number(quint64(m_view->winId()))}});
    }
    _resize(command);
    m_attached = true;
    if (m_drawnOnce)
        m_view->show();
}

void HelperPage::_resize(const QJsonObject &command)
{
    // Native pixels: the two processes may round the scale differently.
    const qreal ratio = m_view->devicePixelRatioF();
    const QSize size(qRound(command.value(u"width").toDouble() / ratio), qRound(command.value(u"height").toDouble() / ratio));
    if (m_host)
        m_view->setGeometry(QRect(QPoint(0, 0), size));
    else
        m_view->resize(size);
}

void HelperPage::_sendState()
{
    _send("state", {{"url", m_page->url().toString(QUrl::FullyEncoded)},
                    {"title", m_page->title()},
                    {"canGoBack", m_page->history()->canGoBack()}});
}

void HelperPage::_click(const QJsonObject &command)
{
    // What a click of the user's delivers to the surface the engine draws on.
    QWidget *surface = m_view->focusProxy() ? m_view->focusProxy() : m_view;
    const QPointF at(command.value(u"x").toDouble(), command.value(u"y").toDouble());
    const QPointF global = surface->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    }
}

void HelperPage::_watch(QObject *child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool HelperPage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (const auto *key = static_cast<QKeyEvent *>(event);
            key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            _send("escape"); // the page's back, as on every page of the program
            return true;
        }
        m_page->noteUserInput();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_page->noteUserInput();
        break;
    case QEvent::ChildAdded:
        // The engine draws into a child widget that it may replace.
        if (watched == m_view)
            _watch(static_cast<QChildEvent *>(event)->child());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HelperPage::_send(const char *event, QJsonObject fields)
{
    fields.insert(QStringLiteral("event"), QString::fromLatin1(event));
    fields.insert(QStringLiteral("page"), m_id);
    m_send(fields);
}
