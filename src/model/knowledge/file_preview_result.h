/*
 * Declares the segment preview reply: its list of previewed segments with a JSON reader and
 * writer.
 */
#pragma once

#include "base/strict_json.h"
#include "model/knowledge/file_part_preview_data.h"

#include <optional>
#include <vector>

// Reply of the segment preview.
struct FilePartResult {
    std::vector<FilePartPreviewData> segments{};

    static std::optional<FilePartResult> fromJson(const Json &json);
    Json toJson() const;
};
