#pragma once

// The endpoints of the AI-side server, one method per endpoint. Each method builds the
// path and the body or query, calls one request helper and returns at once; overlay,
// toasts and the caller's callbacks follow on the UI thread in the helper's order (overlay
// shown first, then success or error, then the overlay dismissed). Callbacks are dropped,
// unrun, once `context` (the caller) is destroyed. No state: each controller keeps its own
// instance.

#include "net/api_response.h"

#include "model/assistant/available_ai_assistants.h"
#include "model/assistant/scenario_categories_model.h"
#include "model/assistant/user_assistant_model.h"
#include "model/chat/ai_assistant_chat_list_item.h"
#include "model/chat/ai_assistant_chat_list_model.h"
#include "model/chat/auto_generate_title_model.h"
#include "model/chat/chat_api_upload_file_model.h"
#include "model/chat/conversation_list_model.h"
#include "model/knowledge/create_dataset_result.h"
#include "model/knowledge/data_set_detail_model.h"
#include "model/knowledge/data_set_list_model.h"
#include "model/knowledge/file_preview_result.h"
#include "model/knowledge/file_result.h"
#include "model/knowledge/hit_test_result.h"
#include "model/paint/draw_pic_chat_model.h"
#include "model/paint/midjourney_commit_data.h"
#include "model/paint/midjourney_data.h"
#include "model/paint/paint_recommend_list_item.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HomeService
{
public:
    using Done = std::function<void()>;
    using MsgCallback = std::function<void(const QString &msg)>;
    using CodeMsgCallback = std::function<void(int code, const QString &msg)>;
    using ProgressCallback = std::function<void(qint64 sent, qint64 total)>;
    template <class T>
    using Result = std::function<void(const T &)>;
    using Assistant = std::shared_ptr<AvailableAiAssistants>;
    using AssistantList = std::vector<Assistant>;
    using ChatItem = std::shared_ptr<AiAssistantChatListItem>;
    using TaskCard = std::shared_ptr<DrawPicChatModel>;

    // --- chat ---------------------------------------------------------------------------
    // Errors are silent.
    void editChatTitle(QObject *context, const QString &title, qint64 chatId, Done onSuccess) const;
    // A page that cannot be read is reported like an error (toast, then onError).
    void getConversationChatList(QObject *context, int page, qint64 chatId,
                                 Result<ApiPageResult<ConversationListModel>> onSuccess, Done onError) const;
    // Error: onError, then the toast; onComplete after either.
    void stopSendingMsg(QObject *context, qint64 chatId, Done onSuccess, Done onError, Done onComplete) const;
    // Errors are silent. The chat id is not sent, only handed back with the title.
    void generateTitleByChat(QObject *context, qint64 chatId, const QString &userQuestion,
                             const QString &aiResponse,
                             std::function<void(qint64 chatId, const AutoGenerateTitleModel &)> onSuccess) const;
    void getUserAssistantList(QObject *context, Result<std::vector<UserAssistantModel>> onSuccess,
                              Done onError = {}) const;
    void getAiAssistantChatList(QObject *context, const QString &assistantId, int page,
                                Result<std::shared_ptr<AiAssistantChatListModel>> onSuccess, Done onError) const;
    void createAiAssistantNewConversatioinForPreview(QObject *context, qint64 assistantId, Result<ChatItem> onSuccess,
                                                     Done onError) const;
    // The record's assistantId becomes the requested id, whatever the reply's own id.
    void getAssistantInfo(QObject *context, const QString &assistantId, Result<Assistant> onSuccess) const;
    void createAiAssistantNewConversatioin(QObject *context, qint64 assistantId, Result<ChatItem> onSuccess,
                                           Done onError) const;
    void deleteConversatioin(QObject *context, qint64 chatId, Done onSuccess) const;
    // A file that cannot be read ends in the toast and onError.
    void newUploadFileFromChat(QObject *context, const QString &file, Result<NewChatUploadFileModel> onSuccess,
                               ProgressCallback onSendProgress, Done onError) const;

    // --- assistants ---------------------------------------------------------------------
    void getRoleTempList(QObject *context, Result<AssistantList> onSuccess) const;
    // The reply is the draft: its id goes into draftId. Error: the toast, then onError.
    void getAssistantByDraft(QObject *context, const QString &assistantId, Result<Assistant> onSuccess,
                             Done onError = {}) const;
    // The reply's assistantId becomes the requested id and its id goes into draftId. Error:
    // the toast, then onError.
    void updateRole(QObject *context, const QString &assistantId, const QString &name, qint64 dialogueMode,
                    qint64 replyStyle, qint64 replyLanguage, qint64 replyDiversity, const QString &prompt,
                    const QString &briefIntro, const QString &intro, const DataSetList &datasets,
                    Result<Assistant> onSuccess, Done onError = {}) const;
    void publishRole(QObject *context, const QString &assistantId, Done onSuccess) const;
    // No toast: the caller shows the message.
    void createRole2(QObject *context, const QString &name, const QString &prompt, Result<Assistant> onSuccess,
                     MsgCallback onError) const;
    void deleteAiAssistant(QObject *context, qint64 assistantId, Done onError, Done onSuccess) const;
    void bindAiAssistant(QObject *context, qint64 assistantId, Done onError, Done onSuccess) const;
    void detachAiAssistant(QObject *context, qint64 assistantId, Done onError, Done onSuccess) const;
    // A missing or empty list is a failure shown by the toast alone; an error calls onError,
    // then toasts.
    void getConsultantTypeList(QObject *context, Result<std::vector<ScenarioCategoriesModel>> onSuccess,
                               Done onError) const;
    void getUserCreateAssistantList(QObject *context, Result<AssistantList> onSuccess, Done onError) const;

    // --- knowledge bases ----------------------------------------------------------------
    // How documents are cut into segments; with autoStrategy the rest is not sent.
    struct SegmentStrategy {
        bool autoStrategy = true;
        bool removeWhitespace = false;
        QStringList separators;
        qint64 maxLength = 0;
        bool operator==(const SegmentStrategy &) const = default;
    };

    // A missing list is a failure shown by the toast alone.
    void getDataSetList(QObject *context, Result<DataSetList> onSuccess, Done onError) const;
    void getDataset(QObject *context, const QString &datasetId, Result<DataSetDetailModel> onSuccess) const;
    void deleteDataSetFile(QObject *context, const QString &datasetId, Done onSuccess) const;
    void updateDataset(QObject *context, const QString &datasetId, const QString &name, const QString &description,
                       Done onSuccess) const;
    void searchDoc(QObject *context, const QString &datasetId, const QString &searchQuery, int page,
                   Result<ApiPageResult<Document>> onSuccess) const;
    void deleteDoc(QObject *context, const QString &datasetId, const QString &docId, Done onSuccess) const;
    // A file that cannot be read ends in the toast (and the overlay is dismissed).
    void uploadDataSetFile(QObject *context, const QString &file, Result<FileResult> onSuccess) const;
    // No toast: the caller shows the message. Every file needs its id.
    void previewFilePart(QObject *context, const std::vector<FileResult> &files, const SegmentStrategy &strategy,
                         Result<FilePartResult> onSuccess, MsgCallback onError) const;
    // Error: onError(msg), then the toast of the same message.
    void createDataSet(QObject *context, const QString &name, const QString &description,
                       const std::vector<FileResult> &files, const SegmentStrategy &strategy,
                       Result<CreateDataSetResult> onSuccess, MsgCallback onError) const;
    // Error: onError(msg), then the toast of the same message.
    void linkDocToDataSet(QObject *context, qint64 datasetId, const std::vector<FileResult> &files,
                          const SegmentStrategy &strategy, Done onSuccess, MsgCallback onError) const;
    // Error: onError, then the toast.
    void sendHitTestContent(QObject *context, const DataSetList &datasets, const QString &question,
                            Result<HitTestResult> onSuccess, Done onError) const;

    // --- image generation ---------------------------------------------------------------
    // Images are standard Base64 texts; the data-address prefix is added here.

    // The tasks as their cards, in the server's order; the list is passed on also when it
    // is missing.
    void getPaintConversationChatList(QObject *context, Result<std::optional<std::vector<TaskCard>>> onSuccess,
                                      Done onError) const;
    // No toast: the polling decides what a failure means.
    void paintImageFetch(QObject *context, const QString &taskId, Result<MidjourneyData> onSuccess,
                         Done onError) const;
    void paintImage(QObject *context, const QString &textPrompt, const QString &parameters,
                    const QStringList &base64List, Result<MidjourneyCommitData> onSuccess, Done onError) const;
    // A follow-up button; with needModal the modal step follows with modalPrompt. Errors are
    // warning toasts: the server's msg for codes 400, 1001-1003, otherwise the expired-task
    // text; then onError.
    void paintImageActionPay(QObject *context, const QString &textPrompt, const QString &parameters,
                             const QString &customId, bool needModal, const QString &modalPrompt,
                             const QString &taskId, Result<MidjourneyCommitData> onSuccess, Done onError) const;
    // The caller's onError gets the code and msg unchanged.
    void paintImageModal(QObject *context, const QString &prompt, const QString &taskId,
                         Result<MidjourneyCommitData> onSuccess, CodeMsgCallback onError) const;
    void deletePaintMsg(QObject *context, const QString &id, Done onSuccess, Done onError) const;
    void paintDescribe(QObject *context, const QString &base64, Result<MidjourneyCommitData> onSuccess,
                       Done onError) const;
    void blendImage(QObject *context, const QString &dimensions, const QStringList &base64List,
                    Result<MidjourneyCommitData> onSuccess, Done onError) const;
    void paintShorten(QObject *context, const QString &textPrompt, const QString &parameters,
                      Result<MidjourneyCommitData> onSuccess, Done onError) const;
    void getPaintRecommendColumnDetail(QObject *context, Result<std::vector<PaintRecommendListItem>> onSuccess,
                                       Done onError) const;
};
