#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// Reply of the knowledge-base creation.
struct CreateDataSetResult {
    std::optional<QString> status{};
    std::optional<qint64> dataset_id{}; // the new knowledge base

    static std::optional<CreateDataSetResult> fromJson(const Json &json);
    Json toJson() const;
};
