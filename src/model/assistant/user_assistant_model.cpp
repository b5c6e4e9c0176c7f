/*
 * Reads and writes one accessed-assistant entry; the nested assistant goes through
 * AvailableAiAssistants::fromJson and "pinned_at" is kept as raw JSON.
 */
#include "model/assistant/user_assistant_model.h"

std::optional<UserAssistantModel> UserAssistantModel::fromJson(const Json &json)
{
    UserAssistantModel m;
    JsonReader r(json);
    r.optObject("ai_assistant", m.ai_assistant, AvailableAiAssistants::fromJson)
        .opt("is_pinned", m.is_pinned)
        .optRaw("pinned_at", m.pinned_at);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json UserAssistantModel::toJson() const
{
    Json j = Json::object();
    if (ai_assistant)
        j["ai_assistant"] = ai_assistant->toJson();
    j["is_pinned"] = StrictJson::value(is_pinned);
    // Written as stored, with no conversion.
    j["pinned_at"] = pinned_at;
    return j;
}
