/*
 * Wraps the drawing-task endpoints of HomeService: each method builds a JSON body or a path and
 * hands it, with a reply reader and a set of callbacks, to the shared getApi, getListApi or
 * postApi helpers. Every submission reads its reply through `submitted`, so a reply without a task
 * id reaches the error callback and never onSuccess. Most calls show the loading overlay from
 * callOverlay and toast an error before calling the caller's callback (ToastThen). The follow-up
 * action reports failures through actionFailure instead, and when a modal step is asked for it
 * goes straight on to paintImageModal with the id the action returned.
 */
#include "net/home_service.h"

#include "config/kavri_utils.h"
#include "model/paint/draw_pic_chat_model.h"
#include "net/home_service_support.h"

#include <QUrl>

using namespace service_detail;

namespace {
// Sent as "botType" by imagine, describe, blend and shorten; the action and modal bodies leave it
// out.
const char *const kBotType = "MID_JOURNEY";

// The text is sent as it is after the data-URL prefix, with no check that it is base64 or a PNG,
// so callers pass the bare base64 without a prefix of their own.
Json prefixedImage(const QString &base64) { return text(QStringLiteral("data:image/png;base64,") + base64); }

// Keeps the order of base64List; an empty list gives an empty array, so "base64Array" is still in
// the body.
Json prefixedImages(const QStringList &base64List)
{
    Json images = Json::array();
    for (const QString &base64 : base64List)
        images.push_back(prefixedImage(base64));
    return images;
}

// The errors of a follow-up action and of its modal step: the server's own reason for the
// codes that carry one, otherwise the task is taken as expired.
// Every submission answers with the new task's id; a reply without one started nothing
// that could be followed, so it takes the failure path like an unreadable reply.
std::optional<MidjourneyCommitData> submitted(const Json &json)
{
    auto data = MidjourneyCommitData::fromJson(json);
    // A reply that cannot be read, one with no result, and one whose result is empty text each
    // give nullopt.
    if (!data || !data->result || data->result->isEmpty())
        return std::nullopt;
    return data;
}

// A task of the list read straight into its card, on the worker with the rest of the reply.
std::optional<std::shared_ptr<DrawPicChatModel>> taskCard(const Json &json)
{
    // A task that cannot be read yields nullopt; one that can is converted into a card by
    // KavriUtils::convertMsgFromApi.
    const auto task = MidjourneyData::fromJson(json);
    if (!task)
        return std::nullopt;
    return KavriUtils::convertMsgFromApi(*task);
}

// For example, code 1002 toasts the server's message, while 500 toasts the fixed expired-task
// text; either way onError runs afterwards if it is set. The same callback serves both the action
// and its modal step.
HomeService::CodeMsgCallback actionFailure(HomeService::Done onError)
{
    return [onError = std::move(onError)](int code, const QString &msg) {
        const bool serverReason = code == 400 || code == 1001 || code == 1002 || code == 1003;
        kavriCommonToast(serverReason ? msg : QStringLiteral("任务已过期，请重新输入提示词生成"), 0);
        if (onError)
            onError();
    };
}
} // namespace

// The optional list goes to onSuccess as it is, so here the caller handles an unreadable list
// itself, unlike getPaintRecommendColumnDetail, which wraps it in listOrFail.
void HomeService::getPaintConversationChatList(QObject *context,
                                               Result<std::optional<std::vector<TaskCard>>> onSuccess,
                                               Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    getListApi<TaskCard>(context, QStringLiteral("/v1/chat/ai-drawing-tasks/"), Json::object(), &taskCard,
                         {.onStart = overlay.onStart,
                          .onError = ToastThen{std::move(onError)},
                          .onSuccess = std::move(onSuccess),
                          .onComplete = overlay.onComplete});
}

void HomeService::paintImageFetch(QObject *context, const QString &taskId, Result<MidjourneyData> onSuccess,
                                  Done onError) const
{
    // The id comes from the server: one path segment, whatever it holds.
    const QString path = QStringLiteral("/v1/chat/mj/task/") + QString::fromLatin1(QUrl::toPercentEncoding(taskId))
                         + QStringLiteral("/fetch");
    // No overlay and no toast: the error lambda drops the code and message and only calls onError,
    // so this fetch fails without any visible message.
    getApi<MidjourneyData>(context, path, Json::object(), &MidjourneyData::fromJson,
                           {.onError =
                                [onError = std::move(onError)](int, const QString &) {
                                    if (onError)
                                        onError();
                                },
                            .onSuccess = std::move(onSuccess)});
}

void HomeService::paintImage(QObject *context, const QString &textPrompt, const QString &parameters,
                             const QStringList &base64List, Result<MidjourneyCommitData> onSuccess,
                             Done onError) const
{
    // notifyHook and state always go out as empty strings; the images are sent as data URLs.
    postApi<MidjourneyCommitData>(context, QStringLiteral("/v1/chat/mj/submit/imagine"),
                                  Json{{"textPrompt", text(textPrompt)},
                                       {"parameters", text(parameters)},
                                       {"notifyHook", ""},
                                       {"state", ""},
                                       {"botType", kBotType},
                                       {"base64Array", prefixedImages(base64List)}},
                                  &submitted,
                                  {.onError = ToastThen{std::move(onError)}, .onSuccess = std::move(onSuccess)});
}

// Submits a follow-up action on a task and, when needModal is true, its modal step, so the caller
// gets a single result for both.
void HomeService::paintImageActionPay(QObject *context, const QString &textPrompt, const QString &parameters,
                                      const QString &customId, bool needModal, const QString &modalPrompt,
                                      const QString &taskId, Result<MidjourneyCommitData> onSuccess,
                                      Done onError) const
{
    // Built once and copied into both the action's onError and the success lambda, so a failed
    // modal step toasts and calls onError the same way a failed action does.
    const CodeMsgCallback fail = actionFailure(std::move(onError));
    postApi<MidjourneyCommitData>(
        context, QStringLiteral("/v1/chat/mj/submit/action"),
        Json{{"customId", text(customId)},
             {"taskId", text(taskId)},
             {"textPrompt", text(textPrompt)},
             {"parameters", text(parameters)}},
        &submitted,
        {.onError = fail,
         .onSuccess = [context, needModal, modalPrompt, fail,
                       onSuccess = std::move(onSuccess)](const MidjourneyCommitData &data) {
             // Without a modal step, the action's own commit data is the result.
             if (!needModal) {
                 if (onSuccess)
                     onSuccess(data);
                 return;
             }
             // data.result is set and non-empty here, because `submitted` passes nothing else to
             // onSuccess. The lambda holds no `this`, so a default-constructed HomeService makes
             // the call. The caller's onSuccess then receives the modal's commit data, not the
             // action's. Only this step shows the overlay.
             HomeService().paintImageModal(context, modalPrompt, *data.result, onSuccess, fail);
         }});
}

void HomeService::paintImageModal(QObject *context, const QString &prompt, const QString &taskId,
                                  Result<MidjourneyCommitData> onSuccess, CodeMsgCallback onError) const
{
    const CallOverlay overlay = callOverlay(context);
    Json body = Json::object();
    // An empty prompt leaves the key out of the body altogether; taskId is always sent.
    if (!prompt.isEmpty())
        body["prompt"] = text(prompt);
    body["taskId"] = text(taskId);
    postApi<MidjourneyCommitData>(context, QStringLiteral("/v1/chat/mj/submit/modal"), body,
                                  &submitted,
                                  {.onStart = overlay.onStart,
                                   .onError = std::move(onError),
                                   .onSuccess = std::move(onSuccess),
                                   .onComplete = overlay.onComplete});
}

void HomeService::deletePaintMsg(QObject *context, const QString &id, Done onSuccess, Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // anyData accepts any reply data, and ignoringData drops it, so onSuccess only learns that the
    // delete succeeded.
    postApi<Json>(context, QStringLiteral("/v1/chat/delete-ai-drawing-task/"), Json{{"id", text(id)}}, anyData(),
                  {.onStart = overlay.onStart,
                   .onError = ToastThen{std::move(onError)},
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = overlay.onComplete});
}

void HomeService::paintDescribe(QObject *context, const QString &base64, Result<MidjourneyCommitData> onSuccess,
                                Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // The single image goes out as a data URL under "base64", not in an array.
    postApi<MidjourneyCommitData>(context, QStringLiteral("/v1/chat/mj/submit/describe"),
                                  Json{{"botType", kBotType}, {"base64", prefixedImage(base64)}},
                                  &submitted,
                                  {.onStart = overlay.onStart,
                                   .onError = ToastThen{std::move(onError)},
                                   .onSuccess = std::move(onSuccess),
                                   .onComplete = overlay.onComplete});
}

void HomeService::blendImage(QObject *context, const QString &dimensions, const QStringList &base64List,
                             Result<MidjourneyCommitData> onSuccess, Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // dimensions is sent as text, without a check against any set of values.
    postApi<MidjourneyCommitData>(
        context, QStringLiteral("/v1/chat/mj/submit/blend"),
        Json{{"dimensions", text(dimensions)}, {"botType", kBotType}, {"base64Array", prefixedImages(base64List)}},
        &submitted,
        {.onStart = overlay.onStart,
         .onError = ToastThen{std::move(onError)},
         .onSuccess = std::move(onSuccess),
         .onComplete = overlay.onComplete});
}

void HomeService::paintShorten(QObject *context, const QString &textPrompt, const QString &parameters,
                               Result<MidjourneyCommitData> onSuccess, Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // Sends the prompt and its parameters as separate fields, as paintImage does.
    postApi<MidjourneyCommitData>(
        context, QStringLiteral("/v1/chat/mj/submit/shorten"),
        Json{{"textPrompt", text(textPrompt)}, {"parameters", text(parameters)}, {"botType", kBotType}},
        &submitted,
        {.onStart = overlay.onStart,
         .onError = ToastThen{std::move(onError)},
         .onSuccess = std::move(onSuccess),
         .onComplete = overlay.onComplete});
}

void HomeService::getPaintRecommendColumnDetail(QObject *context,
                                                Result<std::vector<PaintRecommendListItem>> onSuccess,
                                                Done onError) const
{
    const CallOverlay overlay = callOverlay(context);
    // onError is copied rather than moved because two callbacks use it: a failed request and an
    // unreadable list (sent as kNetworkErrorMsg through listOrFail) both toast and then call it.
    getListApi<PaintRecommendListItem>(context, QStringLiteral("/v1/chat/get-categories-with-drawings/"),
                                       Json::object(), &PaintRecommendListItem::fromJson,
                                       {.onStart = overlay.onStart,
                                        .onError = ToastThen{onError},
                                        .onSuccess = listOrFail(std::move(onSuccess), ToastThen{onError}),
                                        .onComplete = overlay.onComplete});
}
