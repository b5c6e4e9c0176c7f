/*
 * Reads and writes one previewed segment: its length, content and file name. A missing or
 * unreadable key makes fromJson return nullopt.
 */
#include "model/knowledge/file_part_preview_data.h"

std::optional<FilePartPreviewData> FilePartPreviewData::fromJson(const Json &json)
{
    FilePartPreviewData m;
    JsonReader r(json);
    r.req("length", m.length).req("content", m.content).req("file_name", m.file_name);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json FilePartPreviewData::toJson() const
{
    using StrictJson::value;
    return Json{{"length", value(length)}, {"content", value(content)}, {"file_name", value(file_name)}};
}
