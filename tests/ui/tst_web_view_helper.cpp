/*
 * Runs the web-view helper as its own process and checks the protocol between it and the program:
 * the line reader that splits its output, the hello it sends, pages that follow open, attach, run,
 * click, back and close commands, and its end when its input closes or carries no message. Helper
 * starts the process with storage and cache under one temporary directory that all tests share,
 * writes encoded commands, and turns each output line into a queued event. next() drops events
 * until it reaches the one asked for, so a test must ask for events in the order they come. run()
 * tags each script with a call number and waits for the result that carries it.
 */
#include "support/loopback_files.h"
#include "ui/web/web_view_host.h"
#include "webview/web_view_protocol.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

namespace {
// The helper run as the program runs it: commands on its standard input, events read from its
// standard output line by line.
class Helper
{
public:
    // Storage and cache go under `dir`, and the hello must echo those paths back; standard error
    // is forwarded to this test's own, so the helper's messages show in the test log.
    explicit Helper(const QTemporaryDir &dir)
    {
        m_process.setProgram(WebViewHost::program());
        m_process.setArguments({"--storage", dir.filePath("storage"), "--cache", dir.filePath("cache")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // Closing the input is how the helper is told to end, as endsWithItsInput checks; a helper
    // still running after ten seconds is killed so it does not outlive the test.
    ~Helper()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    void send(const QJsonObject &command) { m_process.write(WebViewProtocol::encode(command)); }
    // Bytes written as they stand, without encoding, for input that is not a message.
    void sendRaw(const QByteArray &bytes) { m_process.write(bytes); }
    // The next event named `name` (others before it are passed over), or an empty object.
    QJsonObject next(const QString &name, int page = -1)
    {
        // Each poll reads what the helper has written so far; LineReader holds back a line until
        // its newline comes, and a line that does not decode becomes a "not a message" event, so
        // it is passed over like any other unwanted event and does not end the wait.
        QJsonObject found;
        (void)QTest::qWaitFor([&] {
            m_lines.feed(m_process.readAllStandardOutput(), [&](const QByteArray &line) {
                if (auto event = WebViewProtocol::decode(line))
                    m_events.push_back(*event);
                else
                    m_events.push_back({{"event", "not a message"}, {"line", QString::fromUtf8(line)}});
            });
            // Events ahead of the match are dropped, not kept: with two pages open, next("load",
            // 1) throws away page 2's events and any other names that came first. Events after the
            // match stay queued for the next call.
            while (!m_events.empty() && found.isEmpty()) {
                QJsonObject event = m_events.front();
                m_events.pop_front();
                if (event.value("event").toString() == name && (page < 0 || event.value("page").toInt() == page))
                    found = event;
            }
            // The wait also stops once the helper has exited, so a crash ends it at once rather
            // than after 30 seconds; in that case `found` stays empty.
            return !found.isEmpty() || m_process.state() == QProcess::NotRunning;
        }, 30000);
        return found;
    }
    // The value of a script in `page`.
    QJsonValue run(int page, const QString &script)
    {
        // Call numbers start at 0 for each Helper and rise by one, so a result left from an
        // earlier run() on the same page cannot be taken for this one.
        const int call = m_calls++;
        send({{"cmd", "run"}, {"page", page}, {"call", call}, {"script", script}});
        // Results of other calls are passed over; the loop ends when next() gives up and returns
        // an empty object.
        for (QJsonObject result; !(result = next("result", page)).isEmpty();) {
            if (result.value("call").toInt() == call)
                return result.value("value");
        }
        // No script in these tests returns this string, so a missing result fails the QCOMPARE
        // with a readable value.
        return QStringLiteral("<none>");
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    WebViewProtocol::LineReader m_lines;
    std::deque<QJsonObject> m_events;
    int m_calls = 0;
};
} // namespace

class TestWebViewHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lines_data();
    void lines();
    void helloComesFirst();
    void pagesFollowTheirCommands();
    void endsWithItsInput_data();
    void endsWithItsInput();

private:
    LoopbackFiles m_http;
    QTemporaryDir m_dir;
};

void TestWebViewHelper::initTestCase()
{
    QVERIFY(m_http.isListening() && m_dir.isValid());
    m_http.serve("/a.html", {200, "text/html", "<!doctype html><html><head><title>A</title></head>"
                                               "<body style='margin:0'><a href='/b.html' style='display:block;height:200px'>next</a>"
                                               "</body></html>"});
    m_http.serve("/b.html", {200, "text/html", "<!doctype html><html><body>b</body></html>"});
}

void TestWebViewHelper::lines_data()
{
    // Each row feeds `chunks` in turn to one reader and expects the whole lines it hands out,
    // without their newline, and whether every feed returned true.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("fits");
    QTest::newRow("one") << QList<QByteArray>{"{}\n"} << QList<QByteArray>{"{}"} << true;
    QTest::newRow("split") << QList<QByteArray>{"{\"a\"", ":1}\n{", "}\n"} << QList<QByteArray>{"{\"a\":1}", "{}"}
                           << true;
    // The trailing "{" has no newline yet, so it is held back and not handed out.
    QTest::newRow("unfinished waits") << QList<QByteArray>{"{}\n{"} << QList<QByteArray>{"{}"} << true;
    // One chunk a byte over kMaxLine with no newline makes feed return false and gives no line.
    QTest::newRow("too long") << QList<QByteArray>{QByteArray(WebViewProtocol::kMaxLine + 1, 'x')}
                              << QList<QByteArray>{} << false;
}

void TestWebViewHelper::lines()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, fits);
    WebViewProtocol::LineReader reader;
    QList<QByteArray> got;
    bool ok = true;
    for (const QByteArray &chunk : chunks)
        ok = reader.feed(chunk, [&](const QByteArray &line) { got << line; }) && ok;
    QCOMPARE(got, lines);
    QCOMPARE(ok, fits);
}

void TestWebViewHelper::helloComesFirst()
{
    Helper helper(m_dir);
    const QJsonObject hello = helper.next("hello");
    QCOMPARE(hello.value("version").toInt(), WebViewProtocol::kVersion);
    // The pid in the hello is the helper's own, the same id QProcess reports for the process it
    // started.
    QCOMPARE(hello.value("pid").toInteger(), helper.process().processId());
    QCOMPARE(hello.value("storageName").toString(), QStringLiteral("windows_webview"));
    QCOMPARE(hello.value("offTheRecord").toBool(true), false);
    // Both paths echo the --storage and --cache arguments that Helper passed.
    QCOMPARE(hello.value("storagePath").toString(), m_dir.filePath("storage"));
    QCOMPARE(hello.value("cachePath").toString(), m_dir.filePath("cache"));
}

// Two pages at once, each with its own history; commands for a page that is not open go
// nowhere; a closed page says so.
void TestWebViewHelper::pagesFollowTheirCommands()
{
    Helper helper(m_dir);
    QVERIFY(!helper.next("hello").isEmpty());
    // Page 1 loads a served file; page 2's `url` carries markup, because `html` is true for it.
    helper.send({{"cmd", "open"}, {"page", 1}, {"url", m_http.url("/a.html")}, {"html", false}});
    helper.send({{"cmd", "open"}, {"page", 2}, {"url", "<p>答</p>"}, {"html", true}});
    // Only page 1 is attached, with window id "0", at 400 by 300; innerWidth below follows that
    // width.
    helper.send({{"cmd", "attach"}, {"page", 1}, {"window", "0"}, {"width", 400}, {"height", 300}});
    // Page 7 was never opened; the events that follow must still be page 1's.
    helper.send({{"cmd", "back"}, {"page", 7}});
    QJsonObject started = helper.next("load", 1);
    QCOMPARE(started.value("status").toString(), QStringLiteral("started"));
    QCOMPARE(QUrl(started.value("url").toString()).path(), QStringLiteral("/a.html"));
    QCOMPARE(helper.next("load", 1).value("status").toString(), QStringLiteral("succeeded"));
    QCOMPARE(helper.run(2, "document.body.innerText"), QJsonValue("答"));
    QCOMPARE(helper.run(1, "document.title"), QJsonValue("A"));
    QCOMPARE(helper.run(1, "innerWidth"), QJsonValue(400));

    // A click as the user's: steps the page took by itself are passed over by back.
    helper.run(1, "requestAnimationFrame(() => requestAnimationFrame(() => document.title = 'drawn'))");
    // Two animation frames make sure the page has drawn before the click; the state event whose
    // title is "drawn" marks that point, and the empty loop passes over the states that came
    // before it.
    QJsonObject drawn;
    while (!(drawn = helper.next("state", 1)).isEmpty() && drawn.value("title").toString() != u"drawn") {
    }
    // (50, 50) lies inside the link, a block 200 pixels high that starts at the top-left corner
    // because the body has no margin, so the click follows the link to /b.html.
    helper.send({{"cmd", "click"}, {"page", 1}, {"x", 50}, {"y", 50}});
    QJsonObject load;
    // Load events come as started and then succeeded; the loop keeps only the succeeded one.
    while (!(load = helper.next("load", 1)).isEmpty() && load.value("status").toString() != u"succeeded") {
    }
    QCOMPARE(QUrl(load.value("url").toString()).path(), QStringLiteral("/b.html"));
    QJsonObject state = helper.next("state", 1);
    QVERIFY(state.value("canGoBack").toBool());
    helper.send({{"cmd", "back"}, {"page", 1}});
    const auto backAtA = [](const QJsonObject &s) {
        return QUrl(s.value("url").toString()).path() == u"/a.html" && !s.value("canGoBack").toBool();
    };
    // States can come in between while going back; the loop waits for the one at /a.html with no
    // way back left.
    while (!(state = helper.next("state", 1)).isEmpty() && !backAtA(state)) {
    }
    QCOMPARE(QUrl(state.value("url").toString()).path(), QStringLiteral("/a.html"));

    helper.send({{"cmd", "close"}, {"page", 1}});
    // next("closed") names no page, so a close for any page would match; the page number is
    // checked afterwards.
    QCOMPARE(helper.next("closed").value("page").toInt(), 1);
    // Page 2 still runs scripts after page 1 has closed.
    QCOMPARE(helper.run(2, "1 + 1"), QJsonValue(2));
}

// The helper ends when the program closes its input, and when the input carries what is not
// a message: nothing but the program's commands drives it.
void TestWebViewHelper::endsWithItsInput_data()
{
    QTest::addColumn<QByteArray>("input");
    // An empty row means the input is closed instead of written to (see endsWithItsInput).
    QTest::newRow("closed") << QByteArray();
    QTest::newRow("not a message") << QByteArray("open page 1\n");
    // Spaces with no newline and longer than kMaxLine, like the too-long row of lines_data.
    QTest::newRow("a line too long") << QByteArray(WebViewProtocol::kMaxLine + 2, ' ');
}

void TestWebViewHelper::endsWithItsInput()
{
    QFETCH(QByteArray, input);
    Helper helper(m_dir);
    QVERIFY(!helper.next("hello").isEmpty());
    if (input.isEmpty())
        helper.process().closeWriteChannel();
    else
        helper.sendRaw(input);
    // The helper must end on its own within 30 seconds; Helper's destructor would only kill it
    // after this check.
    QVERIFY(helper.process().waitForFinished(30000));
    QCOMPARE(helper.process().exitStatus(), QProcess::NormalExit);
}

QTEST_GUILESS_MAIN(TestWebViewHelper)
#include "tst_web_view_helper.moc"
