#pragma once

// What the knowledge-base tests share: the local service with a knowledge base of their own.

#include "devserver/model_data.h"
#include "support/fake_service.h"

#include <QDateTime>
#include <QStringList>

namespace knowledge_world {
inline const QString kSearchPath = QStringLiteral("/api/v1/chat/get-documents-by-search/");

// A knowledge base of the sample user holding `count` text documents named "doc-01.txt"…,
// all in `status`; gives its id.
inline qint64 addDataset(FakeService &fake, int count, qint64 status = 1, const QString &name = QStringLiteral("测试库"))
{
    devserver::ModelData &data = fake.service.data;
    devserver::DatasetRecord ds;
    ds.id = data.nextId();
    ds.ownerId = 1;
    ds.name = name;
    ds.description = QStringLiteral("描述");
    for (int i = 1; i <= count; ++i) {
        devserver::DocumentRecord d;
        d.id = data.nextId();
        d.ownerId = 1;
        d.name = QStringLiteral("doc-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        d.text = QStringLiteral("第%1份文档的内容。").arg(i);
        d.filePath = data.addFile(d.name, "text/plain; charset=utf-8", d.text.toUtf8());
        d.createdAt = QDateTime::currentDateTime();
        d.status = status;
        d.segments = {d.text};
        data.documents.push_back(d);
        ds.documentIds.push_back(d.id);
    }
    data.datasets.push_back(ds);
    return ds.id;
}

// The search_query and page of every page request so far, as "keyword@page".
inline QStringList pageRequests(FakeService &fake)
{
    QStringList out;
    for (const auto &r : fake.ai().requestsTo(kSearchPath))
        out << r.queryValue(QStringLiteral("search_query")) + QLatin1Char('@') + r.queryValue(QStringLiteral("page"));
    return out;
}
} // namespace knowledge_world
