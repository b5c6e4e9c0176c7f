/*
 * Reads and writes the knowledge-base creation reply: its status text and the new knowledge base
 * id. An unreadable key makes fromJson return nullopt.
 */
#include "model/knowledge/create_dataset_result.h"

std::optional<CreateDataSetResult> CreateDataSetResult::fromJson(const Json &json)
{
    CreateDataSetResult m;
    JsonReader r(json);
    r.opt("status", m.status).opt("dataset_id", m.dataset_id);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json CreateDataSetResult::toJson() const
{
    return Json{{"status", StrictJson::value(status)}, {"dataset_id", StrictJson::value(dataset_id)}};
}
