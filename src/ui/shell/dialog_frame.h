#pragma once

#include "ui/shell/focus_scope.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

struct DialogOptions {
    // A press on the dimmed area around the content closes the dialog (as does Esc).
    bool barrierDismissible = true;
    QColor barrierColor = QColor(0, 0, 0, 138);
    // Runs once when the dialog closes, however it closes.
    std::function<void()> onClosed;
};

// One in-window dialog: a dimmed full-window barrier with the content centred on it.
// It belongs to the page that was on top when it opened. A screen reader meets it as a
// dialog; Tab stays inside it.
class DialogFrame : public QWidget
{
    Q_OBJECT
public:
    DialogFrame(QWidget *content, DialogOptions options, QWidget *parent);

    QWidget *content() const { return m_content; }
    const DialogOptions &options() const { return m_options; }
    // What had the keys when the dialog opened; they go back there when it closes.
    QWidget *focusBefore() const { return m_focus.before(); }

signals:
    // The user asked to dismiss (barrier press or Esc).
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeContent();

    QWidget *m_content;
    DialogOptions m_options;
    FocusScope m_focus;
    // Content that was not sized by its maker takes its size hint.
    bool m_fitHint;
};

// Shows `content` as a dialog above the page on top; returns at once.
void showAppDialog(QWidget *content, DialogOptions options = {});
// Closes the dialog holding `widget` (the content itself or any widget inside it).
void closeAppDialog(QWidget *widget);
