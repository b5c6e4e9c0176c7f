/*
 * Reads and writes the title generation reply; a missing or unreadable "title" makes fromJson
 * return nullopt.
 */
#include "model/chat/auto_generate_title_model.h"

std::optional<AutoGenerateTitleModel> AutoGenerateTitleModel::fromJson(const Json &json)
{
    AutoGenerateTitleModel m;
    JsonReader r(json);
    r.req("title", m.title);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json AutoGenerateTitleModel::toJson() const { return Json{{"title", StrictJson::value(title)}}; }
