/*
 * Reads and writes the sign-in reply; fromJson yields nothing whenever the reader reports a
 * failure on any of its three required keys.
 */
#include "model/account/login_info_model2.h"

std::optional<LoginInfoModel2> LoginInfoModel2::fromJson(const Json &json)
{
    LoginInfoModel2 m;
    JsonReader r(json);
    r.req("id", m.id).req("newRegist", m.newRegist).req("token", m.token);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json LoginInfoModel2::toJson() const
{
    using StrictJson::value;
    return Json{{"id", value(id)}, {"newRegist", value(newRegist)}, {"token", value(token)}};
}
