/*
 * Sends the assistant requests. Each method builds its body or query as Json, picks a reader for
 * the reply's data, and passes its callbacks to getApi, postApi or getListApi as one struct of
 * onStart, onError, onSuccess and onComplete. Calls that return a single assistant read it into a
 * shared AvailableAiAssistants and adjust that record in the success lambda before the caller sees
 * it: they copy id into draftId, or replace assistantId with the requested id through
 * assignRequestedId. Where callOverlay is taken, its onStart and onComplete go into the same call.
 */
#include "net/home_service.h"

#include "base/my_log.h"
#include "net/home_service_support.h"

using namespace service_detail;

namespace service_detail {
// Parses requestedId as a base-10 integer and writes it into assistantId, so "42" sets 42. Text
// that does not parse, such as "abc", logs an error, shows the network-error toast and returns
// false with the record unchanged. Callers must then stop without handing the record on.
bool assignRequestedId(AvailableAiAssistants &assistant, const QString &requestedId)
{
    bool ok = false;
    const qint64 id = requestedId.toLongLong(&ok);
    if (!ok) {
        MyLog::error(QStringLiteral("assistant reply: the requested id is not an integer"));
        onErrorToastMsg(kNetworkErrorMsg);
        return false;
    }
    assistant.assistantId = id;
    return true;
}
} // namespace service_detail

void HomeService::getRoleTempList(QObject *context, Result<AssistantList> onSuccess) const
{
    // The category is fixed in the query. No onStart is passed, so no overlay is raised here, yet
    // onCompleteDismissLoading still receives the completion.
    getListApi<Assistant>(context, QStringLiteral("/v1/chat/get-assistants-by-category/"), Json{{"category_id", 2}},
                          sharedReader<AvailableAiAssistants>(),
                          {.onError = onErrorToastMsg,
                           .onSuccess = onSuccessIfNotNull(std::move(onSuccess)),
                           .onComplete = onCompleteDismissLoading});
}

void HomeService::getAssistantByDraft(QObject *context, const QString &assistantId, Result<Assistant> onSuccess,
                                      Done onError) const
{
    // Taken once, so the same overlay's onStart and onComplete frame this request.
    const CallOverlay overlay = callOverlay(context);
    getApi<Assistant>(context, QStringLiteral("/v1/chat/get-or-create-assistant-draft/"),
                      Json{{"assistant_id", text(assistantId)}}, sharedReader<AvailableAiAssistants>(),
                      {.onStart = overlay.onStart,
                       .onError = ToastThen{std::move(onError)},
                       .onSuccess =
                           [onSuccess = std::move(onSuccess)](const Assistant &draft) {
                               // The write goes through the shared pointer into the parsed record,
                               // the same object the caller then receives.
                               draft->draftId = draft->id;
                               if (onSuccess)
                                   onSuccess(draft);
                           },
                       .onComplete = overlay.onComplete});
}

void HomeService::updateRole(QObject *context, const QString &assistantId, const QString &name, qint64 dialogueMode,
                             qint64 replyStyle, qint64 replyLanguage, qint64 replyDiversity, const QString &prompt,
                             const QString &briefIntro, const QString &intro, const DataSetList &datasets,
                             Result<Assistant> onSuccess, Done onError) const
{
    // Null entries are skipped, so the array sent may be shorter than datasets. With none left,
    // the body carries an empty array.
    Json datasetIds = Json::array();
    for (const auto &dataset : datasets) {
        if (dataset)
            datasetIds.push_back(dataset->id);
    }
    const Json body{{"assistant_id", text(assistantId)},
                    {"name", text(name)},
                    {"dialogue_mode", dialogueMode},
                    {"reply_style", replyStyle},
                    {"reply_language", replyLanguage},
                    {"reply_diversity", replyDiversity},
                    {"prompt", text(prompt)},
                    {"brief_intro", text(briefIntro)},
                    {"intro", text(intro)},
                    {"datasets", datasetIds}};
    // onError is copied rather than moved because both the error path and the success lambda use
    // it.
    postApi<Assistant>(context, QStringLiteral("/v1/chat/update-assistant/"), body,
                       sharedReader<AvailableAiAssistants>(),
                       {.onError = ToastThen{onError},
                        .onSuccess =
                            [assistantId, onSuccess = std::move(onSuccess), onError](const Assistant &assistant) {
                                // The bad id has already been toasted inside assignRequestedId, so
                                // this path also ends in toast then onError, and onSuccess is not
                                // called.
                                if (!assignRequestedId(*assistant, assistantId)) {
                                    if (onError)
                                        onError();
                                    return;
                                }
                                // Set only after the id check passes, so a failed check leaves
                                // draftId as it was read.
                                assistant->draftId = assistant->id;
                                if (onSuccess)
                                    onSuccess(assistant);
                            },
                        .onComplete = onCompleteDismissLoading});
}

void HomeService::publishRole(QObject *context, const QString &assistantId, Done onSuccess) const
{
    // The reply's data is read with anyData and dropped by ignoringData, so onSuccess gets nothing
    // from it.
    postApi<Json>(context, QStringLiteral("/v1/chat/publish-assistant/"), Json{{"assistant_id", text(assistantId)}},
                  anyData(),
                  {.onError = onErrorToastMsg,
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = onCompleteDismissLoading});
}

void HomeService::createRole2(QObject *context, const QString &name, const QString &prompt, Result<Assistant> onSuccess,
                              MsgCallback onError) const
{
    const CallOverlay overlay = callOverlay(context);
    postApi<Assistant>(context, QStringLiteral("/v1/chat/create-assistant/"),
                       Json{{"name", text(name)}, {"prompt", text(prompt)}}, sharedReader<AvailableAiAssistants>(),
                       {.onStart = overlay.onStart,
                        .onError = onErrorForwardMsg(std::move(onError)),
                        .onSuccess = std::move(onSuccess),
                        .onComplete = overlay.onComplete});
}

void HomeService::deleteAiAssistant(QObject *context, qint64 assistantId, Done onError, Done onSuccess) const
{
    const CallOverlay overlay = callOverlay(context);
    postApi<Json>(context, QStringLiteral("/v1/chat/delete-assistant/"), Json{{"assistant_id", idText(assistantId)}},
                  anyData(),
                  {.onStart = overlay.onStart,
                   .onError = ToastThen{std::move(onError)},
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = overlay.onComplete});
}

void HomeService::bindAiAssistant(QObject *context, qint64 assistantId, Done onError, Done onSuccess) const
{
    // Unlike deleteAiAssistant, no overlay and no onComplete are passed. detachAiAssistant below
    // differs from this only in its path.
    postApi<Json>(context, QStringLiteral("/v1/user/attach-user-assistant/"),
                  Json{{"assistant_id", idText(assistantId)}}, anyData(),
                  {.onError = ToastThen{std::move(onError)}, .onSuccess = ignoringData(std::move(onSuccess))});
}

void HomeService::detachAiAssistant(QObject *context, qint64 assistantId, Done onError, Done onSuccess) const
{
    postApi<Json>(context, QStringLiteral("/v1/user/detach-user-assistant/"),
                  Json{{"assistant_id", idText(assistantId)}}, anyData(),
                  {.onError = ToastThen{std::move(onError)}, .onSuccess = ignoringData(std::move(onSuccess))});
}

void HomeService::getConsultantTypeList(QObject *context, Result<std::vector<ScenarioCategoriesModel>> onSuccess,
                                        Done onError) const
{
    getListApi<ScenarioCategoriesModel>(
        context, QStringLiteral("/v1/chat/get-categories-with-assistants/"), Json::object(),
        &ScenarioCategoriesModel::fromJson,
        {.onError = ThenToast{std::move(onError)},
         .onSuccess =
             [onSuccess = std::move(onSuccess)](const std::optional<std::vector<ScenarioCategoriesModel>> &list) {
                 // A missing list and an empty list are both failures. Each shows the
                 // network-error toast only and does not call onError, so the caller's onSuccess
                 // runs only when there is at least one category.
                 if (!list || list->empty())
                     onErrorToastMsg(kNetworkErrorMsg);
                 else if (onSuccess)
                     onSuccess(*list);
             },
         .onComplete = onCompleteDismissLoading});
}

void HomeService::getUserCreateAssistantList(QObject *context, Result<AssistantList> onSuccess, Done onError) const
{
    // onError is copied into two ToastThen objects: one for a failed request, and one passed to
    // listOrFail.
    getListApi<Assistant>(context, QStringLiteral("/v1/user/get-my-aiassistants/"), Json::object(),
                          sharedReader<AvailableAiAssistants>(),
                          {.onError = ToastThen{onError},
                           .onSuccess = listOrFail(std::move(onSuccess), ToastThen{onError}),
                           .onComplete = onCompleteDismissLoading});
}
