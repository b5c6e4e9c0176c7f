#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// The sign-in reply; every key is required.
struct LoginInfoModel2 {
    qint64 id = 0; // the user's id
    qint64 newRegist = 0;
    QString token{}; // the access token: a secret, never log this record

    static std::optional<LoginInfoModel2> fromJson(const Json &json);
    Json toJson() const;
};
