/*
 * Reads and writes one event of the streamed answer. Every key is read as optional, and the
 * references are parsed with the reference reader. Any failed read makes fromJson return nullopt.
 */
#include "model/chat/stream_chat_model.h"

std::optional<StreamChatModel> StreamChatModel::fromJson(const Json &json)
{
    StreamChatModel m;
    JsonReader r(json);
    r.opt("type", m.type)
        .opt("token", m.token)
        .opt("error_msg", m.error_msg)
        .opt("chat_id", m.chat_id)
        .opt("user_msg_id", m.user_msg_id)
        .opt("ai_msg_id", m.ai_msg_id)
        .opt("content", m.content)
        .optList("reference", m.reference, ChatReferModel::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json StreamChatModel::toJson() const
{
    using StrictJson::value;
    // Unlike the stored message, "reference" is always written here, possibly as an empty list.
    return Json{{"type", value(type)},
                {"token", value(token)},
                {"error_msg", value(error_msg)},
                {"chat_id", value(chat_id)},
                {"user_msg_id", value(user_msg_id)},
                {"ai_msg_id", value(ai_msg_id)},
                {"content", value(content)},
                {"reference", value(reference)}};
}
