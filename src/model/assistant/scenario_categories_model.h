#pragma once

#include "model/assistant/available_ai_assistants.h"
#include "base/strict_json.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One category of the assistant square, with its assistants in reply order.
struct ScenarioCategoriesModel {
    QString name{}; // required
    std::optional<QString> description{};
    std::optional<qint64> order{};
    std::optional<qint64> type{};
    std::optional<std::vector<std::shared_ptr<AvailableAiAssistants>>> available_ai_assistants{};

    static std::optional<ScenarioCategoriesModel> fromJson(const Json &json);
    // "available_ai_assistants" only when present.
    Json toJson() const;
};
