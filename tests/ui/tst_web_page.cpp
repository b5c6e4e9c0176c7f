#include "base/my_log.h"
#include "base/navigator.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "support/web_steps.h"
#include "ui/web/web_page.h"
#include "ui/web/web_view_host.h"
#include "ui/widgets/ink_well_icon.h"
#include "webview/web_navigation_policy.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>

#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

using web_steps::js;

namespace {
// Stands in for the system's handlers of the schemes it is set for: whatever the program
// hands to the system arrives here, and nothing is really opened.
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

// Counts the frames `watched` is drawn in before `web`'s page has loaded.
class FramesBeforeLoad final : public QObject
{
public:
    FramesBeforeLoad(QWidget *watched, WebViewSession *web)
    {
        watched->installEventFilter(this);
        connect(web, &WebViewSession::loadFinished, this, [this] { m_loaded = true; });
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_loaded)
            ++count;
        return false;
    }

private:
    bool m_loaded = false;
};

// Clicks the page (its middle unless told) once it has drawn a frame (input before that is
// dropped), as the user's click reaches the view.
void userClick(CustomWebWidget *web, std::optional<QPoint> at = std::nullopt)
{
    WebViewSession *view = web->webView();
    const QString mark = QString::number(QRandomGenerator::global()->generate());
    js(view, "requestAnimationFrame(() => requestAnimationFrame(() => document.title = 'drawn " + mark + "'))");
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), "drawn " + mark, 20000);
    view->click(at.value_or(web->viewArea()->rect().center()));
}

// Ends the helper as a crash would.
bool crash(qint64 pid)
{
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), SIGKILL) == 0;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

bool waitLoaded(CustomWebWidget *w)
{
    QSignalSpy loaded(w->webView(), &WebViewSession::loadFinished);
    return loaded.wait(30000);
}

CustomWebWidget *shown(CustomWebWidget &web, QSize size = {600, 400})
{
    web.resize(size);
    web.show();
    return QTest::qWaitForWindowExposed(&web) ? &web : nullptr;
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
    void htmlAnswerPolicy_data();
    void htmlAnswerPolicy();
    void sharedEnvironment();
    void htmlPageBackLeavesAtOnce();
    void backBeforeTheViewExistsLeaves();
    void loadingShowsUntilThePageIsThere();
    void htmlAnswerFollowsOnlyClickedWebLinks();
    void backStepsThroughHistoryFirst();
    void escapeIsTheBackArrow();
    void otherSchemesNeverReachTheSystem();
    void anEmptyAddressLoadsNothing();
    void permissionsAreDenied();
    void loadsAreLogged();
    void aHelperThatEndsShowsTheFailure();
    void aHelperThatCannotStartShowsTheFailure();

private:
    LoopbackFiles m_http;
    RecordingNavigator m_nav;
};

void TestWebPage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    MyLog::setEnabled(false);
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

// Every web page of the run is served by one helper with one environment, whose storage is in
// the local (not roaming) app data and whose cache is with the system's caches.
void TestWebPage::sharedEnvironment()
{
    WebViewHost &host = WebViewHost::instance();
    const int starts = host.starts();
    m_http.serve("/end.html", {200, "text/html", page("end")});
    CustomWebWidget first(m_http.url("/end.html"), "", false);
    CustomWebWidget second(m_http.url("/end.html"), "", false);
    QVERIFY(shown(first) && shown(second));
    QVERIFY(waitLoaded(&second));
    QCOMPARE(host.starts(), starts + (starts == 0 ? 1 : 0));
    QVERIFY(host.environment());
    const WebViewHost::Environment env = *host.environment();
    QCOMPARE(env.storageName, QStringLiteral("windows_webview"));
    QVERIFY(!env.offTheRecord);
    QVERIFY(env.storagePath.contains(QStringLiteral("windows_webview")));
    QVERIFY(env.storagePath.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
    QVERIFY(env.cachePath.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    // The two load side by side: the first may end after the second.
    QTRY_COMPARE_WITH_TIMEOUT(js(first.webView(), "document.body.innerText"), QStringLiteral("end"), 30000);
}

void TestWebPage::htmlPageBackLeavesAtOnce()
{
    WebPage page(QVariantMap{{"url", "<p>帮助的回答</p>"}, {"title", "帮助"}, {"isHtml", true}});
    page.resize(600, 400);
    page.show();
    QVERIFY(waitLoaded(page.body()));
    QCOMPARE(js(page.body()->webView(), "document.body.innerText"), QStringLiteral("帮助的回答"));
    // An HTML answer has an opaque origin: no local file is within its reach.
    QCOMPARE(js(page.body()->webView(), "location.protocol"), QStringLiteral("data:"));
    QTest::mouseClick(page.body()->backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));
    QCOMPARE(m_nav.calls[0].op, QStringLiteral("back"));
}

void TestWebPage::backBeforeTheViewExistsLeaves()
{
    CustomWebWidget web(m_http.url("/a.html"), "协议", false);
    QTest::mouseClick(web.backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));
    QCOMPARE(m_nav.calls[0].op, QStringLiteral("back"));
}

// The page answers at once: its title bar and its loading state are drawn before the view
// has anything to show. The loading state stays over the view until the page has loaded,
// and again while a followed link loads.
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
    FramesBeforeLoad titleFrames(title, body->webView());
    FramesBeforeLoad loadingFrames(loading, body->webView());
    const auto shownOverTheView = [&] {
        QWidget *area = body->viewArea();
        return loading->isVisible() && body->childAt(area->mapTo(body, area->rect().center())) == loading;
    };
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(shownOverTheView());
    QVERIFY(waitLoaded(body));
    QVERIFY(titleFrames.count > 0);
    QVERIFY(loadingFrames.count > 0);
    QVERIFY(!loading->isVisible());

    QSignalSpy started(body->webView(), &WebViewSession::loadStarted);
    QSignalSpy finished(body->webView(), &WebViewSession::loadFinished);
    userClick(body);
    QVERIFY(started.wait(20000));
    if (finished.isEmpty())
        QVERIFY(shownOverTheView());
    QVERIFY(finished.wait(20000) || !finished.isEmpty());
    QVERIFY(!loading->isVisible());
}

// A help answer's own scripts lead nowhere; the user's click on a web link opens it in
// the view, and back returns to the answer.
void TestWebPage::htmlAnswerFollowsOnlyClickedWebLinks()
{
    const QString answer = QStringLiteral("<!doctype html><html><body style='margin:0'><h2>回答</h2>"
                                          "<a id='next' href='%1' style='display:block;width:100vw;height:90vh'>更多</a>"
                                          "</body></html>")
                               .arg(m_http.url("/c.html"));
    CustomWebWidget web(answer, QStringLiteral("帮助"), true);
    QVERIFY(shown(web));
    QVERIFY(waitLoaded(&web));
    WebViewSession *view = web.webView();

    js(view, QStringLiteral("location.href = '%1'").arg(m_http.url("/b.html")));
    js(view, QStringLiteral("document.getElementById('next').click()"));
    js(view, QStringLiteral("location.href = 'file:///etc/hostname'"));
    QCOMPARE(js(view, QStringLiteral("location.protocol")), QStringLiteral("data:"));
    QCOMPARE(js(view, QStringLiteral("document.querySelector('h2').innerText")), QStringLiteral("回答"));
    QCOMPARE(m_http.hits("/b.html"), 0);
    QCOMPARE(m_http.hits("/c.html"), 0);

    QSignalSpy loaded(view, &WebViewSession::loadFinished);
    userClick(&web);
    QVERIFY(loaded.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QStringLiteral("/c.html"), 20000);

    QTest::mouseClick(web.backButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(view->url().scheme(), QStringLiteral("data"), 20000);
    QVERIFY(m_nav.calls.empty());
}

void TestWebPage::backStepsThroughHistoryFirst()
{
    CustomWebWidget web(m_http.url("/a.html"), "协议", false);
    QVERIFY(shown(web));
    QVERIFY(waitLoaded(&web));
    WebViewSession *view = web.webView();
    for (const char *next : {"/b.html", "/c.html"}) {
        QSignalSpy loaded(view, &WebViewSession::loadFinished);
        userClick(&web);
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QString::fromLatin1(next), 20000);
    }
    for (const char *previous : {"/b.html", "/a.html"}) {
        QTest::mouseClick(web.backButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QString::fromLatin1(previous), 20000);
        QVERIFY(m_nav.calls.empty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!view->canGoBack(), 20000);
    QTest::mouseClick(web.backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));
}

// Escape where the page has the keys is its back arrow.
void TestWebPage::escapeIsTheBackArrow()
{
    CustomWebWidget web(m_http.url("/a.html"), "协议", false);
    QVERIFY(shown(web));
    QVERIFY(waitLoaded(&web));
    QSignalSpy loaded(web.webView(), &WebViewSession::loadFinished);
    userClick(&web);
    QVERIFY(loaded.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(web.webView()->canGoBack(), 20000);
    QTest::mouseClick(web.viewArea(), Qt::LeftButton); // where the view is, in this program
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(web.webView()->url().path(), QStringLiteral("/a.html"), 20000);
    QVERIFY(m_nav.calls.empty());
    QTRY_VERIFY_WITH_TIMEOUT(!web.webView()->canGoBack(), 20000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_nav.calls.size(), size_t(1));
}

// The user's clicks on links of other schemes (a mail link among them) open nothing, neither
// through the program nor through the engine's own handling of unknown schemes, and the page
// stays where it was; a web link still loads.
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
    QVERIFY(shown(web, QSize(400, 300 + kRow * int(hrefs.size()))));
    QVERIFY(waitLoaded(&web));
    for (int row = 0; row < hrefs.size() - 1; ++row) {
        userClick(&web, QPoint(100, row * kRow + kRow / 2));
        QCOMPARE(web.webView()->url().path(), QStringLiteral("/schemes.html"));
    }
    // The page a refused link leaves behind may still report its load: wait for the web link's page.
    userClick(&web, QPoint(100, (int(hrefs.size()) - 1) * kRow + kRow / 2));
    QTRY_COMPARE_WITH_TIMEOUT(web.webView()->url().path(), QStringLiteral("/marker.html"), 20000);
    QCOMPARE(sink.opened, QList<QUrl>());
}

void TestWebPage::anEmptyAddressLoadsNothing()
{
    UrlSink sink({"http", "https", "about"});
    WebPage page(QVariantMap{{"title", "协议"}});
    page.resize(600, 400);
    page.show();
    QVERIFY(waitLoaded(page.body()));
    QCOMPARE(js(page.body()->webView(), "document.body ? document.body.innerText : ''"), QString());
    QVERIFY(!page.body()->loadingIndicator()->isVisible());
    QVERIFY(!page.body()->errorLabel()->isVisible());
    QVERIFY(m_nav.calls.empty());
    QCOMPARE(sink.opened, QList<QUrl>());
}

void TestWebPage::permissionsAreDenied()
{
    CustomWebWidget web(m_http.url("/perm.html"), "", false);
    QVERIFY(shown(web, QSize(400, 300)));
    QVERIFY(waitLoaded(&web));
    QTRY_COMPARE_WITH_TIMEOUT(web.webView()->title(), QStringLiteral("perm:denied"), 20000);
}

// The helper's loads are the program's log lines, without the address's query.
void TestWebPage::loadsAreLogged()
{
#ifdef Q_OS_UNIX
    QTemporaryFile log;
    QVERIFY(log.open());
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(log.handle(), 2);
    MyLog::setEnabled(true);
    {
        CustomWebWidget web(m_http.url("/c.html?token=secret"), "", false);
        CustomWebWidget refused(QStringLiteral("http://127.0.0.1:1/none.html"), "", false);
        QVERIFY(shown(web) && shown(refused));
        QSignalSpy failed(refused.webView(), &WebViewSession::loadFinished);
        QVERIFY(waitLoaded(&web));
        QVERIFY(failed.count() > 0 || failed.wait(30000));
    }
    MyLog::setEnabled(false);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QVERIFY(log.seek(0)); // the writes moved the offset the file shares with standard error
    const QString text = QString::fromUtf8(log.readAll());
    const QString address = m_http.url("/c.html");
    QVERIFY2(text.contains("ruvo webview onLoadStart " + address + '\n'), qPrintable(text));
    QVERIFY(text.contains("ruvo webview onLoadStop " + address + '\n'));
    QVERIFY(text.contains(QStringLiteral("ruvo webview onLoadStart http://127.0.0.1:1/none.html")));
    QVERIFY(text.contains(QStringLiteral("ruvo webview onReceivedError ")));
    QVERIFY(!text.contains(QStringLiteral("secret")));
#else
    QSKIP("standard error is taken over only on Unix here");
#endif
}

// A helper that ends under an open page leaves it with the failure in its body; the program
// goes on, and the next web page starts a new helper.
void TestWebPage::aHelperThatEndsShowsTheFailure()
{
    WebPage page(QVariantMap{{"url", m_http.url("/c.html")}, {"title", "协议"}});
    page.resize(600, 400);
    page.show();
    QVERIFY(waitLoaded(page.body()));
    WebViewHost &host = WebViewHost::instance();
    QVERIFY(host.environment());
    const int starts = host.starts();
    if (!crash(host.environment()->pid))
        QSKIP("a process is ended from outside only on Unix here");
    QTRY_VERIFY_WITH_TIMEOUT(page.body()->errorLabel()->isVisible(), 20000);
    QCOMPARE(page.body()->errorLabel()->text(), QStringLiteral("页面加载失败"));
    QVERIFY(!page.body()->loadingIndicator()->isVisible());
    QTest::mouseClick(page.body()->backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));

    CustomWebWidget next(m_http.url("/c.html"), "", false);
    QVERIFY(shown(next));
    QVERIFY(waitLoaded(&next));
    QCOMPARE(host.starts(), starts + 1);
    QCOMPARE(js(next.webView(), "document.body.innerText"), QStringLiteral("end"));
}

void TestWebPage::aHelperThatCannotStartShowsTheFailure()
{
    const QString program = WebViewHost::program();
    WebViewHost::setProgram(QDir::temp().filePath(QStringLiteral("no-such-helper")));
    // The running helper is ended the way a crash would end it.
    if (auto env = WebViewHost::instance().environment()) {
        CustomWebWidget running(m_http.url("/c.html"), "", false);
        QSignalSpy failed(running.webView(), &WebViewSession::failed);
        QVERIFY(crash(env->pid));
        QVERIFY(failed.wait(20000));
    }
    CustomWebWidget web(m_http.url("/c.html"), "协议", false);
    QVERIFY(shown(web));
    QTRY_VERIFY_WITH_TIMEOUT(web.errorLabel()->isVisible(), 20000);
    QVERIFY(!web.loadingIndicator()->isVisible());
    WebViewHost::setProgram(program);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_page.moc"
