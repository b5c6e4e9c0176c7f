/*
 * Reads and writes the segment preview reply, parsing each entry of "segments" with the segment
 * reader.
 */
#include "model/knowledge/file_preview_result.h"

std::optional<FilePartResult> FilePartResult::fromJson(const Json &json)
{
    FilePartResult m;
    JsonReader r(json);
    r.optList("segments", m.segments, FilePartPreviewData::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json FilePartResult::toJson() const { return Json{{"segments", StrictJson::value(segments)}}; }
