/*
 * Maps the upload reply to and from JSON key by key; fromJson gives no record as soon as the
 * reader reports a failure, and toJson writes all six keys, filled or not.
 */
#include "model/account/chat_file_upload_result.h"

std::optional<ChatFileUploadResult> ChatFileUploadResult::fromJson(const Json &json)
{
    ChatFileUploadResult m;
    JsonReader r(json);
    r.opt("bytes", m.bytes)
        .opt("created_at", m.created_at)
        .opt("filename", m.filename)
        .opt("id", m.id)
        .opt("object", m.object)
        .opt("url", m.url);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ChatFileUploadResult::toJson() const
{
    using StrictJson::value;
    return Json{{"bytes", value(bytes)},
                {"created_at", value(created_at)},
                {"filename", value(filename)},
                {"id", value(id)},
                {"object", value(object)},
                {"url", value(url)}};
}
