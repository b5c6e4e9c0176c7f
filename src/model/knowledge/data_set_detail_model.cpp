/*
 * Parses a knowledge base with its documents, and maps a document status to its label and to
 * whether polling ends. A document is rejected unless every key reads, and the knowledge base
 * parses its documents one by one with that reader.
 */
#include "model/knowledge/data_set_detail_model.h"

std::optional<Document> Document::fromJson(const Json &json)
{
    Document m;
    QString progress; // must be text, not kept
    JsonReader r(json);
    r.req("created_at", m.created_at)
        .req("file_url", m.file_url)
        .req("id", m.id)
        .req("name", m.name)
        .req("segment_count", m.segment_count)
        .req("content_length", m.content_length)
        .req("status", m.status)
        .req("progress", progress);
    if (!r.ok())
        return std::nullopt;
    return m;
}

QString Document::statusText(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("失败");
    case 1:
        return QStringLiteral("成功");
    case 3:
        return QStringLiteral("待处理");
    default:
        // Status 2, and any code not listed, such as 7, shows as processing.
        return QStringLiteral("处理中");
    }
}

// Status 3, waiting, is not final, so polling goes on for it, as it does for 2.
bool Document::isFinalStatus(qint64 status) { return status == 0 || status == 1; }

std::optional<DataSetDetailModel> DataSetDetailModel::fromJson(const Json &json)
{
    DataSetDetailModel m;
    JsonReader r(json);
    r.req("id", m.id)
        .req("name", m.name)
        .req("description", m.description)
        .optList("documents", m.documents, Document::fromJson);
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json DataSetDetailModel::toJson() const
{
    using StrictJson::value;
    return Json{{"id", value(id)}, {"name", value(name)}, {"description", value(description)}};
}
