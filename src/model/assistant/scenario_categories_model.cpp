/*
 * Reads and writes one square category; fromJson gives no record once the reader reports a
 * failure, with "name" the only required key.
 */
#include "model/assistant/scenario_categories_model.h"

std::optional<ScenarioCategoriesModel> ScenarioCategoriesModel::fromJson(const Json &json)
{
    ScenarioCategoriesModel m;
    JsonReader r(json);
    r.req("name", m.name)
        .opt("description", m.description)
        .opt("order", m.order)
        .opt("type", m.type)
        .optList("available_ai_assistants", m.available_ai_assistants, AvailableAiAssistants::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ScenarioCategoriesModel::toJson() const
{
    using StrictJson::value;
    Json j{{"name", value(name)}, {"description", value(description)}, {"order", value(order)}, {"type", value(type)}};
    // An unset list leaves the key out rather than writing it.
    if (available_ai_assistants)
        j["available_ai_assistants"] = value(*available_ai_assistants);
    return j;
}
