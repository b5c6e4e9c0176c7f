/*
 * Forwards the role settings' requests to the home chat and drawer controllers found in the
 * registry, skipping any that is not registered.
 */
#include "chat/chat_role_settings_host.h"

#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"

void ChatRoleSettingsHost::refreshPreview(qint64 draftId)
{
    if (auto *chat = Registry::find<HomeChatController>())
        chat->createPreviewConversation(draftId, [](const auto &) {}, false);
}

void ChatRoleSettingsHost::showOpeningLine(const QString &text)
{
    auto *chat = Registry::find<HomeChatController>();
    if (!chat || chat->msgList()->empty())
        return;
    // The list keeps the newest message at the front, so back() is the oldest, the opening line.
    // It is changed in place, hence the explicit refresh.
    chat->msgList()->back()->text = text;
    chat->msgList.refresh();
}

void ChatRoleSettingsHost::closeSettings()
{
    if (auto *chat = Registry::find<HomeChatController>())
        chat->closePreviewConversation();
    if (auto *drawer = Registry::find<NewHomeChatDrawerController>())
        drawer->hideMoreSettingView();
}
