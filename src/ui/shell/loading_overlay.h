#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The full-window loading layer: a dark box with a spinner and an optional text.
// With dismissOnTap it takes every pointer event (and the keyboard) and a press hides it;
// without, pointer events pass through to the page.
class LoadingOverlay : public QWidget
{
    Q_OBJECT
public:
    LoadingOverlay(const QString &content, bool dismissOnTap, QWidget *parent);

    QString content() const { return m_content; }
    bool dismissOnTap() const { return m_dismissOnTap; }
    // The rectangle of the centre box.
    QRect boxRect() const;

    void fadeIn();
    // Fades out and deletes itself; input already passes through while it fades.
    void fadeOutAndDelete();

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString m_content;
    bool m_dismissOnTap;
    qreal m_opacity = 0;
    qreal m_angle = 0;
    QVariantAnimation *m_fade = nullptr;
    QVariantAnimation *m_spin = nullptr;
};

// Shows at most one overlay, directly under the toast layer of the window.
class LoadingHost : public QObject
{
    Q_OBJECT
public:
    // `below`: the layer the overlay must stay under (the toasts).
    LoadingHost(QWidget *window, QWidget *below);

    void showLoading(const QString &content, bool dismissOnTap);
    void dismissLoading();
    // The overlay on screen, or nullptr.
    LoadingOverlay *current() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QWidget *m_below;
    QPointer<LoadingOverlay> m_current;
    QPointer<LoadingOverlay> m_leaving;
    QPointer<QWidget> m_focusBefore;
};
