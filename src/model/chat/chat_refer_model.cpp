/*
 * Reads and writes the references of a reply. A reference is a document with its url, its file
 * name and content groups, and each group is a list of passage texts with an optional page.
 */
#include "model/chat/chat_refer_model.h"

std::optional<ChatReferContentModel> ChatReferContentModel::fromJson(const Json &json)
{
    ChatReferContentModel m;
    JsonReader r(json);
    // Each passage is read with readText, and any failed read makes fromJson return nullopt.
    r.optList("text", m.text, StrictJson::readText).opt("page", m.page);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ChatReferContentModel::toJson() const
{
    return Json{{"text", StrictJson::value(text)}, {"page", StrictJson::value(page)}};
}

std::optional<ChatReferModel> ChatReferModel::fromJson(const Json &json)
{
    ChatReferModel m;
    JsonReader r(json);
    r.opt("url", m.url).opt("file_name", m.file_name).optList("content", m.content, ChatReferContentModel::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ChatReferModel::toJson() const
{
    using StrictJson::value;
    return Json{{"url", value(url)}, {"file_name", value(file_name)}, {"content", value(content)}};
}
