#pragma once

// The chat page in a shown main window, over the chat, assistant-selection and side-panel
// controllers, and what a user does on it.

#include "chat_world.h"
#include "support/widget_steps.h"

#include "assistant/select_ai_assistant_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/drawer_assistant_menu.h"
#include "chat/view/drawer_conversation_item.h"
#include "chat/view/new_home_chat_drawer.h"
#include "chat/view/new_pc_chat_view.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/ink_well.h"

#include <memory>
#include <vector>

namespace chat_page {

// The controllers the page works with besides the chat's own; gives the side panels'.
inline NewHomeChatDrawerController *putControllers()
{
    Registry::put(new SelectAiAssistantController);
    return Registry::put(new NewHomeChatDrawerController);
}

// The chat page in `window`, a shown main window made here with `routes` besides its own.
inline NewPcChatView *show(std::unique_ptr<ShellWindow> &window, std::vector<PageRouter::Route> routes = {})
{
    routes.insert(routes.begin(), widget_steps::emptyRoute("/home"));
    window = widget_steps::openWindow(std::move(routes), QStringLiteral("/home"));
    QWidget *host = window->router()->currentPage();
    auto *page = new NewPcChatView(host);
    page->setGeometry(NewPcChatView::kLeftMenuWidth, 0, host->width() - NewPcChatView::kLeftMenuWidth,
                      host->height());
    page->show();
    return page;
}

// The chat page of `world`'s conversation with its default replies, in `window`; none when
// the conversation does not open.
inline NewPcChatView *openConversation(ChatWorld &world, std::unique_ptr<ShellWindow> &window)
{
    world.scriptDefaults();
    putControllers();
    if (!world.open())
        return nullptr;
    return show(window);
}

// The drawer's row of conversation `id`, if it shows one.
inline DrawerConversationItem *drawerItem(const NewPcChatView *page, qint64 id)
{
    for (DrawerConversationItem *i : page->drawer()->conversationItems()) {
        if (i->chatId() == id)
            return i;
    }
    return nullptr;
}

// Chooses the assistant of the drawer menu's entry `index` with two clicks.
inline void chooseAssistant(const ShellWindow *window, const NewPcChatView *page, int index)
{
    widget_steps::click(page->drawer()->assistantButton());
    const auto shownMenu = [window]() -> DrawerAssistantMenu * {
        for (DrawerAssistantMenu *menu : window->findChildren<DrawerAssistantMenu *>()) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    };
    QTRY_VERIFY(shownMenu());
    widget_steps::click(shownMenu()->entries().at(size_t(index)));
}

} // namespace chat_page
