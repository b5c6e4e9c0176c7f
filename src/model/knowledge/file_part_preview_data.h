#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// One previewed segment; every key is required.
struct FilePartPreviewData {
    qint64 length = 0;
    QString content{};
    QString file_name{};

    static std::optional<FilePartPreviewData> fromJson(const Json &json);
    Json toJson() const;
};
