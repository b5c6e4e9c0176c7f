/*
 * Converts the submit reply and its properties between JSON and structs. If the reader reports any
 * failure on a field, the whole reply is rejected and nullopt is returned.
 */
#include "model/paint/midjourney_commit_data.h"

using StrictJson::value;

std::optional<MidjourneyCommitProperties> MidjourneyCommitProperties::fromJson(const Json &json)
{
    MidjourneyCommitProperties m;
    JsonReader r(json);
    r.opt("discordInstanceId", m.discordInstanceId);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json MidjourneyCommitProperties::toJson() const { return Json{{"discordInstanceId", value(discordInstanceId)}}; }

std::optional<MidjourneyCommitData> MidjourneyCommitData::fromJson(const Json &json)
{
    MidjourneyCommitData m;
    JsonReader r(json);
    r.opt("code", m.code)
        .opt("id", m.id)
        .opt("description", m.description)
        .opt("result", m.result)
        .optObject("properties", m.properties, MidjourneyCommitProperties::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json MidjourneyCommitData::toJson() const
{
    Json j{{"code", value(code)}, {"id", value(id)}, {"description", value(description)}, {"result", value(result)}};
    // properties is written only when present, so a reply read without it serializes without the
    // key.
    if (properties)
        j["properties"] = properties->toJson();
    return j;
}
