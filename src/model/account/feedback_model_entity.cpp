/*
 * Converts one feedback entry to and from JSON and splits its joined image addresses.
 */
#include "model/account/feedback_model_entity.h"

std::optional<FeedbackModelEntity> FeedbackModelEntity::fromJson(const Json &json)
{
    // This is the only refusal: ok() is never checked after the loose reads, so keys that fail to
    // read just keep their defaults.
    if (!json.is_object())
        return std::nullopt;
    FeedbackModelEntity m;
    JsonReader r(json);
    r.loose("content", m.content)
        .loose("imgPath", m.imgPath)
        .loose("contactTel", m.contactTel)
        .loose("type", m.type)
        .loose("createTime", m.createTime);
    return m;
}

Json FeedbackModelEntity::toJson() const
{
    using StrictJson::value;
    return Json{{"content", value(content)},
                {"imgPath", value(imgPath)},
                {"contactTel", value(contactTel)},
                {"type", value(type)},
                {"createTime", value(createTime)}};
}

std::optional<QStringList> FeedbackModelEntity::getImageList() const
{
    if (imgPath.isEmpty())
        return std::nullopt;
    // For example "a||b||" gives "a", "b" and an empty last part.
    return imgPath.split(QStringLiteral("||"));
}
