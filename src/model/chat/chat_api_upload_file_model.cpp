/*
 * Converts both upload-file records to and from JSON through one shared pair of templates, since
 * both carry id, file_url, file_name and file_type under the same keys.
 */
#include "model/chat/chat_api_upload_file_model.h"

namespace {
// The two records share their keys and differ only in the type of the id.
template <class M>
std::optional<M> readUploadFile(const Json &json)
{
    M m;
    JsonReader r(json);
    // The reader that runs is chosen by each field's type, so "id" is read as text for
    // ChatApiUploadFileModel and as an integer for NewChatUploadFileModel.
    r.opt("id", m.id).opt("file_url", m.file_url).opt("file_name", m.file_name).opt("file_type", m.file_type);
    if (!r.ok())
        return std::nullopt;
    return m;
}

template <class M>
Json writeUploadFile(const M &m)
{
    using StrictJson::value;
    // The same four keys are written for both records, each with the value type its struct
    // declares.
    return Json{{"id", value(m.id)},
                {"file_url", value(m.file_url)},
                {"file_name", value(m.file_name)},
                {"file_type", value(m.file_type)}};
}
} // namespace

std::optional<ChatApiUploadFileModel> ChatApiUploadFileModel::fromJson(const Json &json)
{
    return readUploadFile<ChatApiUploadFileModel>(json);
}

Json ChatApiUploadFileModel::toJson() const { return writeUploadFile(*this); }

std::optional<NewChatUploadFileModel> NewChatUploadFileModel::fromJson(const Json &json)
{
    return readUploadFile<NewChatUploadFileModel>(json);
}

Json NewChatUploadFileModel::toJson() const { return writeUploadFile(*this); }
