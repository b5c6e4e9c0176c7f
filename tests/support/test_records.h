#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// A small wire record for request-helper tests: {"id": integer (required), "name": text}.
struct TestItem {
    qint64 id = 0;
    QString name;

    static std::optional<TestItem> fromJson(const Json &json)
    {
        TestItem item;
        JsonReader r(json);
        r.req("id", item.id).opt("name", item.name);
        if (!r.ok())
            return std::nullopt;
        return item;
    }
};
