/*
 * Parses one page of an assistant's conversations. The page holds its paging numbers and a list of
 * date groups, and each group holds the conversations of that date, read one by one with the
 * conversation reader. Any failed read in a page or group makes fromJson return nullopt for that
 * object.
 */
#include "model/chat/ai_assistant_chat_list_model.h"

std::optional<NewAiChatListDateModel> NewAiChatListDateModel::fromJson(const Json &json)
{
    NewAiChatListDateModel m;
    JsonReader r(json);
    // Each parsed conversation is stored as its own shared record, so the list can hand the same
    // objects to other holders.
    r.req("date", m.date).optList("list", m.list, AiAssistantChatListItem::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json NewAiChatListDateModel::toJson() const
{
    return Json{{"date", StrictJson::value(date)}, {"list", StrictJson::value(list)}};
}

std::optional<AiAssistantChatListModel> AiAssistantChatListModel::fromJson(const Json &json)
{
    AiAssistantChatListModel m;
    JsonReader r(json);
    r.req("current", m.current)
        .req("pages", m.pages)
        .req("total", m.total)
        .req("size", m.size)
        .optList("records", m.records, NewAiChatListDateModel::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json AiAssistantChatListModel::toJson() const
{
    using StrictJson::value;
    return Json{{"current", value(current)},
                {"pages", value(pages)},
                {"total", value(total)},
                {"size", value(size)},
                {"records", value(records)}};
}
