/*
 * Serves the knowledge-base endpoints: datasets that group uploaded documents, cutting document
 * text into segments, and scoring segments or lines against a question. An upload becomes a
 * DocumentRecord. Creating or linking a dataset cuts each chosen document by a SegmentRule and
 * stamps when processing began. statusOf then derives the status from the time since that stamp,
 * so processing finishes without any background work. Hit testing and referencesFor read only
 * documents whose derived status is 1, and every dataset and document request passes through the
 * caller's ownership lookups first.
 */
#include "devserver/ai_model.h"

#include "devserver/dev_server.h"
#include "devserver/document_text.h"
#include "devserver/text_segments.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace devserver {
namespace {
// Reads body.strategy. "auto" gives the automatic rule, "custom" builds one from the separators,
// the whitespace flag and max_length, and any other type is rejected. Example: separators ["\\n",
// ""] with max_length 250 keep one unescaped separator and pass, while max_length 199 or 301 is
// rejected.
SegmentRule ruleOf(const Fields &body)
{
    const Fields strategy = body.object("strategy");
    const QString type = strategy.text("type");
    if (type == QLatin1String("auto"))
        return SegmentRule::automatic();
    if (type != QLatin1String("custom"))
        throw Rejected{kBadRequest, QStringLiteral("参数 strategy.type 只能是 auto 或 custom")};
    SegmentRule rule;
    // Empty entries are dropped before the emptiness check, so a list of only empty strings counts
    // as no separator at all.
    for (const QString &s : strategy.texts("separators")) {
        if (!s.isEmpty())
            rule.separators << unescapeSeparator(s);
    }
    if (rule.separators.isEmpty())
        throw Rejected{kBadRequest, QStringLiteral("请至少提供一个分隔符")};
    rule.removeContinuousWhitespace = strategy.boolean("remove_continuous_whitespace");
    const qint64 max = strategy.integer("max_length");
    if (max < 200 || max > 300)
        throw Rejected{kBadRequest, QStringLiteral("max_length 只支持 200-300")};
    rule.maxLength = int(max);
    return rule;
}

// Rounds to four decimals, so 0.123456 becomes 0.1235.
double rounded(double score) { return std::round(score * 10000.0) / 10000.0; }
} // namespace

// A document never stamped (processingSince 0) reports its stored status. Once stamped, elapsed
// milliseconds are compared with documentProcessing.count(): with a count of 8000, 1500 ms gives 3
// and 5000 ms gives 2. From 8000 ms on it gives 1 if the cut produced segments and 0 if it
// produced none.
qint64 AiModel::statusOf(const DocumentRecord &d) const
{
    if (d.processingSince == 0)
        return d.status;
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - d.processingSince;
    if (elapsed < documentProcessing.count() / 4)
        return 3;
    if (elapsed < documentProcessing.count())
        return 2;
    return d.segments.empty() ? 0 : 1;
}

Json AiModel::documentJson(const Call &call, const DocumentRecord &d) const
{
    // The status is derived once so that the progress text agrees with it: 1 shows 100%, 2 shows
    // 50% and anything else shows 0%.
    const qint64 status = statusOf(d);
    // content_length is the sum of the segment lengths in UTF-16 units, not the length of the raw
    // text, so a document with no segments reports 0.
    qint64 length = 0;
    for (const QString &s : d.segments)
        length += s.size();
    return {{"created_at", u8(timeText(d.createdAt))},
            {"file_url", u8(call.url(d.filePath))},
            {"id", d.id},
            {"name", u8(d.name)},
            {"segment_count", qint64(d.segments.size())},
            {"content_length", length},
            {"status", status},
            {"progress", status == 1 ? "100%" : status == 2 ? "50%" : "0%"}};
}

// For each finished document in the assistant's datasets, picks its single best-scoring line of at
// least 8 non-blank characters, then returns up to three of those as references. Missing datasets
// and documents are skipped silently.
Json AiModel::referencesFor(const Call &call, const AssistantRecord &assistant, const QString &question) const
{
    struct Best {
        const DocumentRecord *doc = nullptr;
        QString line;
        std::optional<qint64> page;
        // Starts at -1 so that the first scored line replaces it whenever its score is above -1.
        double score = -1;
    };
    std::vector<Best> found;
    for (qint64 datasetId : assistant.datasets) {
        const DatasetRecord *ds = m_data.dataset(datasetId);
        if (!ds)
            continue;
        for (qint64 docId : ds->documentIds) {
            const DocumentRecord *doc = m_data.document(docId);
            if (!doc || statusOf(*doc) != 1)
                continue;
            Best best{doc};
            // Form feeds split the text into pages. Only a name ending in .pdf, in any case, turns
            // the page index into a 1-based page number; other files report no page.
            const QStringList pages = doc->text.split('\f');
            const bool paged = doc->name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
            for (qsizetype p = 0; p < pages.size(); ++p) {
                for (const QString &line : pages[p].split('\n')) {
                    if (line.trimmed().size() < 8)
                        continue;
                    const double score = hitScore(question, line);
                    // The strict comparison keeps the earliest line among equal scores.
                    if (score > best.score) {
                        best.line = line.trimmed();
                        best.score = score;
                        best.page = paged ? std::optional<qint64>(p + 1) : std::nullopt;
                    }
                }
            }
            // A document with no line long enough keeps its score of -1 and is left out.
            if (best.score >= 0)
                found.push_back(best);
        }
    }
    // The sort is stable, so documents with equal scores keep their dataset and document order.
    std::stable_sort(found.begin(), found.end(), [](const Best &a, const Best &b) { return a.score > b.score; });
    // Only documents that match; with none, the best one still backs the answer.
    const auto matching = std::count_if(found.begin(), found.end(), [](const Best &b) { return b.score > 0; });
    // Shows the matching documents, at least one if any was scored and at most three. Example: 5
    // matching gives 3, 0 matching among 4 scored gives the top 1, and nothing scored gives an
    // empty array.
    const size_t shown = std::min<size_t>(3, std::max<size_t>(matching, found.empty() ? 0 : 1));
    Json out = Json::array();
    for (size_t i = 0; i < shown; ++i) {
        const Best &b = found[i];
        out.push_back({{"url", u8(call.url(b.doc->filePath))},
                       {"file_name", u8(b.doc->name)},
                       {"content", Json::array({{{"text", Json::array({u8(b.line)})}, {"page", b.page ? Json(*b.page) : Json()}}})}});
    }
    return out;
}

// Registers every knowledge endpoint on the server. Each one needs a bearer token and reads or
// changes m_data.
void AiModel::installKnowledge(DevServer &ai)
{
    const auto Bearer = AuthForm::Bearer;
    // Documents of a request's "doc_ids", all the caller's.
    const auto docsOf = [this](const Call &call) {
        std::vector<DocumentRecord *> docs;
        // Each id goes through ownDocument, so the list keeps the request's order and repeats an
        // id that is repeated.
        for (qint64 id : call.body().integers("doc_ids"))
            docs.push_back(&ownDocument(call, id));
        if (docs.empty())
            throw Rejected{kBadRequest, QStringLiteral("请至少选择一个文档")};
        return docs;
    };
    // Cuts the documents by the rule and queues them for processing.
    const auto link = [](DatasetRecord &ds, const std::vector<DocumentRecord *> &docs, const SegmentRule &rule) {
        // Segments are recut from the stored text on every link, replacing earlier ones. The new
        // stamp restarts the timeline in statusOf, so a relinked document reads as processing
        // again.
        for (DocumentRecord *d : docs) {
            d->segments = segmentText(d->text, rule);
            d->status = 3;
            d->processingSince = QDateTime::currentMSecsSinceEpoch();
            // Keeps documentIds free of duplicates when the same document is linked twice.
            if (std::find(ds.documentIds.begin(), ds.documentIds.end(), d->id) == ds.documentIds.end())
                ds.documentIds.push_back(d->id);
        }
    };

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-datasets/", Bearer, [this](Call &call) -> Json {
        Json out = Json::array();
        // Lists the caller's datasets in stored order, without paging.
        for (const DatasetRecord &d : m_data.datasets) {
            if (d.ownerId == call.userId())
                out.push_back(datasetJson(d));
        }
        return out;
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-dataset/", Bearer, [this](Call &call) -> Json {
        const DatasetRecord &d = ownDataset(call, call.queryInt("dataset_id"));
        Json docs = Json::array();
        // Ids whose document record no longer exists are skipped rather than rejected.
        for (qint64 id : d.documentIds) {
            if (const DocumentRecord *doc = m_data.document(id))
                docs.push_back(documentJson(call, *doc));
        }
        return {{"id", d.id}, {"name", u8(d.name)}, {"description", u8(d.description)}, {"documents", std::move(docs)}};
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/delete-dataset/", Bearer, [this](Call &call) -> Json {
        // ownDataset runs before anything is erased, so an unknown or foreign id changes nothing.
        const qint64 id = ownDataset(call, call.body().idText("dataset_id")).id;
        // Only the dataset record and the assistants' references to it are removed; its documents
        // stay in m_data.documents.
        std::erase_if(m_data.datasets, [id](const DatasetRecord &d) { return d.id == id; });
        for (AssistantRecord &a : m_data.assistants)
            std::erase(a.datasets, id);
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/update-dataset/", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        DatasetRecord &d = ownDataset(call, b.idText("dataset_id"));
        // The detail page saves what its boxes hold, an empty name too.
        const QString name = b.text("name");
        const QString description = b.text("description");
        d.name = name;
        d.description = description;
        return Json::object();
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/get-documents-by-search/", Bearer, [this](Call &call) -> Json {
        const DatasetRecord &d = ownDataset(call, call.queryInt("dataset_id"));
        // The keyword is trimmed and matched case-insensitively against the document name. An
        // empty keyword matches every name, because QString::contains finds an empty string
        // anywhere. Filtering happens before pageOf, so page and size apply to the matches only.
        const QString keyword = call.query("search_query").trimmed();
        const qint64 page = call.queryInt("page"), size = call.queryInt("size");
        Json docs = Json::array();
        for (qint64 id : d.documentIds) {
            DocumentRecord *doc = m_data.document(id);
            if (!doc || !doc->name.contains(keyword, Qt::CaseInsensitive))
                continue;
            docs.push_back(documentJson(call, *doc));
        }
        return pageOf(docs, page, size);
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/unlink-dataset-document/", Bearer, [this](Call &call) -> Json {
        const Fields b = call.body();
        DatasetRecord &d = ownDataset(call, b.idText("dataset_id"));
        const qint64 docId = b.idText("doc_id");
        // A document that is not in this dataset is reported as not found. Unlinking removes only
        // the link; the document record remains.
        if (std::find(d.documentIds.begin(), d.documentIds.end(), docId) == d.documentIds.end())
            throw Rejected{kNotFound, QStringLiteral("文档不存在")};
        std::erase(d.documentIds, docId);
        return Json::object();
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/create-document/", Bearer, [this](Call &call) -> Json {
        // Only the file upload method is accepted.
        if (call.formText("upload_method") != QLatin1String("file"))
            throw Rejected{kBadRequest, QStringLiteral("upload_method 只支持 file")};
        const FormPart &file = call.filePart();
        // QFileInfo strips any directory part of the client's file name, and the suffix is
        // lowercased, so "Notes.PDF" is accepted as a pdf.
        const QString name = QFileInfo(file.fileName).fileName();
        const QString ext = QFileInfo(name).suffix().toLower();
        if (ext != QLatin1String("txt") && ext != QLatin1String("pdf"))
            throw Rejected{kBadRequest, QStringLiteral("仅支持 pdf、txt 文件")};
        // A document without readable text is kept; its processing ends in failure.
        DocumentRecord doc;
        // Text is extracted at upload, but segments stay empty until the document is linked to a
        // dataset.
        doc.text = documentText(name, file.data);
        doc.id = m_data.nextId();
        doc.ownerId = call.userId();
        doc.name = name;
        // The stored bytes are the upload as given, served with a MIME type chosen by the
        // extension.
        doc.filePath = m_data.addFile(name, ext == QLatin1String("pdf") ? "application/pdf" : "text/plain; charset=utf-8", file.data);
        doc.createdAt = QDateTime::currentDateTime();
        m_data.documents.push_back(doc);
        // The upload answer always reports 100%, independent of statusOf.
        return {{"id", doc.id}, {"file_url", u8(call.url(doc.filePath))}, {"name", u8(name)}, {"progress", "100%"}};
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/preview-document-segments/", Bearer, [docsOf](Call &call) -> Json {
        // The rule is parsed before the documents are looked up, so a bad rule is rejected first.
        // Nothing is stored: segments are cut fresh and listed in document order, each with its
        // UTF-16 length and source file name.
        const SegmentRule rule = ruleOf(call.body());
        const std::vector<DocumentRecord *> docs = docsOf(call);
        Json segments = Json::array();
        for (const DocumentRecord *d : docs) {
            for (const QString &s : segmentText(d->text, rule))
                segments.push_back({{"length", qint64(s.size())}, {"content", u8(s)}, {"file_name", u8(d->name)}});
        }
        return {{"segments", std::move(segments)}};
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/create-dataset/", Bearer, [this, docsOf, link](Call &call) -> Json {
        const Fields b = call.body();
        // The name must be filled in; the description may be empty.
        const QString name = b.filledText("name", QStringLiteral("知识库名称不能为空"));
        const QString description = b.text("description");
        const SegmentRule rule = ruleOf(b);
        const std::vector<DocumentRecord *> docs = docsOf(call);
        // All checks run before the record is built and appended, so a rejected request adds no
        // dataset.
        DatasetRecord ds;
        ds.id = m_data.nextId();
        ds.ownerId = call.userId();
        ds.name = name;
        ds.description = description;
        link(ds, docs, rule);
        m_data.datasets.push_back(ds);
        return {{"status", "success"}, {"dataset_id", ds.id}};
    });

    endpoint(ai, m_data, "POST", "/api/v1/chat/link-dataset-document/", Bearer, [this, docsOf, link](Call &call) -> Json {
        const Fields b = call.body();
        // Uses the same rule checks and link step as creation: it adds only documents not yet
        // listed and recuts every document given.
        DatasetRecord &ds = ownDataset(call, b.integer("dataset_id"));
        const SegmentRule rule = ruleOf(b);
        link(ds, docsOf(call), rule);
        return Json::object();
    });

    endpoint(ai, m_data, "GET", "/api/v1/chat/test-dataset-hits/", Bearer, [this](Call &call) -> Json {
        const QString question = call.query("question").trimmed();
        // dataset_ids is read as repeated query values. Each value must parse as an integer and
        // name one of the caller's datasets, otherwise the whole request is rejected.
        const QStringList ids = call.request().queryValues(QStringLiteral("dataset_ids"));
        if (ids.isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("缺少参数 dataset_ids")};
        if (question.isEmpty())
            throw Rejected{kBadRequest, QStringLiteral("问题不能为空")};
        struct Hit {
            QString content, file, dataset;
            double score;
        };
        std::vector<Hit> hits;
        for (const QString &idText : ids) {
            bool isNumber = false;
            const qint64 id = idText.toLongLong(&isNumber);
            if (!isNumber)
                throw Rejected{kBadRequest, QStringLiteral("参数 dataset_ids 应为整数")};
            const DatasetRecord &ds = ownDataset(call, id);
            for (qint64 docId : ds.documentIds) {
                const DocumentRecord *doc = m_data.document(docId);
                if (!doc || statusOf(*doc) != 1)
                    continue;
                for (const QString &s : doc->segments) {
                    // Only segments scoring above zero against the trimmed question count. A
                    // repeated dataset id adds its hits again.
                    if (const double score = hitScore(question, s); score > 0)
                        hits.push_back({s, doc->name, ds.name, rounded(score)});
                }
            }
        }
        // The stable sort keeps dataset, document and segment order among equal rounded scores,
        // and at most the top 10 are returned.
        std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.score > b.score; });
        Json out = Json::array();
        for (size_t i = 0; i < hits.size() && i < 10; ++i)
            out.push_back({{"content", u8(hits[i].content)}, {"score", hits[i].score}, {"file_name", u8(hits[i].file)},
                           {"dataset_name", u8(hits[i].dataset)}});
        return {{"hits", std::move(out)}};
    });
}
} // namespace devserver
