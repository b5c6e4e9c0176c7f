#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "chat/composer_drafts.h"
#include "model/chat/ai_assistant_chat_list_model.h"
#include "model/chat/chat_api_upload_file_model.h"
#include "model/chat/chat_msg_model.h"
#include "base/list_scroll_controller.h"
#include "model/chat/chat_status_type.h"
#include "model/chat/chat_upload_file_model.h"
#include "net/home_service.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppSettingModel;
struct AvailableAiAssistants;
class PreferenceStore;
struct DeleteAiAssistantEvent;
struct SelectAiAssistantEvent;

// The one controller of the chat, alive for the whole run: the current conversation's
// messages and the composer's state, the choice of assistant and conversation, paging,
// sending and the streamed reply. Every change of assistant or conversation first passes
// the stop gate `stopRequestMsg`.
class HomeChatController : public Controller
{
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    using ChatItem = std::shared_ptr<AiAssistantChatListItem>;
    using Attachment = std::shared_ptr<ChatUploadFileModel>;

    // Finds the preference store and AppSettingModel in the registry.
    explicit HomeChatController(QObject *parent = nullptr);
    ~HomeChatController() override;

    // Newest first. The list object itself is shared with the message cache; never null.
    Rx<ChatMsgListPtr> msgList{std::make_shared<ChatMsgList>()};
    RxList<Attachment> attachments;
    Rx<bool> needCenterInput{false};
    Rx<bool> showBackToBottom{false};
    Rx<bool> canSendMsg{false};
    Rx<bool> isLoading{false};
    bool isStopping = false;
    Rx<bool> hasMoreMsg{true};
    Rx<bool> errorFlag{false};
    bool isLoadingMore = false;
    int msgPage = 1;
    int chatListPage = 1;
    Rx<bool> hasMoreChatList{true};
    // The accessed assistants could not be loaded and none is current: the pane offers a retry.
    Rx<bool> assistantListError{false};
    // The current assistant's conversation list could not be loaded: the pane offers a retry.
    Rx<bool> chatListError{false};
    Rx<std::shared_ptr<AiAssistantChatListModel>> chatListModel;
    Rx<ChatStatusType> chatStatus{ChatStatusType::IDLE};
    Rx<qint64> hoverChatId{0};
    // The composer's text.
    Rx<QString> inputController;
    // Its caret and selection, kept up to date by the composer; set here to give a draft back.
    Rx<TextSelection> inputSelection;
    Rx<qint64> msgIsHover{0};
    Rx<qint64> msgEditing{0};
    ListScrollController scrollController;
    bool forceNew = false;

    // --- assistants and conversations ---
    void initSetting();
    void onResume();
    void getUserAssistantList();
    void getAiAssistantChatList(bool needCheckLast = false);
    void getAiAssistantChatListLoadmore();
    // The pane's retry: loads again what failed, the assistants or the conversation list.
    void retryFailedLoad();
    void clickConversation(const ChatItem &item);
    void creatNewConversation(std::function<void(const ChatItem &)> onSuccess = {});
    void createPreviewConversation(qint64 assistantId, std::function<void(const ChatItem &)> onCreated,
                                   bool isFirstTime = false);
    void closePreviewConversation();
    void getConversationList(int page, Callback onSuccess = {}, Callback onError = {});
    void editConversationName(const QString &title, const ChatItem &item);
    // The group is named by its date: its position in the list may change while deleting.
    void deleteConversation(const QString &groupDate, const ChatItem &item);
    void setCurHoverChatId(qint64 id) { hoverChatId.set(id); }
    void scrollToBottom();
    void updateNeedCenterInput();

    // --- sending and the streamed reply ---
    // `text` is taken by value: the composer passes its own text, which this clears.
    void sendRequestMsg(QString text, const QString &fromMsgId = {},
                        const std::optional<std::vector<ChatApiUploadFileModel>> &reSendMsgFileList = std::nullopt);
    void stopRequestMsg(bool isStopByUser = false, Callback onSuccess = {}, Callback onError = {});
    void regenerateChat();
    void deleteMsgAndResend(const std::shared_ptr<ChatMsgModel> &message, const QString &text);
    void updateCheckCanSendMsg();
    void setMsgEditing(qint64 msgId) { msgEditing.set(msgId); }
    void setMsgIsHover(qint64 msgId) { msgIsHover.set(msgId); }
    void addMsg(const std::shared_ptr<ChatMsgModel> &message);
    void onReceiveMsg(const std::shared_ptr<ChatMsgModel> &aiMsg);

    // --- attachments ---
    // The composer's add-file button: one file of any type, checked, then uploaded.
    void pickUploadFile();
    void uploadFilePathAndGetUrl(const QString &path);
    void uploadFileAgain(const Attachment &attachment);
    void deleteUploadFile(const Attachment &attachment);

    // The token of the request whose stream callbacks still apply.
    static qint64 currentRequestToken() { return s_requestToken; }

signals:
    // A conversation became the one shown (the user's choice, a new one, the first load):
    // the composer takes the keyboard.
    void conversationOpened();

private:
    void onSelectAiAssistantEvent(const SelectAiAssistantEvent &event);
    void onDeleteAiAssistantEvent(const DeleteAiAssistantEvent &event);
    void _showFetchedAssistant(const std::shared_ptr<AvailableAiAssistants> &assistant);
    void _onScroll();
    // Another assistant: neither the conversations shown nor the files attached are its own.
    void _onAssistantChanged();
    void _failChatList(qint64 token, qint64 assistantId);
    void _onLoadMore();
    void dealWithChatResult(qint64 assistantId, const std::shared_ptr<AiAssistantChatListModel> &list,
                            bool needCheckLast);
    // Opens a conversation; one the user did not choose keeps the composer's files, and the
    // text typed while no conversation was shown.
    void _openConversation(const ChatItem &item, bool keepComposer);
    // The composer's unsent text of the current conversation is kept for the user's return.
    void _keepDraft();
    // The composer shows the current conversation's draft, or nothing; with `keepTyped` a
    // text typed meanwhile stays instead.
    void _showDraft(bool keepTyped);
    void _getConversationList(int page, Callback onSuccess, Callback onError, bool keepComposer);
    void _clearMessageList();
    void resetStatus(bool keepComposer = false);
    void _checkNeedRemoveFirstMsg();
    void _onReceiveMsgCompelete(bool stopByUser = false);
    // A reply the stop gate cut for a change of conversation or assistant is a stopped one.
    void _markCutReply();
    // A reply the user stopped shows the server's copy of it.
    void _takeKeptReply();
    // Saves `title` for the conversation of `item` and shows it wherever that conversation is
    // listed, unless the user has renamed it since the count `renames`.
    void _saveTitle(const QString &title, const ChatItem &item, int renames);
    // Not while a reply runs ("内容生成中"), nor an empty question without files, nor a new
    // question while a composer attachment is unfinished; each refusal says why.
    bool _checkSendAllowed(const QString &text, bool hasFiles, bool resend) const;
    bool _attachmentsReady() const;
    void _upload(const Attachment &attachment);
    void _deleteConversation(const QString &groupDate, const ChatItem &item);
    // The running reply ends here, without a stop request: nothing of it is followed.
    void _dropRunningReply();
    // Sign-out: the running reply is closed and nothing of the user's chat stays.
    void _resetForSignOut();

    std::optional<qint64> curAssistantId() const;
    qint64 curChatId() const;
    qint64 readPrefInt(const QString &key) const;
    void writePrefInt(const QString &key, qint64 value);
    // Loads share `isLoading`: each takes a token, and only the newest one clears the flag.
    qint64 _beginLoading();
    void _endLoading(qint64 token);
    // A question that waited for its conversation: sent there once it has loaded, otherwise
    // put back into the composer.
    void _deliverPendingQuestion(qint64 loadedChatId, bool loaded);
    void _endChatListLoadMore(const std::shared_ptr<AiAssistantChatListModel> &requested);

    static qint64 s_requestToken;

    PreferenceStore *m_prefs = nullptr;
    AppSettingModel *m_appSetting = nullptr;
    HomeService m_homeService;
    qint64 lastSelectEventMs = 0;
    qint64 m_loadToken = 0;
    // The assistant the shown conversation list and the composer's files belong to.
    std::optional<qint64> m_listedAssistantId;
    bool m_chatListCheckLast = false; // how the failed conversation-list load was asked
    // The list whose next page is on its way; a list reloaded meanwhile may ask for its own.
    std::weak_ptr<AiAssistantChatListModel> m_chatListLoadingMore;
    // A question typed while no conversation was current, and the conversation created for it
    // (-1 until created).
    std::optional<QString> m_pendingQuestion;
    qint64 m_pendingQuestionChatId = -1;
    // How often the user renamed each conversation: a title asked for before the last
    // rename no longer applies.
    QHash<qint64, int> m_userRenames;
    ComposerDrafts m_drafts;
};
