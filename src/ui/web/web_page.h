#pragma once

#include <QVariantMap>
#include <QWidget>

class InkWellIcon;
class QLabel;
class WebViewSession;

// A title bar with a back arrow above the web view, loading an address or HTML text. The
// view runs in the web-view helper; its window goes into this widget's body once the body
// has been drawn where it stays (not while the page slides in).
class CustomWebWidget : public QWidget
{
    Q_OBJECT
public:
    CustomWebWidget(const QString &url, const QString &title, bool isHtml, QWidget *parent = nullptr);
    ~CustomWebWidget() override;

    // The view in the helper, asked for at once (failed when the helper could not start or ended).
    WebViewSession *webView() const { return m_session; }
    // Where the view goes: drawn in the page's own white until the view is there.
    QWidget *viewArea() const { return m_surface; }
    // Over the view while its page loads, the helper's start included.
    QWidget *loadingIndicator() const { return m_loading; }
    // "页面加载失败" when the helper cannot start or ends.
    QLabel *errorLabel() const { return m_error; }
    InkWellIcon *backButton() const { return m_back; }
    // Back through the view's own history first, then out of the page.
    void goBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _attach();
    void _showLoading(bool on);
    void _failed();
    void _center(QWidget *child);

    QString url;
    QString title;
    bool isHtml;
    InkWellIcon *m_back;
    QWidget *m_surface;
    QWidget *m_loading;
    QLabel *m_error;
    WebViewSession *m_session = nullptr;
    bool m_attachPosted = false;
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
