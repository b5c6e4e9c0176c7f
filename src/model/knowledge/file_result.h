#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// Reply of the document upload. The creation wizard needs `id` for every document.
struct FileResult {
    std::optional<qint64> id{};
    std::optional<QString> file_url{};
    std::optional<QString> name{};
    std::optional<QString> progress{};

    static std::optional<FileResult> fromJson(const Json &json);
    // "id" as its decimal text.
    Json toJson() const;
};
