/*
 * Sends the knowledge-base requests. strategyJson and docIds build the body parts that
 * previewFilePart, createDataSet and linkDocToDataSet share. Each of these three first checks that
 * every file has an id; if one lacks it, nothing is sent and the failure goes to failLater with
 * context instead of a direct call. The overlay from callOverlay is taken before that check, but
 * its onStart and onComplete are passed only into the request, so the early-failure path never
 * uses them.
 */
#include "net/home_service.h"

#include "base/my_log.h"
#include "net/home_service_support.h"

using namespace service_detail;

namespace {
Json strategyJson(const HomeService::SegmentStrategy &strategy)
{
    // With autoStrategy, only the type is sent and every other field is ignored. Otherwise all
    // fields go: separators ["\n"], removeWhitespace false and maxLength 500 give type "custom",
    // separators ["\n"], remove_continuous_whitespace false and max_length 500.
    if (strategy.autoStrategy)
        return Json{{"type", "auto"}};
    Json separators = Json::array();
    for (const QString &separator : strategy.separators)
        separators.push_back(text(separator));
    return Json{{"type", "custom"},
                {"separators", separators},
                {"remove_continuous_whitespace", strategy.removeWhitespace},
                {"max_length", strategy.maxLength}};
}

// The documents' ids in order; none when a document has no id (it cannot be referred to).
std::optional<Json> docIds(const std::vector<FileResult> &files)
{
    // An empty file list gives an empty array, not a failure.
    Json ids = Json::array();
    for (const FileResult &file : files) {
        // The first file without an id fails the whole list, and the ids gathered before it are
        // dropped.
        if (!file.id) {
            MyLog::error(QStringLiteral("knowledge-base request: a document without an id"));
            return std::nullopt;
        }
        ids.push_back(*file.id);
    }
    return ids;
}
} // namespace

void HomeService::getDataSetList(QObject *context, Result<DataSetList> onSuccess, Done onError) const
{
    // onError is copied into two ToastThen objects: one for a failed request, and one passed to
    // listOrFail.
    getListApi<std::shared_ptr<DataSetListModel>>(
        context, QStringLiteral("/v1/chat/get-datasets/"), Json::object(), &DataSetListModel::fromJson,
        {.onError = ToastThen{onError},
         .onSuccess = listOrFail(std::move(onSuccess), ToastThen{onError}),
         .onComplete = onCompleteDismissLoading});
}

void HomeService::getDataset(QObject *context, const QString &datasetId, Result<DataSetDetailModel> onSuccess) const
{
    // No overlay and no onComplete are passed.
    getApi<DataSetDetailModel>(context, QStringLiteral("/v1/chat/get-dataset/"), Json{{"dataset_id", text(datasetId)}},
                               &DataSetDetailModel::fromJson,
                               {.onError = onErrorToastMsg, .onSuccess = std::move(onSuccess)});
}

void HomeService::deleteDataSetFile(QObject *context, const QString &datasetId, Done onSuccess) const
{
    const CallOverlay overlay = callOverlay(context);
    // The overlay frames the request, and the reply's data is ignored.
    postApi<Json>(context, QStringLiteral("/v1/chat/delete-dataset/"), Json{{"dataset_id", text(datasetId)}}, anyData(),
                  {.onStart = overlay.onStart,
                   .onError = onErrorToastMsg,
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = overlay.onComplete});
}

void HomeService::updateDataset(QObject *context, const QString &datasetId, const QString &name,
                                const QString &description, Done onSuccess) const
{
    postApi<Json>(context, QStringLiteral("/v1/chat/update-dataset/"),
                  Json{{"dataset_id", text(datasetId)}, {"name", text(name)}, {"description", text(description)}},
                  anyData(),
                  {.onError = onErrorToastMsg,
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = onCompleteDismissLoading});
}

void HomeService::searchDoc(QObject *context, const QString &datasetId, const QString &searchQuery, int page,
                            Result<ApiPageResult<Document>> onSuccess) const
{
    // Pages hold 10 documents, and the caller's callback is wrapped by onSuccessIfNotNull.
    getPageResultApi<Document>(
        context, QStringLiteral("/v1/chat/get-documents-by-search/"),
        Json{{"dataset_id", text(datasetId)}, {"search_query", text(searchQuery)}, {"page", page}, {"size", 10}},
        &Document::fromJson,
        {.onError = onErrorToastMsg,
         .onSuccess = onSuccessIfNotNull(std::move(onSuccess)),
         .onComplete = onCompleteDismissLoading});
}

void HomeService::deleteDoc(QObject *context, const QString &datasetId, const QString &docId, Done onSuccess) const
{
    postApi<Json>(context, QStringLiteral("/v1/chat/unlink-dataset-document/"),
                  Json{{"dataset_id", text(datasetId)}, {"doc_id", text(docId)}}, anyData(),
                  {.onError = onErrorToastMsg,
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = onCompleteDismissLoading});
}

void HomeService::uploadDataSetFile(QObject *context, const QString &file, Result<FileResult> onSuccess) const
{
    // An overlay with its own text frames the upload.
    const CallOverlay overlay = callOverlay(context, QStringLiteral("上传中"));
    UploadForm form = UploadForm::file(file);
    // The form built by UploadForm::file gets an extra upload_method field set to "file" before it
    // is sent.
    form.fields["upload_method"] = "file";
    upload<FileResult>(context, QStringLiteral("/v1/chat/create-document/"), std::move(form), &FileResult::fromJson,
                       {.onStart = overlay.onStart,
                        .onError = onErrorToastMsg,
                        .onSuccess = std::move(onSuccess),
                        .onComplete = overlay.onComplete});
}

void HomeService::previewFilePart(QObject *context, const std::vector<FileResult> &files,
                                  const SegmentStrategy &strategy, Result<FilePartResult> onSuccess,
                                  MsgCallback onError) const
{
    const CallOverlay overlay = callOverlay(context);
    const auto ids = docIds(files);
    if (!ids) {
        // Only the caller's onError runs here, and only if it is set, with kNetworkErrorMsg. No
        // toast is shown on this path.
        failLater(context, [onError] {
            if (onError)
                onError(kNetworkErrorMsg);
        });
        return;
    }
    postApi<FilePartResult>(context, QStringLiteral("/v1/chat/preview-document-segments/"),
                            Json{{"doc_ids", *ids}, {"strategy", strategyJson(strategy)}}, &FilePartResult::fromJson,
                            {.onStart = overlay.onStart,
                             .onError = onErrorForwardMsg(std::move(onError)),
                             .onSuccess = std::move(onSuccess),
                             .onComplete = overlay.onComplete});
}

void HomeService::createDataSet(QObject *context, const QString &name, const QString &description,
                                const std::vector<FileResult> &files, const SegmentStrategy &strategy,
                                Result<CreateDataSetResult> onSuccess, MsgCallback onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // Built once, so the missing-id failure and a failed request reach the caller through the same
    // ForwardThenToast. The early failure passes kNetworkErrorCode and kNetworkErrorMsg.
    const ForwardThenToast fail{std::move(onError)};
    const auto ids = docIds(files);
    if (!ids) {
        failLater(context, [fail] { fail(kNetworkErrorCode, kNetworkErrorMsg); });
        return;
    }
    postApi<CreateDataSetResult>(context, QStringLiteral("/v1/chat/create-dataset/"),
                                 Json{{"name", text(name)},
                                      {"description", text(description)},
                                      {"doc_ids", *ids},
                                      {"strategy", strategyJson(strategy)}},
                                 &CreateDataSetResult::fromJson,
                                 {.onStart = overlay.onStart,
                                  .onError = fail,
                                  .onSuccess = std::move(onSuccess),
                                  .onComplete = overlay.onComplete});
}

void HomeService::linkDocToDataSet(QObject *context, qint64 datasetId, const std::vector<FileResult> &files,
                                   const SegmentStrategy &strategy, Done onSuccess, MsgCallback onError) const
{
    const CallOverlay overlay = callOverlay(context);
    const ForwardThenToast fail{std::move(onError)};
    const auto ids = docIds(files);
    if (!ids) {
        // The same early failure as in createDataSet.
        failLater(context, [fail] { fail(kNetworkErrorCode, kNetworkErrorMsg); });
        return;
    }
    postApi<Json>(context, QStringLiteral("/v1/chat/link-dataset-document/"),
                  Json{{"dataset_id", datasetId}, {"doc_ids", *ids}, {"strategy", strategyJson(strategy)}}, anyData(),
                  {.onStart = overlay.onStart,
                   .onError = fail,
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = overlay.onComplete});
}

void HomeService::sendHitTestContent(QObject *context, const DataSetList &datasets, const QString &question,
                                     Result<HitTestResult> onSuccess, Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // Null datasets are skipped, as in updateRole. With none left, the query carries an empty
    // array.
    Json ids = Json::array();
    for (const auto &dataset : datasets) {
        if (dataset)
            ids.push_back(dataset->id);
    }
    // The ids and the question go to getApi as its query Json, and onError goes through ThenToast.
    getApi<HitTestResult>(context, QStringLiteral("/v1/chat/test-dataset-hits/"),
                          Json{{"dataset_ids", ids}, {"question", text(question)}}, &HitTestResult::fromJson,
                          {.onStart = overlay.onStart,
                           .onError = ThenToast{std::move(onError)},
                           .onSuccess = std::move(onSuccess),
                           .onComplete = overlay.onComplete});
}
