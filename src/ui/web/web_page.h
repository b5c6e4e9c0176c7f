#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWidget>

class InkWellIcon;
#include <QWebEngineView>

// The page of the in-app web view: it decides every navigation, denies every permission
// request and logs load events.
class CustomWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CustomWebEnginePage(QObject *parent = nullptr);

    // When the user last pressed a mouse button or a key in the view (monotonic ms).
    void noteUserInput();
    // Shows `html` under the stricter rule for HTML answers (decideHtmlAnswerNavigation).
    void showHtmlAnswer(const QString &html);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    qint64 m_lastUserInput = -1;
    bool m_htmlAnswer = false;
    bool m_answerPending = false;
};

// A title bar with a back arrow above the web view, loading an address or HTML text.
class CustomWebWidget : public QWidget
{
    Q_OBJECT
public:
    CustomWebWidget(const QString &url, const QString &title, bool isHtml, QWidget *parent = nullptr);
    ~CustomWebWidget() override;

    // None until the engine has started: the widget is drawn first, then the engine starts.
    QWebEngineView *webView() const { return m_view; }
    // Over the view while its page loads, the engine's start included.
    QWidget *loadingIndicator() const { return m_loading; }
    InkWellIcon *backButton() const { return m_back; }
    // Back through the view's own history first, then out of the page.
    void goBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _startEngine();
    void _watchInput();
    void _placeLoading();

    QString url;
    QString title;
    bool isHtml;
    InkWellIcon *m_back;
    QWidget *m_viewArea;
    QPointer<QWebEngineView> m_view;
    CustomWebEnginePage *m_page = nullptr;
    QWidget *m_loading;
    bool m_startPosted = false;
};

// The in-app web page, pushed with {"url", "title", "isHtml"}.
class WebPage : public QWidget
{
    Q_OBJECT
public:
    explicit WebPage(const QVariantMap &arguments, QWidget *parent = nullptr);
    CustomWebWidget *body() const { return m_body; }

private:
    CustomWebWidget *m_body;
};
