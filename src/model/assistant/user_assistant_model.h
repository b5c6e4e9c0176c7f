#pragma once

#include "model/assistant/available_ai_assistants.h"
#include "base/strict_json.h"

#include <memory>
#include <optional>

// One entry of the user's accessed assistants.
struct UserAssistantModel {
    std::shared_ptr<AvailableAiAssistants> ai_assistant{};
    std::optional<bool> is_pinned{};
    Json pinned_at{}; // any JSON value as received; null when absent

    static std::optional<UserAssistantModel> fromJson(const Json &json);
    // "ai_assistant" only when present.
    Json toJson() const;
};
