#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QVariant>
#include <QWindow>

#include "webview/web_view_protocol.h"

#include <functional>
#include <map>
#include <optional>

class QProcess;
class WebViewHost;

// One web view in the helper, as a page of the program sees it: what it shows, whether it can
// go back, its loads. Deleting it closes the view.
class WebViewSession : public QObject
{
    Q_OBJECT
public:
    ~WebViewSession() override;

    QUrl url() const { return m_url; }
    QString title() const { return m_title; }
    bool canGoBack() const { return m_canGoBack; }
    bool isFailed() const { return m_failed; }

    // Puts the view into `window` (a native window of this program) at its full size; where the
    // platform cannot embed another process's window (no `window`), it shows in one of its own.
    void attach(QWindow *window, QSize size);
    void resize(QSize size);
    void back();
    // For tests, which read and follow the page as its user sees it: a script's value as text,
    // and a left click at `point` of the view.
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done);
    void click(QPoint point);

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void stateChanged();
    // The helper could not start, or ended: nothing more comes.
    void failed();
    // Escape pressed in the view, which has the keys then.
    void escapePressed();

private:
    friend class WebViewHost;
    WebViewSession(WebViewHost *host, int id);
    void handle(const QJsonObject &event);
    void fail();
    QJsonObject command(const char *name, QJsonObject fields = {}) const;
    QJsonObject sizeFields(QSize size) const;

    QPointer<WebViewHost> m_host;
    const int m_id;
    QUrl m_url;
    QString m_title;
    bool m_canGoBack = false;
    bool m_failed = false;
    QPointer<QWindow> m_window;
    WId m_viewWindow = 0;
    int m_nextCall = 0;
    std::map<int, std::function<void(const QVariant &)>> m_calls;
};

// The program's end of the web-view helper (sorvel-webview beside the program): started by the
// first web page with the environment's folders, kept for the run, ended with the program.
// Every web page of the run shares its one environment, "windows_webview".
class WebViewHost : public QObject
{
    Q_OBJECT
public:
    struct Environment {
        qint64 pid = 0;
        QString storageName;
        bool offTheRecord = true;
        QString storagePath;
        QString cachePath;
    };

    static WebViewHost &instance();
    // Whether the helper's windows can sit in this program's (X11, Windows); elsewhere
    // (Wayland, offscreen) they are windows of their own.
    static bool embedsWindows();
    // Tests run the helper from the build tree.
    static void setProgram(const QString &path);
    static QString program();

    // A view loading `url` (the HTML text itself when `isHtml`), owned by the caller.
    WebViewSession *open(const QString &url, bool isHtml, const QString &title);
    // The running helper's environment, once it has said hello.
    std::optional<Environment> environment() const { return m_environment; }
    // Helpers started in this run.
    int starts() const { return m_starts; }

signals:
    void helperReady();

private:
    friend class WebViewSession;
    WebViewHost();
    ~WebViewHost() override;
    void _start();
    void _stop();
    void send(const QJsonObject &command);
    void _read();
    void _handle(const QJsonObject &event);
    void _fail();

    QProcess *m_process = nullptr;
    bool m_ready = false;
    int m_starts = 0;
    int m_nextId = 1;
    QList<QByteArray> m_queued;
    std::optional<Environment> m_environment;
    std::map<int, QPointer<WebViewSession>> m_sessions;
    WebViewProtocol::LineReader m_lines;
};
