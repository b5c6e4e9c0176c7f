/*
 * Reads and writes one conversation record, with its id, title, owner and creation time, all
 * optional. Any failed read makes fromJson return nullopt rather than a partly filled record.
 */
#include "model/chat/ai_assistant_chat_list_item.h"

std::optional<AiAssistantChatListItem> AiAssistantChatListItem::fromJson(const Json &json)
{
    AiAssistantChatListItem m;
    JsonReader r(json);
    r.opt("id", m.id).opt("title", m.title).opt("owner", m.owner).opt("created_at", m.created_at);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json AiAssistantChatListItem::toJson() const
{
    using StrictJson::value;
    return Json{{"id", value(id)}, {"title", value(title)}, {"owner", value(owner)}, {"created_at", value(created_at)}};
}
