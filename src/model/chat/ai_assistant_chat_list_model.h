#pragma once

#include "base/strict_json.h"
#include "model/chat/ai_assistant_chat_list_item.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One date group of an assistant's conversations.
struct NewAiChatListDateModel {
    QString date{}; // required
    std::vector<std::shared_ptr<AiAssistantChatListItem>> list{};

    static std::optional<NewAiChatListDateModel> fromJson(const Json &json);
    Json toJson() const;
};

// One page of an assistant's conversations; the drawer's list and the cached list are one
// shared object of this type.
struct AiAssistantChatListModel {
    qint64 current = 0; // required
    qint64 pages = 0;   // required
    qint64 total = 0;   // required
    qint64 size = 0;    // required
    std::vector<NewAiChatListDateModel> records{};

    static std::optional<AiAssistantChatListModel> fromJson(const Json &json);
    Json toJson() const;
};
