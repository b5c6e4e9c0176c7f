#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// One hit of the hit test; every key is required and "score" must be written as a real.
struct HitTestModel {
    QString content{};
    double score = 0; // 0 to 1
    QString file_name{};
    QString dataset_name{};

    static std::optional<HitTestModel> fromJson(const Json &json);
    Json toJson() const;
};
