/*
 * Converts one help entry to and from JSON; reading is lenient, so any JSON object yields a
 * record.
 */
#include "model/account/problem_model_entity.h"

std::optional<ProblemModelEntity> ProblemModelEntity::fromJson(const Json &json)
{
    // The only refusal: ok() is never checked after the loose reads, so fields that fail to read
    // keep their defaults.
    if (!json.is_object())
        return std::nullopt;
    ProblemModelEntity m;
    JsonReader r(json);
    r.loose("id", m.id)
        .loose("title", m.title)
        .loose("type", m.type)
        .loose("createTime", m.createTime)
        .loose("content", m.content)
        .loose("solved", m.solved)
        .loose("unsolved", m.unsolved);
    return m;
}

Json ProblemModelEntity::toJson() const
{
    using StrictJson::value;
    return Json{{"id", value(id)},
                {"title", value(title)},
                {"type", value(type)},
                {"createTime", value(createTime)},
                {"content", value(content)},
                {"solved", value(solved)},
                {"unsolved", value(unsolved)}};
}
