#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// Reply of the feedback image upload; only `url` is used.
struct ChatFileUploadResult {
    std::optional<qint64> bytes{};
    std::optional<qint64> created_at{};
    std::optional<QString> filename{};
    std::optional<QString> id{};
    std::optional<QString> object{};
    std::optional<QString> url{};

    static std::optional<ChatFileUploadResult> fromJson(const Json &json);
    Json toJson() const;
};
