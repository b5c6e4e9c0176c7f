/*
 * Converts both profile records to and from JSON; each fromJson gives no record once the reader
 * reports a failure, and toJson writes every key whether filled or not.
 */
#include "model/account/user_info_model.h"

using StrictJson::value;

std::optional<UserInfoModel> UserInfoModel::fromJson(const Json &json)
{
    UserInfoModel m;
    JsonReader r(json);
    // "birth_date" is taken raw, keeping whatever JSON type the server sends instead of forcing
    // one.
    r.opt("phone", m.phone).opt("gender", m.gender).optRaw("birth_date", m.birth_date).opt("introduction", m.introduction);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json UserInfoModel::toJson() const
{
    return Json{{"phone", value(phone)},
                {"gender", value(gender)},
                {"birth_date", birth_date},
                {"introduction", value(introduction)}};
}

std::optional<UserInfoModel2> UserInfoModel2::fromJson(const Json &json)
{
    UserInfoModel2 m;
    JsonReader r(json);
    r.opt("userType", m.userType)
        .opt("nickname", m.nickname)
        .opt("avatarUrl", m.avatarUrl)
        .opt("intro", m.intro)
        .opt("gender", m.gender)
        .opt("birthday", m.birthday)
        .opt("tel", m.tel);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json UserInfoModel2::toJson() const
{
    return Json{{"userType", value(userType)},
                {"nickname", value(nickname)},
                {"avatarUrl", value(avatarUrl)},
                {"intro", value(intro)},
                {"gender", value(gender)},
                {"birthday", value(birthday)},
                {"tel", value(tel)}};
}
