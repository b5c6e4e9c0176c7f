/*
 * The desktop home window: a fixed 84 px rail of four menu buttons and an overflow button, beside
 * a stacked panel area. Taps write HomeController::menuIndex through onClickLeftMenu. The listener
 * on menuIndex calls _showPanel, which marks the matching button and swaps the panel. The chat
 * panel is built once and kept; the other panels are created on each visit and deleted when left.
 */
#include "home/view/new_pc_home_page.h"

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/new_pc_square_view.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/new_pc_chat_view.h"
#include "config/api_config.h"
#include "config/kavri_utils.h"
#include "home/home_controller.h"
#include "home/view/home_overflow_menu.h"
#include "home/view/left_menu_button.h"
#include "home/view/my_panel.h"
#include "paint/view/new_paint_recommend_list_view.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ink_well_icon.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int kRailWidth = 84;
constexpr int kMenuGap = 25;
constexpr int kOverflowIconSize = 24;
constexpr int kOverflowBottom = 30;


struct MenuEntry {
    const char16_t *label;
    char16_t icon;
    int index;
};
// Array order is rail order and also the index into m_menuButtons, which holds exactly four. The
// index field is the menuIndex value, so "绘画" is button 2 but value 6.
constexpr MenuEntry kMenuEntries[] = {{u"探索", MaterialIcons::apps, HomeController::kSquare},
                                      {u"对话", MaterialIcons::chatBubble, HomeController::kChat},
                                      {u"绘画", MaterialIcons::edit, HomeController::kPaint},
                                      {u"我的", MaterialIcons::person, HomeController::kMine}};
} // namespace

// Both finds may return null; the QPointer members are checked before each use.
NewPcHomePage::NewPcHomePage(QWidget *parent) : PageLifeCyclePage(parent)
{
    Registry::put(new SelectAiAssistantController);
    Registry::put(new NewHomeChatDrawerController);
    m_chatController = Registry::find<HomeChatController>();
    m_controller = Registry::find<HomeController>();
}

// openOverflowMenu reads these by position, 0 to 4, so their order and count must stay in step
// with the actions there.
QStringList NewPcHomePage::overflowEntries()
{
    return {QStringLiteral("帮助与反馈"), QStringLiteral("用户协议"), QStringLiteral("隐私政策"),
            QStringLiteral("关于"), QStringLiteral("退出登录")};
}

QWidget *NewPcHomePage::buildRealContent()
{
    auto *content = new QWidget;
    ExTheme::fill(content, ExTheme::pcHomeDefaultBgColor());
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_buildRail());

    auto *panelArea = new QWidget(content);
    m_panels = new QStackedLayout(panelArea);
    // Built with the window and kept while hidden, so the chat keeps its state.
    m_chatPanel = new NewPcChatView(panelArea);
    m_panels->addWidget(m_chatPanel);
    // The gallery's categories load with the window, ready when "绘画" is first opened.
    NewPaintRecommendListView::registerController();
    row->addWidget(panelArea, 1);

    if (m_controller) {
        m_controller->menuIndex.listen(content, [this] { _showPanel(m_controller->menuIndex()); });
        _showPanel(m_controller->menuIndex());
    }
    return content;
}

QWidget *NewPcHomePage::_buildRail()
{
    auto *rail = new QWidget;
    rail->setFixedWidth(kRailWidth);
    ExTheme::fill(rail, ExTheme::pcHomeLeftMenuColor());
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Gaps go between buttons only, none above the first.
    for (size_t i = 0; i < std::size(kMenuEntries); ++i) {
        const MenuEntry &entry = kMenuEntries[i];
        if (i > 0)
            column->addSpacing(kMenuGap);
        auto *button = new LeftMenuButton(entry.icon, false, QString::fromUtf16(entry.label),
                                          [this, index = entry.index] { _onTapMenu(index); }, rail);
        column->addWidget(button);
        m_menuButtons[i] = button;
    }
    column->addStretch(1);
    m_overflowButton = new InkWellIcon(MaterialIcons::menu, [this] { openOverflowMenu(); }, kOverflowIconSize, true, 0,
                                       QColor(0xFF292929), QColor(0xFFF4F4F4), rail);
    m_overflowButton->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_overflowButton, 0, Qt::AlignHCenter);
    column->addSpacing(kOverflowBottom);
    return rail;
}

void NewPcHomePage::openOverflowMenu()
{
    // Only one menu at a time: the QPointer turns null once the open menu is destroyed, and only
    // then can a new one open.
    if (m_overflowMenu)
        return;
    const QStringList names = overflowEntries();
    // Captured as a QPointer, so the sign-out entry does nothing if the controller is gone by the
    // time it is chosen.
    QPointer<HomeController> controller = m_controller;
    m_overflowMenu = HomeOverflowMenu::open(
        m_overflowButton,
        {{names[0], [] { nav().toNamed(QStringLiteral("/feed_back")); }},
         {names[1], [] { KavriUtils::goToWebPage(AppH5UrlConfig::getUserProtocolUrl()); }},
         {names[2], [] { KavriUtils::goToWebPage(AppH5UrlConfig::getPrivateUrl()); }},
         {names[3], [] { nav().toNamed(QStringLiteral("/about_page")); }},
         {names[4], [controller] {
              if (controller)
                  controller->logout();
          }}});
}

void NewPcHomePage::_onTapMenu(int index)
{
    // With no current assistant the chat loads the user's assistants, which picks one.
    if (index == HomeController::kChat && m_chatController)
        m_chatController->onResume();
    // The selection changes only through menuIndex, whose listener shows the panel.
    if (m_controller)
        m_controller->onClickLeftMenu(index);
}

QWidget *NewPcHomePage::currentPanel() const { return m_panels ? m_panels->currentWidget() : nullptr; }

// Chat and any unknown index build nothing; _showPanel treats null as "show the chat".
QWidget *NewPcHomePage::_buildPanelFor(int index)
{
    switch (index) {
    case HomeController::kSquare: return new NewPcSquareView;
    case HomeController::kPaint: return new NewPaintRecommendListView;
    case HomeController::kMine: return new MyPanel;
    default: return nullptr;
    }
}

// Example: index 6 selects the "绘画" button, schedules the previous transient panel for deletion,
// and stacks a freshly built paint list. An index with no entry selects no button and falls back
// to the chat.
void NewPcHomePage::_showPanel(int index)
{
    for (size_t i = 0; i < std::size(kMenuEntries); ++i)
        m_menuButtons[i]->setSelected(kMenuEntries[i].index == index);
    // The other panels start fresh each time they are shown.
    if (m_transientPanel)
        m_transientPanel->deleteLater();
    if (index == HomeController::kChat) {
        m_panels->setCurrentWidget(m_chatPanel);
        return;
    }
    QWidget *panel = _buildPanelFor(index);
    if (!panel) {
        m_panels->setCurrentWidget(m_chatPanel);
        return;
    }
    // Tracking the new panel here lets the next switch delete it; QPointer forgets it once that
    // deletion happens.
    m_transientPanel = panel;
    m_panels->addWidget(panel);
    m_panels->setCurrentWidget(panel);
}
