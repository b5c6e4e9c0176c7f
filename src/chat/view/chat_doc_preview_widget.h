#pragma once

#include <QPointer>
#include <QWidget>

class InkWellIcon;
class NewHomeChatDrawerController;
class QLabel;
class PanelSlide;

// The reference panel at the right half of the chat page: the cited document in the viewer
// that fits its address, opened at the cited page or with the cited passages marked. It
// slides in and out with `showRightDrawer`.
class ChatDocPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Body { none, pdf, html, txt };

    explicit ChatDocPreviewWidget(QWidget *parent = nullptr);

    // The viewer for a server address; only http and https addresses are opened.
    static Body bodyFor(const QString &url);

    InkWellIcon *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }
    // The viewer shown now; null when there is none.
    QWidget *body() const { return m_body; }
    // Ends a running slide at once.
    void finishSlide();

signals:
    // The body was rebuilt for the current document (or emptied).
    void bodyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _scheduleRebuild();
    void _rebuildBody();
    void _place();
    void _elideTitle();
    int _targetX() const;
    QSize _panelSize() const;

    QPointer<NewHomeChatDrawerController> m_drawer;
    QLabel *m_icon;
    QLabel *m_title;
    InkWellIcon *m_close;
    QPointer<QWidget> m_body;
    PanelSlide *m_slide;
    bool m_rebuildQueued = false;
};
