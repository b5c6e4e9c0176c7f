#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QSequentialAnimationGroup;

// One toast: a dark box with the kind's icon and at most two lines of text. It fades
// in, stays, fades out and deletes itself; it never takes the mouse.
class ToastView : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { warning, success, error };
    // 1 success, 2 error, anything else warning.
    static Kind kindOf(int type);

    ToastView(const QString &text, int type, QWidget *parent);

    Kind kind() const { return m_kind; }
    // The lines as drawn, the last one elided when the text is longer.
    const QStringList &lines() const { return m_lines; }
    qreal opacity() const { return m_opacity; }

    void start();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutText(const QString &text);

    Kind m_kind;
    QStringList m_lines;
    int m_textWidth = 0;
    int m_lineHeight = 0;
    qreal m_opacity = 0;
    QSequentialAnimationGroup *m_animation = nullptr;
};

// The top layer of the window: toasts centred, the newest on top, each on its own clock.
class ToastHost : public QWidget
{
    Q_OBJECT
public:
    explicit ToastHost(QWidget *parent);

    ToastView *showToast(const QString &text, int type);
    // The toasts on screen, oldest first.
    QList<ToastView *> toasts() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(ToastView *toast);
};
