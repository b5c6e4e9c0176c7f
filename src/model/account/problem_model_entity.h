#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// One help entry. Keys are read leniently: absent, null or not convertible keeps the default.
struct ProblemModelEntity {
    QString id{};
    QString title{};
    qint64 type = 0;
    QString createTime{};
    QString content{}; // the answer as HTML
    qint64 solved = 0;
    qint64 unsolved = 0;

    static std::optional<ProblemModelEntity> fromJson(const Json &json);
    Json toJson() const;
};
