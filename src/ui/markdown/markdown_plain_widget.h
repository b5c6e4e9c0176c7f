#pragma once

#include <QWidget>

// A widget of a rendered reply: it draws itself, or nothing, and no style sheet has a rule
// for it. The app's style sheet would still polish each one, at several KB a widget, and a
// long reply holds thousands of them: they are left unpolished.
class MarkdownPlainWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent *event) override;
};
