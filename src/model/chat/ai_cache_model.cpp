/*
 * Keeps two in-memory lookups keyed by id. Per conversation it holds the shared message list with
 * its page and has-more flag; per assistant it holds the shared conversation list page. Getters
 * hand back the stored pointers themselves, so callers and the cache work on the same objects.
 * Setting an id replaces its earlier entry, and removing an id that is absent does nothing.
 */
#include "model/chat/ai_cache_model.h"

ChatMsgListPtr AiCacheModel::getChatMsgModelList(qint64 chatId) const
{
    const auto it = chatMsgCache.constFind(chatId);
    return it == chatMsgCache.cend() ? nullptr : it->cachedList;
}

qint64 AiCacheModel::getChatMsgModelListPage(qint64 chatId) const
{
    const auto it = chatMsgCache.constFind(chatId);
    return it == chatMsgCache.cend() ? -1 : it->cachedPage;
}

bool AiCacheModel::getChatMsgModelListLoadmore(qint64 chatId) const
{
    const auto it = chatMsgCache.constFind(chatId);
    // A conversation with no entry reports true, so it looks as if more can still be loaded.
    return it == chatMsgCache.cend() || it->cachedHasMore;
}

void AiCacheModel::setChatMsgModelList(qint64 chatId, ChatMsgListPtr list, qint64 page, bool hasMore)
{
    chatMsgCache.insert(chatId, AiChatMsgCacheModel{std::move(list), page, hasMore});
}

void AiCacheModel::removeChatMsgModelList(qint64 chatId) { chatMsgCache.remove(chatId); }

std::shared_ptr<AiAssistantChatListModel> AiCacheModel::getAiAssistantChatListModel(qint64 assistantId) const
{
    return chatListCache.value(assistantId);
}

void AiCacheModel::setAiAssistantChatListModel(qint64 assistantId, std::shared_ptr<AiAssistantChatListModel> model)
{
    chatListCache.insert(assistantId, std::move(model));
}

void AiCacheModel::removeAiAssistantChatListModel(qint64 assistantId) { chatListCache.remove(assistantId); }

void AiCacheModel::clearAll()
{
    chatMsgCache.clear();
    chatListCache.clear();
}
