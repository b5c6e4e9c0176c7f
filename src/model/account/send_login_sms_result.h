#pragma once

#include "base/strict_json.h"

#include <optional>

// The SMS code reply; read, not used.
struct SendLoginSmsResult {
    std::optional<qint64> message{};

    static std::optional<SendLoginSmsResult> fromJson(const Json &json);
    Json toJson() const;
};
