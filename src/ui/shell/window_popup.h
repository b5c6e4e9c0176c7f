#pragma once

#include "base/rx.h"
#include "ui/shell/focus_scope.h"

#include <QPointer>
#include <QWidget>

// An in-window popup: a transparent layer over the whole window holding one panel. A
// press outside the panel, Esc, a resize of the window, or its anchor going (hidden or
// deleted) closes it; closing deletes it. The panel's entries may call back into the
// anchor's owner: once the anchor is gone nothing of the popup can be clicked. It holds the
// keys while open (Tab goes round its panel, the arrows too, opened from the keys the focus
// is on its first entry) and gives the focus back when it closes.
class WindowPopup : public QWidget
{
    Q_OBJECT
public:
    // Shows `panel` at `topLeft` (window coordinates), kept inside the window.
    static WindowPopup *open(QWidget *anchor, QWidget *panel, QPoint topLeft);
    // The popup `widget` sits in, if any.
    static WindowPopup *of(const QWidget *widget);

    QWidget *panel() const { return m_panel; }
    // Sets `open` now and clears it when this popup goes, for as long as the flag lives
    // (the widget that opened the popup may be gone by then).
    void track(Rx<bool> &open);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPopup(QWidget *anchor, QWidget *panel, QPoint topLeft);

    QWidget *m_panel;
    QPointer<QWidget> m_anchor;
    FocusScope m_focus;
};
