#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// The user's profile on the AI side.
struct UserInfoModel {
    std::optional<QString> phone{};
    std::optional<qint64> gender{};
    Json birth_date{}; // any JSON value as received; null when absent
    std::optional<QString> introduction{};

    static std::optional<UserInfoModel> fromJson(const Json &json);
    Json toJson() const;
};

// The user's profile on the business server (camel-case keys).
struct UserInfoModel2 {
    std::optional<qint64> userType{};
    std::optional<QString> nickname{};
    std::optional<QString> avatarUrl{};
    std::optional<QString> intro{};
    std::optional<qint64> gender{};
    std::optional<QString> birthday{};
    std::optional<QString> tel{};

    static std::optional<UserInfoModel2> fromJson(const Json &json);
    Json toJson() const;
};
