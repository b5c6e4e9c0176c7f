/*
 * Reads and writes the SMS reply's single optional "message" number, giving no record when the
 * reader reports a failure.
 */
#include "model/account/send_login_sms_result.h"

std::optional<SendLoginSmsResult> SendLoginSmsResult::fromJson(const Json &json)
{
    SendLoginSmsResult m;
    JsonReader r(json);
    r.opt("message", m.message);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json SendLoginSmsResult::toJson() const { return Json{{"message", StrictJson::value(message)}}; }
