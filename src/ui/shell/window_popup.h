#pragma once

#include <QWidget>

// An in-window popup: a transparent layer over the whole window holding one panel. A
// press outside the panel, Esc, or a resize of the window closes it; closing deletes it.
class WindowPopup : public QWidget
{
    Q_OBJECT
public:
    // Shows `panel` at `topLeft` (window coordinates), kept inside the window.
    static WindowPopup *open(QWidget *anchor, QWidget *panel, QPoint topLeft);
    // The popup `widget` sits in, if any.
    static WindowPopup *of(const QWidget *widget);

    QWidget *panel() const { return m_panel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPopup(QWidget *window, QWidget *panel, QPoint topLeft);

    QWidget *m_panel;
};
