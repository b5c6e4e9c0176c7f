// A web page as a screen reader reads it: the page's text is in the web-view helper, an
// accessible application of its own on the accessibility bus. The test starts an X display, a
// private session bus and, as a second process of this binary, the program with a help answer
// open; the walker finds the helper by the process id the program reports and reads its tree
// over D-Bus (pyatspi, as Orca does). Where any of these cannot start, it skips and says why.

#include "base/my_log.h"
#include "support/screen_reader_walk.h"
#include "ui/web/web_page.h"
#include "ui/web/web_view_host.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

namespace {
const QString kHeading = QStringLiteral("如何创建知识库");
const QString kParagraph = QStringLiteral("在“我的”里点“知识库”，再点“新建”。");

// Walks the tree of the application whose process id the READY line names: one JSON line per
// object with text. Accessibility is switched on only as a screen reader does, through the
// bus's status, so what the helper makes of that is what is checked.
const char *const kWalker = R"PY(
pid = json.loads(ready[6:])["helper"]
found = []
deadline = time.monotonic() + 60
def walk(node, depth):
    if node is None or len(found) > 20000 or depth > 80:
        return
    text = ""
    try:
        t = node.queryText()
        text = t.getText(0, t.characterCount)
    except Exception:
        pass
    if text or node.name:
        found.append({"role": node.getRoleName(), "name": node.name or "", "text": text,
                      "showing": node.getState().contains(pyatspi.STATE_SHOWING)})
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
# The engine builds the page's tree once asked for it: walked again until the text is in it.
while time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                walk(app, 0)
        except Exception:
            pass
    if any(sys.argv[2] in n["text"] + n["name"] for n in found):
        break
    time.sleep(0.2)
for node in found:
    print(json.dumps(node))
child.stdin.close()
child.wait(timeout=60)
)PY";

// The second process: the program with a help answer open in a window on the display. Says
// READY with the helper's process id once the answer has loaded, then runs until its input closes.
int runWebPage(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    MyLog::setEnabled(false);
    QWidget window;
    window.resize(900, 700);
    const QString html = "<!doctype html><html><body><h1>" + kHeading + "</h1><p>" + kParagraph + "</p></body></html>";
    auto *page = new WebPage(QVariantMap{{"url", html}, {"title", "帮助"}, {"isHtml", true}}, &window);
    page->setGeometry(window.rect());
    window.show();
    QSignalSpy loaded(page->body()->webView(), &WebViewSession::loadFinished);
    if (!loaded.wait(60000) || !loaded.first().first().toBool() || !WebViewHost::instance().environment()) {
        std::printf("FAIL the answer did not load\n");
        return 1;
    }
    return screen_reader_walk::serveUntilInputCloses(app, {{"helper", WebViewHost::instance().environment()->pid}});
}
} // namespace

class TestWebPageScreenReader : public QObject
{
    Q_OBJECT
private slots:
    void theAnswerReadsOverTheAccessibilityBus()
    {
        const screen_reader_walk::Walk walk = screen_reader_walk::run(kWalker, {kParagraph});
        if (!walk.skip.isEmpty())
            QSKIP(qPrintable(walk.skip));
        QVERIFY2(walk.finished, qPrintable(walk.errors));
        const QString &output = walk.output;
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(walk.errors));
        if (lines.first().startsWith(QStringLiteral("SKIP")))
            QSKIP(qPrintable(lines.first()));
        QVERIFY2(lines.first().startsWith(QStringLiteral("READY ")), qPrintable(lines.first()));
        const auto showingWith = [&](const QString &text) {
            for (const QString &line : lines) {
                if (!line.startsWith(QLatin1Char('{')))
                    continue;
                const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
                // Text as the engine gives it: a node's text, or the name of its static text.
                if (o["showing"].toBool() && (o["text"].toString() + o["name"].toString()).contains(text))
                    return o["role"].toString();
            }
            return QString();
        };
        // The answer's heading and paragraph, each as the engine exposes it, on screen.
        QVERIFY2(!showingWith(kHeading).isEmpty(), qPrintable(output));
        QVERIFY2(!showingWith(kParagraph).isEmpty(), qPrintable(output));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(screen_reader_walk::kChildVariable))
        return runWebPage(argc, argv);
    QApplication app(argc, argv);
    TestWebPageScreenReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_page_screen_reader.moc"
