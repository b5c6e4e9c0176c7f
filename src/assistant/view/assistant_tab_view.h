#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class QTabBar;

// A scrolling tab bar over its pages, in the look of the square and the "我的" panel: the
// selected label white and bold, the others grey, 17 px, a thin blue line under the
// selected one.
class AssistantTabView : public QWidget
{
    Q_OBJECT
public:
    explicit AssistantTabView(QWidget *parent = nullptr);

    // Replaces tabs and pages (the view takes the pages); the selection stays on its
    // index unless `resetSelection` or it no longer exists.
    void setPages(const QStringList &labels, const QList<QWidget *> &pages, bool resetSelection);

    QTabBar *tabBar() const { return m_tabs; }
    QStackedWidget *stack() const { return m_stack; }
    int currentIndex() const;
    QWidget *currentPage() const;

private:
    QTabBar *m_tabs;
    QStackedWidget *m_stack;
};
