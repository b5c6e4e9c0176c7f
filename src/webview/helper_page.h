#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>

#include <functional>

class QWebEngineView;
class QWindow;

// The page of a web view: it decides every navigation, denies every permission request and
// opens no windows.
class CustomWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CustomWebEnginePage(QObject *parent = nullptr);

    // The user pressed a mouse button or a key in the view.
    void noteUserInput() { m_sinceUserInput.start(); }
    // Shows `html` under the stricter rule for HTML answers (decideHtmlAnswerNavigation).
    void showHtmlAnswer(const QString &html);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QElapsedTimer m_sinceUserInput;
    bool m_htmlAnswer = false;
    bool m_answerPending = false;
};

// One web view of the program's pages: loads what "open" asks, goes into the program's window
// on "attach", and reports its loads and state as events.
class HelperPage : public QObject
{
    Q_OBJECT
public:
    using Send = std::function<void(QJsonObject)>;
    HelperPage(int id, const QJsonObject &open, Send send);
    ~HelperPage() override;

    void handle(const QJsonObject &command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _attach(const QJsonObject &command);
    void _resize(const QJsonObject &command);
    void _sendState();
    void _watch(QObject *child);
    void _click(const QJsonObject &command);
    void _send(const char *event, QJsonObject fields = {});

    const int m_id;
    Send m_send;
    QWebEngineView *m_view;
    CustomWebEnginePage *m_page;
    QPointer<QWindow> m_host; // the program's window the view sits in, where it embeds
    bool m_attached = false;
    bool m_drawnOnce = false;
};
