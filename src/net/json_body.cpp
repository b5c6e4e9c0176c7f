#include "net/json_body.h"

#include <vector>

namespace {
// Whether `json` holds more than `limit` bytes of keys and texts (any other value counts as
// one); the walk stops at the limit, so a long body is told apart quickly.
bool holdsMoreThan(const Json &json, qsizetype limit)
{
    qsizetype size = 0;
    std::vector<const Json *> pending{&json};
    while (!pending.empty() && size <= limit) {
        const Json &value = *pending.back();
        pending.pop_back();
        if (value.is_string()) {
            size += qsizetype(value.get_ref<const std::string &>().size());
            continue;
        }
        ++size;
        if (!value.is_structured())
            continue;
        for (auto it = value.begin(); it != value.end() && size <= limit; ++it) {
            if (value.is_object())
                size += qsizetype(it.key().size());
            pending.push_back(&*it);
        }
    }
    return size > limit;
}
} // namespace

JsonBody::JsonBody(Json json) : m_long(holdsMoreThan(json, kLongBodyBytes)), m_body(std::move(json)) {}

JsonBody::JsonBody(qsizetype textLength, std::function<Json()> make)
    : m_long(textLength > kLongBodyBytes), m_body(std::move(make))
{
}

QByteArray JsonBody::takeText()
{
    if (auto *make = std::get_if<std::function<Json()>>(&m_body))
        m_body = (*make)();
    const QByteArray text = StrictJson::dump(std::get<Json>(m_body));
    m_body = Json();
    return text;
}
