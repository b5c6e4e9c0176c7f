#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>
#include <vector>

// One document of a knowledge base. Every key is required, "progress" too (as text),
// although its value is not kept.
struct Document {
    QString created_at{};
    QString file_url{};
    qint64 id = 0;
    QString name{};
    qint64 segment_count = 0;
    qint64 content_length = 0;
    qint64 status = 0; // 0 failed, 1 processed, 2 processing, 3 waiting

    static std::optional<Document> fromJson(const Json &json);

    // The text shown for a status: "失败", "成功", "待处理", else "处理中".
    static QString statusText(qint64 status);
    // Whether the status polling stops at this status (failed or processed).
    static bool isFinalStatus(qint64 status);
};

// One knowledge base with its documents.
struct DataSetDetailModel {
    qint64 id = 0;       // required
    QString name{};        // required
    QString description{}; // required
    std::vector<Document> documents{};

    static std::optional<DataSetDetailModel> fromJson(const Json &json);
    // "id", "name" and "description" only.
    Json toJson() const;
};
