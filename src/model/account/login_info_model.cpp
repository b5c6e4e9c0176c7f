/*
 * Reads the stored session, giving no record once the reader reports a failure on its three
 * required keys, and writes it back as a plain object.
 */
#include "model/account/login_info_model.h"

std::optional<LoginInfoModel> LoginInfoModel::fromJson(const Json &json)
{
    LoginInfoModel m;
    JsonReader r(json);
    r.req("user_id", m.user_id).req("access", m.access).req("refresh", m.refresh);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json LoginInfoModel::toJson() const
{
    Json j = Json::object();
    j["user_id"] = user_id;
    j["access"] = access.toStdString();
    j["refresh"] = refresh.toStdString();
    return j;
}
