#pragma once

#include "base/rx.h"
#include "base/strict_json.h"

#include <QString>

#include <memory>

// One knowledge base in the lists; also an assistant's linked knowledge base. Shared by
// reference between the knowledge-base tab, the hit test and the link dialog, and not
// copyable (each record has its own `isSelected` observable).
struct DataSetListModel {
    DataSetListModel() = default;
    DataSetListModel(const DataSetListModel &) = delete;
    DataSetListModel &operator=(const DataSetListModel &) = delete;

    int itemType = 0; // 0 = the add card "新建知识库", 1 = a knowledge base
    Rx<bool> isSelected{false};
    qint64 id = 0; // required
    QString name{};
    QString description{};
    qint64 document_count = 0;
    qint64 assistant_count = 0;

    // Null when unreadable.
    static std::shared_ptr<DataSetListModel> fromJson(const Json &json);
    // Neither `itemType` nor `isSelected`.
    Json toJson() const;
    // A fresh record with the JSON fields of `item`, `itemType` 0 and a new `isSelected`.
    static std::shared_ptr<DataSetListModel> copyWith(const DataSetListModel &item);
};

using DataSetList = std::vector<std::shared_ptr<DataSetListModel>>;
