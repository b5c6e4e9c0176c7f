#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// Reply of the title generation.
struct AutoGenerateTitleModel {
    QString title{}; // required

    static std::optional<AutoGenerateTitleModel> fromJson(const Json &json);
    Json toJson() const;
};
