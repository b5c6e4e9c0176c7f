/*
 * Reads and writes one hit of the hit test. reqReal reads the score as a real number, and req
 * reads the three text fields.
 */
#include "model/knowledge/hit_test_model.h"

std::optional<HitTestModel> HitTestModel::fromJson(const Json &json)
{
    HitTestModel m;
    JsonReader r(json);
    r.req("content", m.content).reqReal("score", m.score).req("file_name", m.file_name).req("dataset_name", m.dataset_name);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json HitTestModel::toJson() const
{
    using StrictJson::value;
    return Json{{"content", value(content)},
                {"score", value(score)},
                {"file_name", value(file_name)},
                {"dataset_name", value(dataset_name)}};
}
