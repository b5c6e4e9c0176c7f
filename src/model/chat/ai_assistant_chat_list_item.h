#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// One conversation. Shared by reference (lists, the drawer, the current conversation), so a
// rename made in place shows everywhere.
struct AiAssistantChatListItem {
    std::optional<qint64> id{};
    std::optional<QString> title{}; // null or empty shows as "新建对话"
    std::optional<qint64> owner{};
    std::optional<QString> created_at{};

    static std::optional<AiAssistantChatListItem> fromJson(const Json &json);
    Json toJson() const;
};
