/*
 * Runs web views in a separate helper process and exchanges JSON lines with it over its standard
 * input and output. WebViewHost starts the helper on the first open and queues commands until a
 * hello with the right protocol version arrives. It then routes each event by its page number to
 * the WebViewSession with that id. A session sends commands tagged with its id, keeps the url,
 * title and back state from state events, and matches script results to callbacks by call number.
 * If the helper fails to start, ends, sends an overlong line or speaks another version, every open
 * session is failed, and the next open starts a new helper.
 */
#include "ui/web/web_view_host.h"

#include "base/my_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The helper is asked to end when the program does; past this it is stopped.
constexpr int kEndMs = 2000;

QString &programOverride()
{
    // This stays empty unless setProgram was called, and program() uses it in place of the file
    // beside the executable.
    static QString path;
    return path;
}

// An address fit for the log: no query, no credentials, and never the HTML of a data address.
QString loggable(const QUrl &url)
{
    if (url.scheme() == u"data")
        return QStringLiteral("data:");
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}
} // namespace

bool WebViewHost::embedsWindows()
{
    const QString platform = QGuiApplication::platformName();
    // Only on these platforms is the helper's window placed inside ours; elsewhere attach sends
    // window 0.
    return platform == u"xcb" || platform == u"windows";
}

WebViewSession::WebViewSession(WebViewHost *host, int id) : m_host(host), m_id(id) {}

WebViewSession::~WebViewSession()
{
    if (m_viewWindow && m_window) {
        // The view's window leaves ours before ours goes, and goes out of sight: a window of
        // another process must not be destroyed with its parent while that process draws in it.
        std::unique_ptr<QWindow> view(QWindow::fromWinId(m_viewWindow));
        view->hide();
        view->setParent(nullptr);
    }
    if (!m_host)
        return;
    // A session failed by _fail is already out of the emptied map, and m_failed keeps it from
    // sending close.
    m_host->m_sessions.erase(m_id);
    if (!m_failed)
        m_host->send(command("close"));
}

QJsonObject WebViewSession::command(const char *name, QJsonObject fields) const
{
    // The id goes in "page", the field _handle reads from events to route them back to this
    // session.
    fields.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    fields.insert(QStringLiteral("page"), m_id);
    return fields;
}

QJsonObject WebViewSession::sizeFields(QSize size) const
{
    // In native pixels: the helper divides by its own scale.
    const qreal ratio = m_window ? m_window->devicePixelRatio() : qGuiApp->devicePixelRatio();
    return {{"width", qRound(size.width() * ratio)}, {"height", qRound(size.height() * ratio)}};
}

void WebViewSession::attach(QWindow *window, QSize size)
{
    m_window = WebViewHost::embedsWindows() ? window : nullptr;
    QJsonObject fields = sizeFields(size);
    // The handle is sent as a decimal string because a JSON number cannot hold every 64-bit value
    // exactly.
    fields.insert(QStringLiteral("window"), QString::number(m_window ? quint64(m_window->winId()) : 0));
    m_host->send(command("attach", fields));
}

void WebViewSession::resize(QSize size) { m_host->send(command("resize", sizeFields(size))); }

void WebViewSession::back() { m_host->send(command("back")); }

void WebViewSession::runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    // Call numbers rise per session, and a callback waits until a result with its number arrives
    // or the session fails.
    const int call = m_nextCall++;
    m_calls[call] = std::move(done);
    m_host->send(command("run", {{"call", call}, {"script", script}}));
}

void WebViewSession::click(QPoint point) { m_host->send(command("click", {{"x", point.x()}, {"y", point.y()}})); }

void WebViewSession::handle(const QJsonObject &event)
{
    const QString name = event.value(u"event").toString();
    if (name == u"load") {
        const QString status = event.value(u"status").toString();
        const QUrl url(event.value(u"url").toString());
        // Only "started" maps to loadStarted; every other status ends the load, and loadFinished
        // reports true only for "succeeded".
        if (status == u"started") {
            MyLog::error(QStringLiteral("ruvo webview onLoadStart ") + loggable(url));
            emit loadStarted();
            return;
        }
        if (status == u"failed")
            MyLog::error(QStringLiteral("ruvo webview onReceivedError ") + event.value(u"error").toString());
        MyLog::error(QStringLiteral("ruvo webview onLoadStop ") + loggable(url));
        emit loadFinished(status == u"succeeded");
    } else if (name == u"state") {
        m_url = QUrl(event.value(u"url").toString());
        m_title = event.value(u"title").toString();
        m_canGoBack = event.value(u"canGoBack").toBool();
        emit stateChanged();
    } else if (name == u"attached") {
        // This is the helper's own window handle, which the destructor uses to take it out of
        // ours.
        m_viewWindow = WId(event.value(u"window").toString().toULongLong());
    } else if (name == u"result") {
        auto it = m_calls.find(event.value(u"call").toInt());
        if (it != m_calls.end()) {
            // The callback is removed before it runs, so it runs at most once, and results with
            // unknown call numbers are dropped.
            auto done = std::move(it->second);
            m_calls.erase(it);
            done(event.value(u"value").toVariant());
        }
    } else if (name == u"escape") {
        emit escapePressed();
    }
}

void WebViewSession::fail()
{
    // Only the first failure acts; pending callbacks are dropped without being called.
    if (std::exchange(m_failed, true))
        return;
    m_calls.clear();
    emit failed();
}

WebViewHost &WebViewHost::instance()
{
    // The host is never deleted through this pointer: its parent is the application object, whose
    // teardown runs ~WebViewHost and so _stop.
    static WebViewHost *host = new WebViewHost;
    return *host;
}

WebViewHost::WebViewHost() : QObject(QCoreApplication::instance()) {}

WebViewHost::~WebViewHost() { _stop(); }

void WebViewHost::setProgram(const QString &path) { programOverride() = path; }

QString WebViewHost::program()
{
    if (!programOverride().isEmpty())
        return programOverride();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("sorvel-webview.exe");
#else
    const QString name = QStringLiteral("sorvel-webview");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

WebViewSession *WebViewHost::open(const QString &url, bool isHtml, const QString &title)
{
    // After _fail, m_process is null again, so this open starts a new helper.
    if (!m_process)
        _start();
    auto *session = new WebViewSession(this, m_nextId++);
    m_sessions[session->m_id] = session;
    send(session->command("open", {{"url", url}, {"html", isHtml}, {"title", title}}));
    return session;
}

void WebViewHost::_start()
{
    ++m_starts;
    // Each start clears readiness, the partial-line buffer and the environment, so nothing from an
    // earlier helper carries over.
    m_ready = false;
    m_lines = {};
    m_environment.reset();
    m_process = new QProcess(this);
    const QString name = QStringLiteral("/windows_webview");
    m_process->setProgram(program());
    // These are the same storage and cache folders that webViewEnvironment gives its profile.
    m_process->setArguments(
        {QStringLiteral("--storage"),
         QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + name + QStringLiteral("/storage"),
         QStringLiteral("--cache"), QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + name});
    // The helper draws where the program does (offscreen under tests).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    m_process->setProcessEnvironment(env);
    // The helper's error output goes to ours, so its standard output carries only protocol lines.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &WebViewHost::_read);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here; crashes and exits arrive through finished.
        if (error == QProcess::FailedToStart) {
            MyLog::error(QStringLiteral("ruvo webview helper did not start: ") + m_process->errorString());
            _fail();
        }
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        MyLog::error(QStringLiteral("ruvo webview helper ended (%1, %2)")
                         .arg(code)
                         .arg(status == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("exited")));
        // Any end, even a clean exit, fails the sessions that are open.
        _fail();
    });
    m_process->start();
}

void WebViewHost::_stop()
{
    if (!m_process)
        return;
    QProcess *process = std::exchange(m_process, nullptr);
    // Disconnecting first keeps the finished signal caused by waiting or killing from running
    // _fail during shutdown.
    process->disconnect(this);
    // Its standard input closes: the helper ends on its own, its storage written.
    process->closeWriteChannel();
    // The helper gets up to 2000 ms to end on its own, then it is killed and given another 2000
    // ms.
    if (!process->waitForFinished(kEndMs))
        process->kill();
    process->waitForFinished(kEndMs);
    delete process;
}

void WebViewHost::send(const QJsonObject &command)
{
    // With no helper, as after _fail, the command is dropped; its sessions have already been
    // failed.
    if (!m_process)
        return;
    const QByteArray line = WebViewProtocol::encode(command);
    // Lines sent before the hello wait in order, and _handle flushes them.
    if (m_ready)
        m_process->write(line);
    else
        m_queued << line;
}

void WebViewHost::_read()
{
    // _handle can call _fail partway through a chunk, which clears m_process; the later lines of
    // that chunk are then ignored.
    QPointer<QProcess> process = m_process;
    const bool fits = m_lines.feed(m_process->readAllStandardOutput(), [this, &process](const QByteArray &line) {
        if (!process || process != m_process)
            return;
        if (auto event = WebViewProtocol::decode(line))
            _handle(*event);
    });
    // feed returns false when a line outgrows its buffer, and only the helper that is still
    // current is failed.
    if (!fits && process == m_process) {
        MyLog::error(QStringLiteral("ruvo webview helper sent a line too long"));
        _fail();
    }
}

void WebViewHost::_handle(const QJsonObject &event)
{
    if (!m_ready) {
        // The first event must be a hello with kVersion; anything else ends this helper.
        if (event.value(u"event").toString() != u"hello" || event.value(u"version").toInt() != WebViewProtocol::kVersion) {
            MyLog::error(QStringLiteral("ruvo webview helper speaks another version"));
            _fail();
            return;
        }
        m_ready = true;
        // A missing offTheRecord reads as true.
        m_environment = Environment{event.value(u"pid").toInteger(), event.value(u"storageName").toString(),
                                    event.value(u"offTheRecord").toBool(true), event.value(u"storagePath").toString(),
                                    event.value(u"cachePath").toString()};
        for (const QByteArray &line : std::exchange(m_queued, {}))
            m_process->write(line);
        emit helperReady();
        return;
    }
    auto it = m_sessions.find(event.value(u"page").toInt());
    // Events for a page number that has no live session are dropped.
    if (it != m_sessions.end() && it->second)
        it->second->handle(event);
}

void WebViewHost::_fail()
{
    // The next web page starts a new helper; the pages open now show the failure.
    if (m_process) {
        QProcess *process = std::exchange(m_process, nullptr);
        process->disconnect(this);
        process->kill();
        // deleteLater rather than delete, because _fail can run inside a slot called by this same
        // process.
        process->deleteLater();
    }
    m_ready = false;
    m_queued.clear();
    m_environment.reset();
    // The map is swapped out before the sessions are failed, so a session destroyed in a failed
    // slot erases from the empty map rather than the one being walked.
    auto sessions = std::exchange(m_sessions, {});
    for (auto &[id, session] : sessions) {
        if (session)
            session->fail();
    }
}
