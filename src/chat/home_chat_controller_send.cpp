#include "chat/home_chat_controller.h"

#include "base/file_picker.h"
#include "base/ui_feedback.h"
#include "config/app_setting_model.h"
#include "config/kavri_utils.h"
#include "net/stream_utils.h"

#include <QPointer>

#include <algorithm>

qint64 HomeChatController::s_requestToken = 0;

namespace {
// The file type sent with a question: the local path's extension in capitals.
QString fileTypeOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}
} // namespace

void HomeChatController::sendRequestMsg(QString text, const QString &fromMsgId,
                                        const std::optional<std::vector<ChatApiUploadFileModel>> &reSendMsgFileList)
{
    // A resent question carries its own files; the composer keeps its own for the next one.
    const bool resend = reSendMsgFileList.has_value();
    if (!_checkSendAllowed(text, resend ? !reSendMsgFileList->empty() : !attachments.isEmpty(), resend))
        return;
    scrollToBottom();
    msgEditing.set(0);
    if (!m_appSetting->curChat.value()) {
        // Sent once the conversation created for it is current and loaded, so the reload that
        // shows it does not stop the reply; any other conversation loaded first gets it back
        // in the composer. While its conversation is being made, a second send waits too.
        if (m_pendingQuestion && isLoading())
            return;
        m_pendingQuestion = text;
        m_pendingQuestionChatId = -1;
        forceNew = true; // the question needs a conversation even in an empty pane
        creatNewConversation([this](const ChatItem &item) {
            m_pendingQuestionChatId = item && item->id ? *item->id : -1;
        });
        forceNew = false;
        return;
    }
    inputController.set(QString());

    bool idOk = false;
    const qint64 fromId = fromMsgId.toLongLong(&idOk);
    auto userMsg = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = idOk ? fromId : -1, .text = text, .isMe = true});
    if (resend) {
        userMsg->uploadFileList = *reSendMsgFileList;
    } else {
        for (const auto &a : attachments)
            userMsg->uploadFileList.push_back({a->id, a->url, a->name, fileTypeOf(a->path)});
    }
    addMsg(userMsg);
    chatStatus.set(ChatStatusType::GENERATING);
    const qint64 token = ++s_requestToken;
    errorFlag.set(false);
    updateCheckCanSendMsg();
    updateNeedCenterInput();

    const QPointer<HomeChatController> self(this);
    const auto current = [self, token] { return self && token == s_requestToken; };
    StreamUtils::getStream(
        curChatId(), userMsg, token,
        [this, current, resend](const std::shared_ptr<ChatMsgModel> &aiMsg, qint64) {
            if (!current())
                return;
            onReceiveMsg(aiMsg);
            if (!resend)
                attachments.clear();
        },
        [this, current](const std::shared_ptr<ChatMsgModel> &aiMsg, qint64) {
            if (current())
                onReceiveMsg(aiMsg);
        },
        [this, current](qint64) {
            if (!current())
                return;
            errorFlag.set(true);
            chatStatus.set(ChatStatusType::IDLE);
        },
        [this, current](const std::shared_ptr<ChatMsgModel> &, qint64) {
            if (!current())
                return;
            // During a stop the gate finishes the message itself, with the stop's flag.
            if (!isStopping)
                _onReceiveMsgCompelete();
            chatStatus.set(ChatStatusType::IDLE);
            updateCheckCanSendMsg();
        },
        idOk ? fromMsgId : QString());
}

bool HomeChatController::_checkSendAllowed(const QString &text, bool hasFiles, bool resend) const
{
    if (chatStatus() == ChatStatusType::GENERATING) {
        kavriCommonToast(QStringLiteral("内容生成中"), 0);
        return false;
    }
    if (text.trimmed().isEmpty() && !hasFiles) {
        kavriCommonToast(QStringLiteral("请输入提问的内容"), 2);
        return false;
    }
    if (resend)
        return true;
    // A question with a file still on its way (or failed) would go out without it.
    const bool uploading = std::any_of(attachments.begin(), attachments.end(), [](const Attachment &a) {
        return a->status == ChatUploadFileStatus::UPLOADING;
    });
    if (uploading) {
        kavriCommonToast(QStringLiteral("文件上传中，请稍后发送"), 0);
        return false;
    }
    if (!_attachmentsReady()) {
        kavriCommonToast(QStringLiteral("文件上传失败，请重新上传或删除"), 0);
        return false;
    }
    return true;
}

bool HomeChatController::_attachmentsReady() const
{
    return std::all_of(attachments.begin(), attachments.end(),
                       [](const Attachment &a) { return a->status == ChatUploadFileStatus::SUC; });
}

void HomeChatController::addMsg(const std::shared_ptr<ChatMsgModel> &message)
{
    msgList()->insert(msgList()->begin(), message);
    msgList.refresh();
    updateNeedCenterInput();
    _checkNeedRemoveFirstMsg();
}

void HomeChatController::onReceiveMsg(const std::shared_ptr<ChatMsgModel> &aiMsg)
{
    if (chatStatus() != ChatStatusType::GENERATING)
        return;
    const auto &list = *msgList();
    if (list.empty() || list.front() != aiMsg)
        addMsg(aiMsg);
    else
        msgList.refresh();
}

void HomeChatController::stopRequestMsg(bool isStopByUser, Callback onSuccess, Callback onError)
{
    if (chatStatus() != ChatStatusType::GENERATING) {
        if (onSuccess)
            onSuccess();
        return;
    }
    if (isStopping) {
        kavriCommonToast(QStringLiteral("暂停回答中~"), 0);
        return;
    }
    isStopping = true;
    showLoading(QStringLiteral("暂停回答中"));
    // The reply stops growing at the click, however long the server takes to answer the
    // stop. A refused stop leaves the server writing it: then the reply goes on, with what
    // arrived meanwhile, to its end.
    StreamUtils::holdStream();
    // The closed stream's end must not finish this or the next reply.
    const auto close = [] {
        ++s_requestToken;
        StreamUtils::closeStream();
    };
    m_homeService.stopSendingMsg(
        this, curChatId(),
        [this, close, isStopByUser, onSuccess] {
            close();
            dismissLoading();
            _onReceiveMsgCompelete(isStopByUser);
            // The user's own stop shows the server's copy of the reply; one that goes on to
            // something else (the conversation's deletion) leaves it be.
            if (!isStopByUser)
                _markCutReply();
            else if (!onSuccess)
                _takeKeptReply();
            isStopping = false;
            chatStatus.set(ChatStatusType::IDLE);
            if (onSuccess)
                onSuccess();
        },
        [this, close, onError, chat = m_appSetting->curChat.value()] {
            dismissLoading();
            isStopping = false;
            if (onError)
                onError();
            if (m_appSetting->curChat.value() == chat) {
                // A held reply that grew past its bound has ended as the stop would have
                // ended it: it shows the server's copy all the same.
                if (!StreamUtils::releaseStream()) {
                    _takeKeptReply();
                    chatStatus.set(ChatStatusType::IDLE);
                }
                return;
            }
            // Its conversation is gone meanwhile (deleted): the reply has nowhere to go on.
            close();
            chatStatus.set(ChatStatusType::IDLE);
        },
        [this] { isStopping = false; });
}

void HomeChatController::_onReceiveMsgCompelete(bool stopByUser)
{
    const ChatMsgListPtr list = msgList();
    if (list->empty())
        return;
    const auto &newest = list->front();
    newest->isNeedShowGenerateAnimation = false;
    if (!newest->isMe && !newest->stopByUser)
        newest->stopByUser = stopByUser;
    msgList.refresh();

    const ChatItem chat = m_appSetting->curChat.value();
    const bool untitled = !chat || !chat->title || chat->title->isEmpty();
    if (!untitled || stopByUser || newest->stopByUser || list->size() <= 1 || !chat)
        return;
    QString question;
    QString answer;
    for (const auto &msg : *list) {
        if (msg->text.isEmpty() || msg->stopByUser)
            continue;
        (msg->isMe ? question : answer) = msg->text;
        if (!question.isEmpty() && !answer.isEmpty())
            break;
    }
    if (question.isEmpty() || answer.isEmpty() || !chat->id)
        return;
    // The title belongs to the conversation it is asked for, also when the user has left it
    // meanwhile; a rename the user makes before it arrives wins.
    const int renames = m_userRenames.value(*chat->id);
    m_homeService.generateTitleByChat(this, *chat->id, question, answer,
                                      [this, chat, renames](qint64 chatId, const AutoGenerateTitleModel &model) {
                                          if (!model.title.isEmpty() && m_userRenames.value(chatId) == renames)
                                              _saveTitle(model.title, chat, renames);
                                      });
}

void HomeChatController::_markCutReply()
{
    const ChatMsgListPtr list = msgList();
    if (list->empty())
        return;
    if (const auto &newest = list->front(); !newest->isMe) {
        newest->stopByUser = true;
        msgList.refresh();
    }
    // The server kept what it had written when the stop reached it, more than the reply
    // held at the cut shows: coming back fetches its copy.
    if (m_appSetting->curChat.value())
        m_appSetting->aiCache.removeChatMsgModelList(curChatId());
}

void HomeChatController::_takeKeptReply()
{
    const ChatMsgListPtr list = msgList();
    if (list->empty() || list->front()->isMe || list->front()->msgId <= 0 || !m_appSetting->curChat.value())
        return;
    // The server kept what it had written when the stop reached it, a little more than the
    // reply held at the click: the reply takes the server's copy, in the cache too.
    const std::shared_ptr<ChatMsgModel> reply = list->front();
    m_homeService.getConversationChatList(
        this, 1, curChatId(),
        [this, reply](const ApiPageResult<ConversationListModel> &page) {
            for (const auto &record : page.records) {
                const auto kept = record.id == reply->msgId ? KavriUtils::convertMsg(record) : nullptr;
                if (!kept)
                    continue;
                reply->text = kept->text;
                reply->references = kept->references;
                reply->stopByUser = true;
                msgList.refresh();
                return;
            }
        },
        {});
}

void HomeChatController::regenerateChat()
{
    const auto &list = *msgList();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [](const std::shared_ptr<ChatMsgModel> &m) { return m->isMe && !m->text.isEmpty(); });
    if (it == list.end()) {
        kavriCommonToast(QStringLiteral("重新生成失败，请重新提问"), 2);
        return;
    }
    const auto message = *it;
    deleteMsgAndResend(message, message->text);
}

void HomeChatController::deleteMsgAndResend(const std::shared_ptr<ChatMsgModel> &message, const QString &text)
{
    // Checked before anything is removed: a refused resend must not lose the messages.
    if (!_checkSendAllowed(text, !message->uploadFileList.empty(), true))
        return;
    auto &list = *msgList();
    const auto it = std::find(list.begin(), list.end(), message);
    if (it != list.end()) {
        list.erase(list.begin(), it + 1);
        msgList.refresh();
    }
    msgEditing.set(0);
    sendRequestMsg(text, message->msgId >= 1 ? QString::number(message->msgId) : QString(), message->uploadFileList);
}

void HomeChatController::updateCheckCanSendMsg()
{
    const bool hasContent = !attachments.isEmpty() || !inputController().trimmed().isEmpty();
    canSendMsg.set(hasContent && _attachmentsReady() && chatStatus() == ChatStatusType::IDLE);
}

void HomeChatController::pickUploadFile()
{
    FilePicker::instance().pickFiles(FilePicker::Kind::any, false, this, [this](std::vector<KavriPickerResult> files) {
        if (files.empty())
            return;
        const QString path = files.front().path;
        if (KavriUtils::isChatUploadFileValid(path))
            uploadFilePathAndGetUrl(path);
    });
}

void HomeChatController::uploadFilePathAndGetUrl(const QString &path)
{
    auto attachment = std::make_shared<ChatUploadFileModel>(
        ChatUploadFileModel{.path = path, .name = KavriUtils::extractFileName(path)});
    attachment->status = ChatUploadFileStatus::UPLOADING;
    attachments.append(attachment);
    _upload(attachment);
}

void HomeChatController::uploadFileAgain(const Attachment &attachment)
{
    attachment->status = ChatUploadFileStatus::UPLOADING;
    attachments.refresh();
    _upload(attachment);
}

void HomeChatController::_upload(const Attachment &attachment)
{
    // A removed attachment is no longer in the list; its callbacks change only the record.
    const auto notify = [this, attachment] {
        if (std::find(attachments.begin(), attachments.end(), attachment) != attachments.end())
            attachments.refresh();
    };
    m_homeService.newUploadFileFromChat(
        this, attachment->path,
        [attachment, notify](const NewChatUploadFileModel &model) {
            attachment->status = ChatUploadFileStatus::SUC;
            attachment->url = model.file_url.value_or(QString());
            attachment->id = model.id ? QString::number(*model.id) : QString();
            notify();
        },
        [attachment, notify](qint64 sent, qint64 total) {
            if (total <= 0)
                return;
            attachment->progress = double(sent) * 0.9 / double(total);
            notify();
        },
        [attachment, notify] {
            attachment->status = ChatUploadFileStatus::ERROR;
            notify();
        });
}

void HomeChatController::deleteUploadFile(const Attachment &attachment)
{
    attachments.removeWhere([&](const Attachment &a) { return a == attachment; });
}
