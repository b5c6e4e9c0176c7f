#pragma once

#include "home/view/home_overflow_menu.h"
#include "ui/shell/page_lifecycle.h"

#include <QPointer>

#include <array>

class HomeChatController;
class HomeController;
class InkWellIcon;
class LeftMenuButton;
class QStackedLayout;

// The main window, route "/home": the left rail with its overflow menu and the content
// panel of the selected entry.
class NewPcHomePage : public PageLifeCyclePage
{
    Q_OBJECT
public:
    explicit NewPcHomePage(QWidget *parent = nullptr);

    static QStringList overflowEntries();

    const std::array<LeftMenuButton *, 4> &menuButtons() const { return m_menuButtons; }
    InkWellIcon *overflowButton() const { return m_overflowButton; }
    HomeOverflowMenu *overflowMenu() const { return m_overflowMenu; }
    // The panel shown now.
    QWidget *currentPanel() const;
    QWidget *chatPanel() const { return m_chatPanel; }
    void openOverflowMenu();

protected:
    QWidget *buildRealContent() override;

private:
    QWidget *_buildRail();
    QWidget *_buildPanelFor(int index);
    void _showPanel(int index);
    void _onTapMenu(int index);

    QPointer<HomeController> m_controller;
    QPointer<HomeChatController> m_chatController;
    std::array<LeftMenuButton *, 4> m_menuButtons{};
    InkWellIcon *m_overflowButton = nullptr;
    QPointer<HomeOverflowMenu> m_overflowMenu;
    QStackedLayout *m_panels = nullptr;
    QWidget *m_chatPanel = nullptr;
    // The panel of "探索", "绘画" or "我的": built only while shown.
    QPointer<QWidget> m_transientPanel;
};
