#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>
#include <vector>

// One recommended work of the gallery.
struct PaintRecommendModel {
    std::optional<qint64> id{};
    std::optional<QString> title{};
    std::optional<QString> imageUrl{}; // "image_url"
    std::optional<QString> prompt{};
    std::optional<QString> ratio{}; // the name of an aspect-ratio value, such as "radio_16_9"
    std::optional<QString> style{}; // the name of a style value, such as "cyberpunk"

    static std::optional<PaintRecommendModel> fromJson(const Json &json);
    Json toJson() const;
};

// One category of recommended works.
struct PaintRecommendListItem {
    std::optional<qint64> id{};
    std::optional<QString> name{}; // the tab label
    std::optional<QString> description{};
    std::optional<std::vector<PaintRecommendModel>> items{}; // in display order

    static std::optional<PaintRecommendListItem> fromJson(const Json &json);
    // "items" only when present.
    Json toJson() const;
};
