#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>
#include <vector>

// The generation service's properties of a task; only `finalPrompt` is used.
struct Properties {
    std::optional<QString> discordInstanceId{};
    std::optional<qint64> flags{};
    std::optional<QString> messageId{};
    std::optional<QString> messageHash{};
    std::optional<QString> nonce{};
    std::optional<QString> finalPrompt{};
    std::optional<QString> progressMessageId{};

    static std::optional<Properties> fromJson(const Json &json);
    Json toJson() const;
};

// One follow-up button the service offers for a finished task.
struct MidjourneyButtonsInfo {
    std::optional<QString> customId{}; // sent back as "customId" of the action request
    std::optional<QString> emoji{};
    std::optional<QString> label{}; // "U1", "V3", "Vary (Strong)", ...
    std::optional<qint64> style{};
    std::optional<qint64> type{};

    static std::optional<MidjourneyButtonsInfo> fromJson(const Json &json);
    Json toJson() const;
};

// One drawing task as the server reports it.
struct MidjourneyData {
    Json id{}; // as received (an integer in practice, text accepted); null when absent
    std::optional<QString> taskId{};
    std::optional<Properties> properties{};
    std::optional<QString> action{};
    std::optional<QString> status{};
    std::optional<QString> prompt{};
    std::optional<QString> promptEn{};
    std::optional<QString> description{};
    std::optional<qint64> startTime{};
    std::optional<QString> imageUrl{};
    std::optional<QString> progress{};
    std::optional<QString> failReason{};
    std::optional<QString> parameters{};
    std::optional<QString> createdAt{}; // "created_at"; starts with yyyy-MM-dd
    std::optional<QString> textPrompt{};
    std::vector<MidjourneyButtonsInfo> buttons{};

    static std::optional<MidjourneyData> fromJson(const Json &json);
    // "properties" only when present.
    Json toJson() const;
    // The record id as text: an integer in decimal, a text as it is; empty when absent.
    QString idText() const;
};
