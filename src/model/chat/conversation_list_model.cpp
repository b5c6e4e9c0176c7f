/*
 * Reads one stored message of a conversation page and writes it back for logging. Every key is
 * read as optional. The reference and upload-file lists reuse the readers of the reply references
 * and attachments, and any failed read makes fromJson return nullopt.
 */
#include "model/chat/conversation_list_model.h"

std::optional<ConversationListModel> ConversationListModel::fromJson(const Json &json)
{
    ConversationListModel m;
    JsonReader r(json);
    r.opt("id", m.id)
        .opt("sender", m.sender)
        .opt("content", m.content)
        .opt("message_type", m.message_type)
        .opt("is_visible", m.is_visible)
        .opt("is_violation", m.is_violation)
        .opt("is_stopped", m.is_stopped)
        .opt("created_at", m.created_at)
        .opt("updated_at", m.updated_at)
        .optList("reference", m.reference, ChatReferModel::fromJson)
        .optList("upload_file_list", m.upload_file_list, ChatApiUploadFileModel::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ConversationListModel::toJson() const
{
    using StrictJson::value;
    // The nine scalar keys are always present in the output. The two lists below are added only
    // when they were present, so an absent list and an empty one stay distinct in the log.
    Json j{{"id", value(id)},
           {"sender", value(sender)},
           {"content", value(content)},
           {"message_type", value(message_type)},
           {"is_visible", value(is_visible)},
           {"is_violation", value(is_violation)},
           {"is_stopped", value(is_stopped)},
           {"created_at", value(created_at)},
           {"updated_at", value(updated_at)}};
    if (reference)
        j["reference"] = value(*reference);
    if (upload_file_list)
        j["upload_file_list"] = value(*upload_file_list);
    return j;
}
