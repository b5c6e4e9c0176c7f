/*
 * Converts gallery works and their categories between JSON and structs. A work or a category is
 * rejected as a whole when the reader reports a failure, and the JSON key image_url maps to
 * imageUrl.
 */
#include "model/paint/paint_recommend_list_item.h"

using StrictJson::value;

std::optional<PaintRecommendModel> PaintRecommendModel::fromJson(const Json &json)
{
    PaintRecommendModel m;
    JsonReader r(json);
    r.opt("id", m.id)
        .opt("title", m.title)
        .opt("image_url", m.imageUrl)
        .opt("prompt", m.prompt)
        .opt("ratio", m.ratio)
        .opt("style", m.style);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json PaintRecommendModel::toJson() const
{
    return Json{{"id", value(id)},
                {"title", value(title)},
                {"image_url", value(imageUrl)},
                {"prompt", value(prompt)},
                {"ratio", value(ratio)},
                {"style", value(style)}};
}

std::optional<PaintRecommendListItem> PaintRecommendListItem::fromJson(const Json &json)
{
    PaintRecommendListItem m;
    JsonReader r(json);
    // items are read with PaintRecommendModel::fromJson as the item reader.
    r.opt("id", m.id).opt("name", m.name).opt("description", m.description).optList("items", m.items, PaintRecommendModel::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json PaintRecommendListItem::toJson() const
{
    Json j{{"id", value(id)}, {"name", value(name)}, {"description", value(description)}};
    // items is written only when present, so an absent list and an empty list stay distinct.
    if (items)
        j["items"] = value(*items);
    return j;
}
