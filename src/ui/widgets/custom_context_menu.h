#pragma once

#include <QMenu>
#include <QWidgetAction>

#include <functional>

// One entry of a right-click menu drawn as its own content; a tap runs its action and
// closes the menu.
class CustomContextMenuItem : public QWidgetAction
{
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget *()>;
    CustomContextMenuItem(ContentFactory content, std::function<void()> onSelected, QObject *parent = nullptr);

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    ContentFactory m_content;
};

// The dark rounded menu that holds CustomContextMenuItem entries.
class CustomContextMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CustomContextMenu(QWidget *parent = nullptr);
};

// Draws the plain entries of a menu over text (copy, select all) light on the dark menu
// ground. The menu's own style sheet decides its look: the style sheets of the widgets it
// opens from reach it too (a list's transparent ground would leave it see-through).
void styleTextMenu(QMenu *menu);

// From now on every menu Qt makes without a look of its own (the right-click menus of text
// fields and selectable labels) takes the look of styleTextMenu.
void styleToolkitMenus();
