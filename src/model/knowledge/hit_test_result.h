/*
 * Declares the hit test reply: its list of hits with a JSON reader and writer.
 */
#pragma once

#include "base/strict_json.h"
#include "model/knowledge/hit_test_model.h"

#include <optional>
#include <vector>

// Reply of the hit test.
struct HitTestResult {
    std::vector<HitTestModel> hits{};

    static std::optional<HitTestResult> fromJson(const Json &json);
    Json toJson() const;
};
