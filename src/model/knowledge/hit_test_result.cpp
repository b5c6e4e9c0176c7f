/*
 * Reads and writes the hit test reply, parsing each entry of "hits" with the hit reader.
 */
#include "model/knowledge/hit_test_result.h"

std::optional<HitTestResult> HitTestResult::fromJson(const Json &json)
{
    HitTestResult m;
    JsonReader r(json);
    r.optList("hits", m.hits, HitTestModel::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json HitTestResult::toJson() const { return Json{{"hits", StrictJson::value(hits)}}; }
