/*
 * Reads and writes the document upload reply. The id is read as an integer but written back as
 * text.
 */
#include "model/knowledge/file_result.h"

std::optional<FileResult> FileResult::fromJson(const Json &json)
{
    FileResult m;
    JsonReader r(json);
    r.opt("id", m.id).opt("file_url", m.file_url).opt("name", m.name).opt("progress", m.progress);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json FileResult::toJson() const
{
    using StrictJson::value;
    // An id of 42 is written as "42"; a missing id stays absent.
    const std::optional<QString> idText = id ? std::optional(QString::number(*id)) : std::nullopt;
    return Json{{"id", value(idText)}, {"file_url", value(file_url)}, {"name", value(name)}, {"progress", value(progress)}};
}
