#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

struct MidjourneyCommitProperties {
    std::optional<QString> discordInstanceId{};

    static std::optional<MidjourneyCommitProperties> fromJson(const Json &json);
    Json toJson() const;
};

// Reply of every submit request (imagine, action, modal, describe, blend, shorten).
struct MidjourneyCommitData {
    std::optional<qint64> code{};
    std::optional<qint64> id{}; // record id of the new task
    std::optional<QString> description{};
    std::optional<QString> result{}; // the service's id of the new task, to be polled
    std::optional<MidjourneyCommitProperties> properties{};

    static std::optional<MidjourneyCommitData> fromJson(const Json &json);
    // "properties" only when present.
    Json toJson() const;
};
