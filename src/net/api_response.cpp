/*
 * Reads the common response envelope: readHead takes out code and msg, and dataOf locates the
 * payload.
 */
#include "net/api_response.h"

namespace api_detail {
bool readHead(const Json &envelope, qint64 &code, QString &msg)
{
    if (!envelope.is_object())
        return false;
    auto c = envelope.find("code");
    auto m = envelope.find("msg");
    // Returns false unless code is an integer and msg is text; code may already be written when
    // false comes back.
    if (c == envelope.end() || !StrictJson::integerValue(*c, code) || m == envelope.end() || !m->is_string())
        return false;
    msg = QString::fromStdString(m->get_ref<const std::string &>());
    return true;
}

const Json *dataOf(const Json &envelope)
{
    auto d = envelope.find("data");
    // Absent data and null data both give nullptr.
    return d == envelope.end() || d->is_null() ? nullptr : &*d;
}
} // namespace api_detail
