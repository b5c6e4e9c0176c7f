/*
 * Sends the chat requests. Each method turns its arguments into a Json body or query, names a
 * reader for the reply, and passes its callbacks to getApi, postApi, getPageResultApi or upload.
 * Only deleteConversatioin frames its request with an overlay, and that overlay carries its own
 * text. generateTitleByChat hands over a body builder instead of a finished body. getAssistantInfo
 * rewrites the reply's assistantId through assignRequestedId before passing the record on.
 */
#include "net/home_service.h"

#include "net/home_service_support.h"

using namespace service_detail;

void HomeService::editChatTitle(QObject *context, const QString &title, qint64 chatId, Done onSuccess) const
{
    // The chat id goes as text here, while stopSendingMsg and getConversationChatList send it as a
    // number.
    postApi<Json>(context, QStringLiteral("/v1/chat/update-chat-title/"),
                  Json{{"title", text(title)}, {"chat_id", idText(chatId)}}, anyData(),
                  {.onSuccess = ignoringData(std::move(onSuccess))});
}

void HomeService::getConversationChatList(QObject *context, int page, qint64 chatId,
                                          Result<ApiPageResult<ConversationListModel>> onSuccess, Done onError) const
{
    // Built once and copied into both onError and listOrFail, so a failed request and a page that
    // cannot be read end the same way for the caller.
    const ToastThen fail{std::move(onError)};
    // Pages hold 60 messages, and page is sent as given.
    getPageResultApi<ConversationListModel>(
        context, QStringLiteral("/v1/chat/get-msgs-by-chat/"), Json{{"chat_id", chatId}, {"page", page}, {"size", 60}},
        &ConversationListModel::fromJson, {.onError = fail, .onSuccess = listOrFail(std::move(onSuccess), fail)});
}

void HomeService::stopSendingMsg(QObject *context, qint64 chatId, Done onSuccess, Done onError, Done onComplete) const
{
    // The caller's onComplete takes the place of the usual loading dismissal, so ending any
    // overlay is left to the caller.
    postApi<Json>(context, QStringLiteral("/v1/chat/stop-msg/"), Json{{"chat_id", chatId}}, anyData(),
                  {.onError = ThenToast{std::move(onError)},
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = std::move(onComplete)});
}

void HomeService::generateTitleByChat(
    QObject *context, qint64 chatId, const QString &userQuestion, const QString &aiResponse,
    std::function<void(qint64 chatId, const AutoGenerateTitleModel &)> onSuccess) const
{
    // The whole answer goes: its body is made where it is serialised.
    postApi<AutoGenerateTitleModel>(
        context, QStringLiteral("/v1/chat/auto-update-chat-title/"),
        JsonBody(userQuestion.size() + aiResponse.size(),
                 [userQuestion, aiResponse] {
                     // The lambda holds its own copies of both texts, so the body can still be
                     // built after this method has returned. The size hint given to JsonBody is
                     // their combined QString length: 10 and 30 characters give 40.
                     return Json{{"user_question", text(userQuestion)}, {"ai_response", text(aiResponse)}};
                 }),
        &AutoGenerateTitleModel::fromJson,
        {.onSuccess = [chatId, onSuccess = std::move(onSuccess)](const AutoGenerateTitleModel &model) {
            // chatId is captured from the call so the caller can match the title to its chat.
            if (onSuccess)
                onSuccess(chatId, model);
        }});
}

void HomeService::getUserAssistantList(QObject *context, Result<std::vector<UserAssistantModel>> onSuccess,
                                       Done onError) const
{
    // There are two copies of ToastThen{onError}: one for a failed request, and one passed to
    // listOrFail.
    getListApi<UserAssistantModel>(context, QStringLiteral("/v1/user/get-all-accessed-aiassistants/"), Json::object(),
                                   &UserAssistantModel::fromJson,
                                   {.onError = ToastThen{onError},
                                    .onSuccess = listOrFail(std::move(onSuccess), ToastThen{onError})});
}

void HomeService::getAiAssistantChatList(QObject *context, const QString &assistantId, int page,
                                         Result<std::shared_ptr<AiAssistantChatListModel>> onSuccess,
                                         Done onError) const
{
    // Pages hold 20 chats, and the reply is handed on as the shared model.
    getApi<std::shared_ptr<AiAssistantChatListModel>>(
        context, QStringLiteral("/v1/chat/get-chats-by-assistant/"),
        Json{{"assistant_id", text(assistantId)}, {"size", 20}, {"page", page}}, sharedReader<AiAssistantChatListModel>(),
        {.onError = ToastThen{std::move(onError)}, .onSuccess = std::move(onSuccess), .onComplete = onCompleteDismissLoading});
}

void HomeService::createAiAssistantNewConversatioinForPreview(QObject *context, qint64 assistantId,
                                                              Result<ChatItem> onSuccess, Done onError) const
{
    // Same body and reader as createAiAssistantNewConversatioin; only the path differs.
    postApi<ChatItem>(context, QStringLiteral("/v1/chat/create-preview-chat/"), Json{{"assistant_id", idText(assistantId)}},
                      sharedReader<AiAssistantChatListItem>(),
                      {.onError = ToastThen{std::move(onError)}, .onSuccess = std::move(onSuccess)});
}

void HomeService::getAssistantInfo(QObject *context, const QString &assistantId, Result<Assistant> onSuccess) const
{
    getApi<Assistant>(context, QStringLiteral("/v1/chat/get-assistant/"), Json{{"assistant_id", text(assistantId)}},
                      sharedReader<AvailableAiAssistants>(),
                      {.onError = onErrorToastMsg,
                       .onSuccess = [assistantId, onSuccess = std::move(onSuccess)](const Assistant &assistant) {
                           // A bad id has already shown the toast, and the caller then hears
                           // nothing, since this method takes no onError.
                           if (!assignRequestedId(*assistant, assistantId))
                               return;
                           if (onSuccess)
                               onSuccess(assistant);
                       }});
}

void HomeService::createAiAssistantNewConversatioin(QObject *context, qint64 assistantId, Result<ChatItem> onSuccess,
                                                    Done onError) const
{
    postApi<ChatItem>(context, QStringLiteral("/v1/chat/create-chat/"), Json{{"assistant_id", idText(assistantId)}},
                      sharedReader<AiAssistantChatListItem>(),
                      {.onError = ToastThen{std::move(onError)}, .onSuccess = std::move(onSuccess)});
}

void HomeService::deleteConversatioin(QObject *context, qint64 chatId, Done onSuccess) const
{
    // An overlay with its own text frames the delete.
    const CallOverlay overlay = callOverlay(context, QStringLiteral("删除中"));
    postApi<Json>(context, QStringLiteral("/v1/chat/delete-chat/"), Json{{"chat_id", idText(chatId)}}, anyData(),
                  {.onStart = overlay.onStart,
                   .onError = onErrorToastMsg,
                   .onSuccess = ignoringData(std::move(onSuccess)),
                   .onComplete = overlay.onComplete});
}

void HomeService::newUploadFileFromChat(QObject *context, const QString &file, Result<NewChatUploadFileModel> onSuccess,
                                        ProgressCallback onSendProgress, Done onError) const
{
    // onSendProgress is passed straight through for upload progress. No overlay is raised.
    upload<NewChatUploadFileModel>(context, QStringLiteral("/v1/chat/upload/"), UploadForm::file(file),
                                   &NewChatUploadFileModel::fromJson,
                                   {.onError = ToastThen{std::move(onError)},
                                    .onSuccess = std::move(onSuccess),
                                    .onSendProgress = std::move(onSendProgress)});
}
