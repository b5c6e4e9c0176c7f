// The web page on a real X server, where the view's window of the helper sits in the page: the
// test starts its own Xvfb and acts through the X server as a user does (xdotool).

#include "base/my_log.h"
#include "base/navigator.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "support/web_steps.h"
#include "support/xvfb_display.h"
#include "ui/web/web_page.h"
#include "ui/web/web_view_host.h"
#include "webview/web_view_protocol.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using web_steps::js;

namespace {
QString g_noDisplay; // why the tests cannot run, when they cannot

bool xdotool(const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// `global` in the program's coordinates; the X server counts in pixels (a scale of 125 %
// makes them differ).
bool clickAt(QPoint global)
{
    const QPoint pixel = (QPointF(global) * qApp->devicePixelRatio()).toPoint();
    return xdotool({"mousemove", "--sync", QString::number(pixel.x()), QString::number(pixel.y()), "click", "1"});
}

// Where on screen the window inside `area`'s native window is (the view's, of the helper),
// in the program's coordinates; (-1, -1) when there is none.
QPoint viewWindowAt(QWidget *area)
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {"-tree", "-id", QString::number(quint64(area->winId()))});
    if (!tree.waitForFinished(10000))
        return {-1, -1};
    // A child's line ends in its size, its place in the parent and its place on screen: "WxH+X+Y  +AX+AY".
    static const QRegularExpression child(QStringLiteral(R"(^\s+0x[0-9a-f]+ .*\d+x\d+[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)\s*$)"));
    for (const QString &line : QString::fromLocal8Bit(tree.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = child.match(line);
        if (m.hasMatch())
            return (QPointF(m.captured(1).toInt(), m.captured(2).toInt()) / qApp->devicePixelRatio()).toPoint();
    }
    return {-1, -1};
}

// Waits until the page has drawn a frame since it was asked (the view is on screen then).
bool drawn(WebViewSession *view)
{
    static int frames = 0;
    const QString mark = QStringLiteral("frame %1").arg(++frames);
    js(view, "requestAnimationFrame(() => requestAnimationFrame(() => document.title = '" + mark + "'))");
    return QTest::qWaitFor([&] { return view->title() == mark; }, 20000);
}
} // namespace

class TestWebPageEmbedded : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theViewSitsInThePage();
    void theHelperEndsWithItsInputWhileAViewIsIn();

private:
    LoopbackFiles m_http;
    RecordingNavigator m_nav;
};

void TestWebPageEmbedded::initTestCase()
{
    if (!g_noDisplay.isEmpty())
        QSKIP(qPrintable(g_noDisplay));
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        QSKIP("xdotool or xwininfo is not installed");
    QStandardPaths::setTestModeEnabled(true);
    MyLog::setEnabled(false);
    QVERIFY(m_http.isListening());
    m_http.serve("/a.html", {200, "text/html",
                             "<!doctype html><html><body style='margin:0'>"
                             "<input id='field' style='display:block;width:300px;height:40px;margin:0'>"
                             "<a href='/b.html' style='display:block;height:400px'>next</a></body></html>"});
    m_http.serve("/b.html", {200, "text/html", "<!doctype html><html><body>b</body></html>"});
}

void TestWebPageEmbedded::init()
{
    m_nav = RecordingNavigator();
    Navigator::install(&m_nav);
}

void TestWebPageEmbedded::cleanup() { Navigator::install(nullptr); }

// Clicks and keys reach the view where it is drawn, in the page; it follows the window's size
// and moves; Escape in it is the back arrow; and the program itself still draws without OpenGL.
void TestWebPageEmbedded::theViewSitsInThePage()
{
    // Pushed into a window on screen as the router pushes it: in from the right, then in place.
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *page = new WebPage(QVariantMap{{"url", m_http.url("/a.html")}, {"title", "协议"}}, &window);
    page->setGeometry(window.rect().translated(window.width(), 0));
    page->show();
    QCoreApplication::processEvents(); // the slide's first frame
    page->move(0, 0);
    CustomWebWidget *body = page->body();
    WebViewSession *view = body->webView();
    QSignalSpy loaded(view, &WebViewSession::loadFinished);
    QVERIFY(loaded.wait(30000));
    QVERIFY(drawn(view));
    QWidget *area = body->viewArea();
    QTRY_COMPARE_WITH_TIMEOUT(js(view, "String(innerWidth)"), QString::number(area->width()), 20000);
    // Where the page's body is, under its title band (the first line of the page is clicked below).
    QCOMPARE(viewWindowAt(area), area->mapToGlobal(QPoint(0, 0)));

    // Keys, once the user has clicked into the page.
    QVERIFY(clickAt(area->mapToGlobal(QPoint(150, 20))));
    QVERIFY(xdotool({"type", "--delay", "20", "abc"}));
    QTRY_COMPARE_WITH_TIMEOUT(js(view, "document.getElementById('field').value"), QStringLiteral("abc"), 20000);

    // The window's size and place.
    window.setGeometry(60, 40, 1000, 700);
    page->setGeometry(window.rect()); // as the router's layer does for its pages
    QTRY_COMPARE_WITH_TIMEOUT(js(view, "String(innerWidth)"), QString::number(area->width()), 20000);
    QVERIFY(drawn(view));
    QVERIFY(clickAt(area->mapToGlobal(QPoint(150, 200))));
    QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QStringLiteral("/b.html"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(view->canGoBack(), 20000);

    // Escape in the view steps back, then leaves the page.
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QStringLiteral("/a.html"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->canGoBack(), 20000);
    QVERIFY(m_nav.calls.empty());
    QVERIFY(drawn(view));
    QVERIFY(clickAt(area->mapToGlobal(QPoint(150, 20))));
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_nav.calls.size(), size_t(1), 20000);

    // The helper draws the page with OpenGL; the program has loaded no driver for it.
    QVERIFY(!QOpenGLContext::globalShareContext());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char *library : {"libQt6WebEngine", "libQt6Quick", "libGLX_", "libEGL_", "_dri.so", "libLLVM"})
        QVERIFY2(!mapped.contains(library), library);
}

// The program's end closes the helper's input: the helper ends by itself, a view in the
// program's window or not, and is not left running when the program is stopped.
void TestWebPageEmbedded::theHelperEndsWithItsInputWhileAViewIsIn()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir dir;
    QProcess helper;
    helper.setProgram(WebViewHost::program());
    helper.setArguments({"--storage", dir.filePath("storage"), "--cache", dir.filePath("cache")});
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    helper.write(WebViewProtocol::encode({{"cmd", "open"}, {"page", 1}, {"url", m_http.url("/b.html")}, {"title", "b"}}));
    helper.write(WebViewProtocol::encode({{"cmd", "attach"}, {"page", 1}, {"window", QString::number(quint64(window.winId()))},
                                          {"width", 400}, {"height", 300}}));
    QByteArray out;
    QVERIFY(QTest::qWaitFor([&] {
        out += helper.readAllStandardOutput();
        return out.contains("\"attached\"") && out.contains("\"succeeded\"");
    }, 30000));
    helper.closeWriteChannel();
    const bool ended = helper.waitForFinished(20000);
    if (!ended)
        helper.kill();
    QVERIFY(ended);
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
}

int main(int argc, char **argv)
{
    XvfbDisplay x;
    if (x.start()) {
        qputenv("DISPLAY", x.display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        g_noDisplay = x.why;
    }
    QApplication app(argc, argv);
    TestWebPageEmbedded test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_page_embedded.moc"
