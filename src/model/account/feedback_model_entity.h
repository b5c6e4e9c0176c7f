#pragma once

#include "base/strict_json.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One feedback entry of the user. Keys are read leniently: absent, null or not
// convertible keeps the default.
struct FeedbackModelEntity {
    QString content{};
    QString imgPath{}; // image addresses joined with "||"
    QString contactTel{};
    qint64 type = 0; // 0 "产品建议", 1 "功能故障", 2 "其他问题"
    QString createTime{};

    static std::optional<FeedbackModelEntity> fromJson(const Json &json);
    Json toJson() const;
    // The image addresses: none when `imgPath` is empty, else its parts at every "||",
    // empty parts included.
    std::optional<QStringList> getImageList() const;
};

// The detail page receives the entry itself as its route argument.
Q_DECLARE_METATYPE(FeedbackModelEntity)
