#include "base/my_log.h"
#include "base/navigator.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "ui/web/web_navigation_policy.h"
#include "ui/web/web_page.h"
#include "ui/web/web_view_environment.h"
#include "ui/widgets/ink_well_icon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <optional>

namespace {
// Stands in for the system's handlers of the schemes it is set for: whatever the program
// or the web engine hands to the system arrives here, and nothing is really opened.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    explicit UrlSink(const QStringList &schemes) : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlSink() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};

QByteArray page(const QByteArray &body) { return "<!doctype html><html><body>" + body + "</body></html>"; }

// A link that covers the whole page, so a click anywhere follows it.
QByteArray linkPage(const QByteArray &href)
{
    return "<!doctype html><html><body style='margin:0'><a id='next' href='" + href +
           "' style='display:block;width:100vw;height:100vh'>next</a></body></html>";
}

// Counts the frames `watched` is drawn in while `web` has not started its engine.
class FramesBeforeEngine final : public QObject
{
public:
    FramesBeforeEngine(QWidget *watched, CustomWebWidget *web) : m_web(web) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_web->webView())
            ++count;
        return false;
    }

private:
    CustomWebWidget *m_web;
};

// Clicks the page (its middle unless told) once it has drawn a frame (input before that is dropped).
void userClick(QWebEngineView *view, std::optional<QPoint> at = std::nullopt)
{
    QSignalSpy titled(view, &QWebEngineView::titleChanged);
    view->page()->runJavaScript(
        "requestAnimationFrame(() => requestAnimationFrame(() => document.title = 'drawn ' + Math.random()))");
    QVERIFY(titled.wait(20000));
    QWidget *surface = view->focusProxy();
    const QPoint point = at.value_or(surface->rect().center());
    QTest::mousePress(surface, Qt::LeftButton, {}, point);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, point);
}
} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void navigationPolicy_data();
    void navigationPolicy();
    void sharedEnvironment();
    void htmlPageBackLeavesAtOnce();
    void loadingShowsUntilThePageIsThere();
    void htmlAnswerPolicy_data();
    void htmlAnswerPolicy();
    void htmlAnswerFollowsOnlyClickedWebLinks();
    void backStepsThroughHistoryFirst();
    void otherSchemesNeverReachTheSystem();
    void permissionsAreDenied();

private:
    bool waitLoaded(CustomWebWidget *w);
    QString js(CustomWebWidget *w, const QString &script);

    LoopbackFiles m_http;
    RecordingNavigator m_nav;
};

void TestWebPage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_http.isListening());
    m_http.serve("/a.html", {200, "text/html", linkPage("/b.html")});
    m_http.serve("/b.html", {200, "text/html", linkPage("/c.html")});
    m_http.serve("/c.html", {200, "text/html", page("end")});
    m_http.serve("/perm.html", {200, "text/html",
                                page("<script>Notification.requestPermission().then(p => document.title = 'perm:' + "
                                     "p);</script>")});
}

void TestWebPage::init()
{
    m_nav = RecordingNavigator();
    Navigator::install(&m_nav);
}

void TestWebPage::cleanup()
{
    Navigator::install(nullptr);
}

bool TestWebPage::waitLoaded(CustomWebWidget *w)
{
    // The engine starts once the widget has been drawn.
    if (!QTest::qWaitFor([w] { return w->webView(); }, 20000))
        return false;
    QSignalSpy loaded(w->webView()->page(), &QWebEnginePage::loadFinished);
    return loaded.wait(20000);
}

QString TestWebPage::js(CustomWebWidget *w, const QString &script)
{
    QString result;
    bool done = false;
    w->webView()->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return QStringLiteral("<timeout>");
    return result;
}

void TestWebPage::navigationPolicy_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("decision");
    using D = WebNavigationDecision;
    for (const char *s : {"http", "https", "file", "chrome", "data", "javascript", "about", "HTTPS"})
        QTest::addRow("%s stays", s) << QString::fromLatin1(s) << int(D::allow);
    for (const char *s : {"mailto", "weixin", "ms-msdt", "search-ms", "MS-MSDT", ""})
        QTest::addRow("%s cancelled", s) << QString::fromLatin1(s) << int(D::cancel);
}

void TestWebPage::navigationPolicy()
{
    QFETCH(QString, scheme);
    QFETCH(int, decision);
    QCOMPARE(int(decideWebNavigation(scheme)), decision);
}

void TestWebPage::sharedEnvironment()
{
    QWebEngineProfile *profile = webViewEnvironment();
    QCOMPARE(profile, webViewEnvironment());
    QCOMPARE(profile->storageName(), QStringLiteral("windows_webview"));
    QVERIFY(!profile->isOffTheRecord());
    QVERIFY(profile->persistentStoragePath().contains(QStringLiteral("windows_webview")));
    // The cache with the system's caches, the storage in the local (not roaming) app data.
    QVERIFY(profile->cachePath().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    QVERIFY(profile->persistentStoragePath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
}

void TestWebPage::htmlPageBackLeavesAtOnce()
{
    MyLog::setEnabled(false);
    WebPage page(QVariantMap{{"url", "<p>帮助的回答</p>"}, {"title", "帮助"}, {"isHtml", true}});
    page.resize(600, 400);
    page.show();
    QVERIFY(waitLoaded(page.body()));
    QCOMPARE(js(page.body(), "document.body.innerText"), QStringLiteral("帮助的回答"));
    // An HTML answer has an opaque origin: no local file is within its reach.
    QCOMPARE(js(page.body(), "location.protocol"), QStringLiteral("data:"));
    QTest::mouseClick(page.body()->backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));
    QCOMPARE(m_nav.calls[0].op, QStringLiteral("back"));
}

// The page answers at once: its title bar and its loading state are drawn before the web
// engine starts (whose first start holds the UI thread for a second or more). The loading
// state stays over the view until the page has loaded, and again while a followed link loads.
void TestWebPage::loadingShowsUntilThePageIsThere()
{
    m_http.serve("/first.html", {200, "text/html", linkPage("/second.html")});
    m_http.serve("/second.html", {200, "text/html", page("second")});
    WebPage page(QVariantMap{{"url", m_http.url("/first.html")}, {"title", "协议"}});
    page.resize(600, 400);
    CustomWebWidget *body = page.body();
    QWidget *loading = body->loadingIndicator();
    QLabel *title = nullptr;
    for (QLabel *label : body->findChildren<QLabel *>())
        title = label->text() == QStringLiteral("协议") ? label : title;
    QVERIFY(title);
    FramesBeforeEngine titleFrames(title, body);
    FramesBeforeEngine loadingFrames(loading, body);
    page.show();
    QVERIFY(!body->webView());
    QTRY_VERIFY_WITH_TIMEOUT(body->webView(), 20000);
    QVERIFY(titleFrames.count > 0);
    QVERIFY(loadingFrames.count > 0);
    const auto shownOverTheView = [&] {
        QWebEngineView *view = body->webView();
        return loading->isVisible() && body->childAt(view->mapTo(body, view->rect().center())) == loading;
    };
    QVERIFY(shownOverTheView());
    QVERIFY(waitLoaded(body));
    QVERIFY(!loading->isVisible());

    QSignalSpy started(body->webView()->page(), &QWebEnginePage::loadStarted);
    QSignalSpy finished(body->webView()->page(), &QWebEnginePage::loadFinished);
    userClick(body->webView());
    QVERIFY(started.wait(20000));
    if (finished.isEmpty())
        QVERIFY(shownOverTheView());
    QVERIFY(finished.wait(20000) || !finished.isEmpty());
    QVERIFY(!loading->isVisible());
}

void TestWebPage::htmlAnswerPolicy_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("userClicked");
    QTest::addColumn<int>("decision");
    using D = WebNavigationDecision;
    QTest::newRow("web link clicked") << "https" << true << int(D::allow);
    QTest::newRow("plain web link clicked") << "HTTP" << true << int(D::allow);
    QTest::newRow("web by script") << "https" << false << int(D::cancel);
    for (const char *s : {"file", "chrome", "data", "javascript", "about", "mailto"})
        QTest::addRow("%s clicked", s) << QString::fromLatin1(s) << true << int(D::cancel);
}

void TestWebPage::htmlAnswerPolicy()
{
    QFETCH(QString, scheme);
    QFETCH(bool, userClicked);
    QFETCH(int, decision);
    QCOMPARE(int(decideHtmlAnswerNavigation(scheme, userClicked)), decision);
}

// A help answer's own scripts lead nowhere; the user's click on a web link opens it in
// the view, and back returns to the answer.
void TestWebPage::htmlAnswerFollowsOnlyClickedWebLinks()
{
    MyLog::setEnabled(false);
    const QString answer = QStringLiteral("<!doctype html><html><body style='margin:0'><h2>回答</h2>"
                                          "<a id='next' href='%1' style='display:block;width:100vw;height:90vh'>更多</a>"
                                          "</body></html>")
                               .arg(m_http.url("/c.html"));
    CustomWebWidget web(answer, QStringLiteral("帮助"), true);
    web.resize(600, 400);
    web.show();
    QVERIFY(QTest::qWaitForWindowExposed(&web));
    QVERIFY(waitLoaded(&web));

    js(&web, QStringLiteral("location.href = '%1'").arg(m_http.url("/b.html")));
    js(&web, QStringLiteral("document.getElementById('next').click()"));
    js(&web, QStringLiteral("location.href = 'file:///etc/hostname'"));
    QCOMPARE(js(&web, QStringLiteral("location.protocol")), QStringLiteral("data:"));
    QCOMPARE(js(&web, QStringLiteral("document.querySelector('h2').innerText")), QStringLiteral("回答"));
    QCOMPARE(m_http.hits("/b.html"), 0);
    QCOMPARE(m_http.hits("/c.html"), 0);

    QSignalSpy loaded(web.webView()->page(), &QWebEnginePage::loadFinished);
    userClick(web.webView());
    QVERIFY(loaded.wait(20000));
    QCOMPARE(web.webView()->url().path(), QStringLiteral("/c.html"));

    QTest::mouseClick(web.backButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(web.webView()->url().scheme(), QStringLiteral("data"), 20000);
    QVERIFY(m_nav.calls.empty());
}

void TestWebPage::backStepsThroughHistoryFirst()
{
    CustomWebWidget web(m_http.url("/a.html"), "协议", false);
    web.resize(600, 400);
    web.show();
    QVERIFY(QTest::qWaitForWindowExposed(&web));
    QVERIFY(waitLoaded(&web));
    for (const char *next : {"/b.html", "/c.html"}) {
        QSignalSpy loaded(web.webView()->page(), &QWebEnginePage::loadFinished);
        userClick(web.webView());
        QVERIFY(loaded.wait(20000));
        QCOMPARE(web.webView()->url().path(), QString::fromLatin1(next));
    }
    for (const char *previous : {"/b.html", "/a.html"}) {
        QSignalSpy changed(web.webView(), &QWebEngineView::urlChanged);
        QTest::mouseClick(web.backButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(web.webView()->url().path(), QString::fromLatin1(previous), 20000);
        QVERIFY(m_nav.calls.empty());
    }
    QTest::mouseClick(web.backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));
}

// The user's clicks on links of other schemes open nothing, neither through the program
// nor through the engine's own handling of unknown schemes; a web link still loads.
void TestWebPage::otherSchemesNeverReachTheSystem()
{
    const QStringList schemes{"ms-msdt", "search-ms", "file", "javascript", "mailto"};
    const QList<QByteArray> hrefs{"ms-msdt:-id PCWDiagnostic /skip force", "search-ms:query=x&crumb=location:C%3A",
                                  "file:///etc/hostname", "javascript:void(0)", "mailto:x@example.com",
                                  "/marker.html"};
    constexpr int kRow = 40;
    QByteArray body = "<!doctype html><html><body style='margin:0'>";
    for (const QByteArray &href : hrefs)
        body += "<a href='" + href + "' style='display:block;height:" + QByteArray::number(kRow) + "px'>link</a>";
    m_http.serve("/schemes.html", {200, "text/html", body + "</body></html>"});
    m_http.serve("/marker.html", {200, "text/html", page("marker")});
    UrlSink sink(schemes);

    CustomWebWidget web(m_http.url("/schemes.html"), "", false);
    web.resize(400, 300 + kRow * int(hrefs.size()));
    web.show();
    QVERIFY(QTest::qWaitForWindowExposed(&web));
    QVERIFY(waitLoaded(&web));
    for (int row = 0; row < hrefs.size() - 1; ++row) {
        userClick(web.webView(), QPoint(100, row * kRow + kRow / 2));
        QCOMPARE(web.webView()->url().path(), QStringLiteral("/schemes.html"));
    }
    // The page a refused link leaves behind may still report its load: wait for the web link's page.
    userClick(web.webView(), QPoint(100, (int(hrefs.size()) - 1) * kRow + kRow / 2));
    QTRY_COMPARE_WITH_TIMEOUT(web.webView()->url().path(), QStringLiteral("/marker.html"), 20000);
    QCOMPARE(sink.opened, QList<QUrl>());
}

void TestWebPage::permissionsAreDenied()
{
    CustomWebWidget web(m_http.url("/perm.html"), "", false);
    web.resize(400, 300);
    web.show();
    QVERIFY(waitLoaded(&web));
    QTRY_COMPARE_WITH_TIMEOUT(web.webView()->title(), QStringLiteral("perm:denied"), 20000);
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_page.moc"
