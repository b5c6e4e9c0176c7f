#pragma once

#include "base/strict_json.h"
#include "model/chat/chat_api_upload_file_model.h"
#include "model/chat/chat_refer_model.h"

#include <QString>

#include <optional>
#include <vector>

// One stored message of a conversation page.
struct ConversationListModel {
    std::optional<qint64> id{};
    std::optional<qint64> sender{}; // 1 = the user; anything else = the assistant
    std::optional<QString> content{};
    std::optional<qint64> message_type{};
    std::optional<bool> is_visible{};
    std::optional<bool> is_violation{};
    std::optional<bool> is_stopped{};
    std::optional<QString> created_at{};
    std::optional<QString> updated_at{};
    std::optional<std::vector<ChatReferModel>> reference{};
    std::optional<std::vector<ChatApiUploadFileModel>> upload_file_list{};

    static std::optional<ConversationListModel> fromJson(const Json &json);
    // For log lines; the two lists only when present.
    Json toJson() const;
};
