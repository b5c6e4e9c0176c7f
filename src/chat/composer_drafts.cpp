/*
 * Keeps at most kMaxDrafts drafts in a vector ordered by when each was kept. keep first removes
 * the chat's old entry, so keeping again moves it to the back, and the front is the one evicted
 * when full.
 */
#include "chat/composer_drafts.h"

#include <algorithm>

void ComposerDrafts::keep(qint64 chatId, ComposerDraft draft)
{
    forget(chatId);
    if (draft.text.isEmpty())
        return;
    if (m_drafts.size() >= kMaxDrafts)
        m_drafts.erase(m_drafts.begin());
    m_drafts.emplace_back(chatId, std::move(draft));
}

std::optional<ComposerDraft> ComposerDrafts::take(qint64 chatId)
{
    const auto it = std::find_if(m_drafts.begin(), m_drafts.end(), [chatId](const auto &d) { return d.first == chatId; });
    if (it == m_drafts.end())
        return std::nullopt;
    ComposerDraft draft = std::move(it->second);
    m_drafts.erase(it);
    return draft;
}

void ComposerDrafts::forget(qint64 chatId)
{
    std::erase_if(m_drafts, [chatId](const auto &d) { return d.first == chatId; });
}
