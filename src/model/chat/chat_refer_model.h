#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>
#include <vector>

// One cited passage group of a reference: the passages and their page.
struct ChatReferContentModel {
    std::vector<QString> text{};
    std::optional<qint64> page{};

    static std::optional<ChatReferContentModel> fromJson(const Json &json);
    Json toJson() const;
};

// One reference document of a reply.
struct ChatReferModel {
    std::optional<QString> url{};
    std::optional<QString> file_name{};
    std::vector<ChatReferContentModel> content{};

    static std::optional<ChatReferModel> fromJson(const Json &json);
    Json toJson() const;
};
