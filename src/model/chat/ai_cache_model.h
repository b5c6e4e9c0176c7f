#pragma once

#include "model/chat/ai_assistant_chat_list_model.h"
#include "model/chat/chat_msg_model.h"

#include <QHash>

#include <memory>

// One conversation's loaded messages and paging state.
struct AiChatMsgCacheModel {
    ChatMsgListPtr cachedList{}; // the controller's own list object, not a copy
    qint64 cachedPage = 0;
    bool cachedHasMore = true;
};

// What the chat has already loaded, in memory for the whole run: messages per conversation
// and the conversation list per assistant. Values are held by reference, so later changes
// the controller makes to the same objects show in the cache. UI thread only.
class AiCacheModel
{
public:
    QHash<qint64, AiChatMsgCacheModel> chatMsgCache{};                              // by conversation id
    QHash<qint64, std::shared_ptr<AiAssistantChatListModel>> chatListCache{}; // by assistantId

    // The entry's list, or null without an entry.
    ChatMsgListPtr getChatMsgModelList(qint64 chatId) const;
    // The entry's page, or -1 without an entry.
    qint64 getChatMsgModelListPage(qint64 chatId) const;
    // The entry's has-more, or true without an entry.
    bool getChatMsgModelListLoadmore(qint64 chatId) const;
    void setChatMsgModelList(qint64 chatId, ChatMsgListPtr list, qint64 page, bool hasMore);
    void removeChatMsgModelList(qint64 chatId);

    std::shared_ptr<AiAssistantChatListModel> getAiAssistantChatListModel(qint64 assistantId) const;
    void setAiAssistantChatListModel(qint64 assistantId, std::shared_ptr<AiAssistantChatListModel> model);
    void removeAiAssistantChatListModel(qint64 assistantId);

    void clearAll();
};
