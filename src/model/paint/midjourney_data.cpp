/*
 * Reads and writes the task report, its properties and its follow-up buttons as JSON. Each
 * fromJson runs a JsonReader over the known keys and returns nullopt when the reader reports a
 * failure, so one bad field drops the whole record. The buttons are read with
 * MidjourneyButtonsInfo::fromJson as the item reader.
 */
#include "model/paint/midjourney_data.h"

using StrictJson::value;

std::optional<Properties> Properties::fromJson(const Json &json)
{
    Properties m;
    JsonReader r(json);
    r.opt("discordInstanceId", m.discordInstanceId)
        .opt("flags", m.flags)
        .opt("messageId", m.messageId)
        .opt("messageHash", m.messageHash)
        .opt("nonce", m.nonce)
        .opt("finalPrompt", m.finalPrompt)
        .opt("progressMessageId", m.progressMessageId);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json Properties::toJson() const
{
    return Json{{"discordInstanceId", value(discordInstanceId)},
                {"flags", value(flags)},
                {"messageId", value(messageId)},
                {"messageHash", value(messageHash)},
                {"nonce", value(nonce)},
                {"finalPrompt", value(finalPrompt)},
                {"progressMessageId", value(progressMessageId)}};
}

std::optional<MidjourneyButtonsInfo> MidjourneyButtonsInfo::fromJson(const Json &json)
{
    MidjourneyButtonsInfo m;
    JsonReader r(json);
    r.opt("customId", m.customId).opt("emoji", m.emoji).opt("label", m.label).opt("style", m.style).opt("type", m.type);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json MidjourneyButtonsInfo::toJson() const
{
    return Json{{"customId", value(customId)},
                {"emoji", value(emoji)},
                {"label", value(label)},
                {"style", value(style)},
                {"type", value(type)}};
}

std::optional<MidjourneyData> MidjourneyData::fromJson(const Json &json)
{
    MidjourneyData m;
    JsonReader r(json);
    // optRaw keeps id as the raw JSON value, so both integer and text ids survive until idText()
    // renders them.
    r.optRaw("id", m.id)
        .opt("taskId", m.taskId)
        .optObject("properties", m.properties, Properties::fromJson)
        .opt("action", m.action)
        .opt("status", m.status)
        .opt("prompt", m.prompt)
        .opt("promptEn", m.promptEn)
        .opt("description", m.description)
        .opt("startTime", m.startTime)
        .opt("imageUrl", m.imageUrl)
        .opt("progress", m.progress)
        .opt("failReason", m.failReason)
        .opt("parameters", m.parameters)
        .opt("created_at", m.createdAt)
        .opt("textPrompt", m.textPrompt)
        .optList("buttons", m.buttons, MidjourneyButtonsInfo::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json MidjourneyData::toJson() const
{
    // id is written back exactly as received, including null.
    Json j{{"id", id}, {"taskId", value(taskId)}};
    // properties is the only key left out when absent; toJson writes every other key.
    if (properties)
        j["properties"] = properties->toJson();
    j["action"] = value(action);
    j["status"] = value(status);
    j["prompt"] = value(prompt);
    j["promptEn"] = value(promptEn);
    j["description"] = value(description);
    j["startTime"] = value(startTime);
    j["imageUrl"] = value(imageUrl);
    j["progress"] = value(progress);
    j["failReason"] = value(failReason);
    j["parameters"] = value(parameters);
    j["created_at"] = value(createdAt);
    j["textPrompt"] = value(textPrompt);
    j["buttons"] = value(buttons);
    return j;
}

// For an id of 42 the result is "42", and for a text id abc it is abc without JSON quotes; any
// other JSON kind is rendered through StrictJson::dump.
QString MidjourneyData::idText() const
{
    if (id.is_null())
        return QString();
    if (id.is_string())
        return StrictJson::str(id.get_ref<const std::string &>());
    return QString::fromUtf8(StrictJson::dump(id));
}
