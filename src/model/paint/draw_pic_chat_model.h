#pragma once

#include "model/paint/midjourney_data.h"

#include <QString>

#include <optional>
#include <vector>

// One card of the task list, in memory only. The painting controller's list owns the cards
// (shared by reference with their views, which write the four display fields at the end).
struct DrawPicChatModel {
    QString id{};     // the server's record id (sent when the task is deleted)
    QString taskId{}; // identifies the card for polling, hovering and updates
    QString showPrompt{};
    std::optional<QString> parameters{};
    std::optional<QString> textPrompt{};
    std::optional<QString> description{};
    QString progress{};
    QString status{}; // the server's statuses, and "API_REQUEST" / "SUBMITTED" of the client
    QString action{};
    QString imageUrl{};
    QString createdAt{};
    std::vector<MidjourneyButtonsInfo> buttons{};
    bool imageLoaded = false;
    bool showPlaceholder = true;
    double imageHeight = 0;
    double placeholderHeight = 0;
};
