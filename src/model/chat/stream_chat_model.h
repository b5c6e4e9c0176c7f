#pragma once

#include "base/strict_json.h"
#include "model/chat/chat_refer_model.h"

#include <QString>

#include <optional>
#include <vector>

// One reply event of the streamed answer (the data of one line).
struct StreamChatModel {
    std::optional<QString> type{}; // "error", "violation", "stop", or an ordinary text event
    std::optional<QString> token{};
    std::optional<QString> error_msg{};
    std::optional<qint64> chat_id{};
    std::optional<qint64> user_msg_id{};
    std::optional<qint64> ai_msg_id{};
    std::optional<QString> content{}; // the replacement text of a "violation" event
    std::vector<ChatReferModel> reference{};

    static std::optional<StreamChatModel> fromJson(const Json &json);
    Json toJson() const;
};

// The question of the streamed request in memory; sent as "message".
struct StreamQueryChatMsgModel {
    QString message{};
};
