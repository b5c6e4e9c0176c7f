#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// The stored session record; `access` is the token.
struct LoginInfoModel {
    qint64 user_id = -1;
    QString access;
    QString refresh;

    // All three keys required, "user_id" a JSON integer, the others texts.
    static std::optional<LoginInfoModel> fromJson(const Json &json);
    // Exactly {"user_id":N,"access":"T","refresh":"R"}, in that order.
    Json toJson() const;
};
