#pragma once

#include "model/chat/chat_api_upload_file_model.h"
#include "model/chat/chat_refer_model.h"

#include <QString>

#include <memory>
#include <vector>

// One chat message in memory, never serialised. Shared by reference between the
// controller's list, the message cache, the streamed reply and the views.
// Construct with designated initializers in declaration order:
//   ChatMsgModel{.text = q, .isMe = true, .isFinishGenerateMsg = false}
struct ChatMsgModel {
    qint64 msgId = -1;
    QString text{}; // whole text, a thinking part included
    QString editText{};
    bool isMe = false;
    bool isViolation = false;
    bool isNeedShowGenerateAnimation = false;
    bool isFinishGenerateMsg = true;
    bool isError = false;
    QString errorText = QStringLiteral("网络异常，请检查网络。");
    bool stopByUser = false;
    bool thinkExpanded = true;
    qint64 thinkStartMs = -1;
    qint64 thinkEndMs = -1;
    ChatReferList references{}; // always replaced as a whole
    std::vector<ChatApiUploadFileModel> uploadFileList{};

    // A reply still coming in: not finished, stopped or failed.
    bool isGenerating() const { return !isFinishGenerateMsg && !stopByUser && !isError; }
};

// A conversation's messages, newest first; the list object itself is shared with the cache.
using ChatMsgList = std::vector<std::shared_ptr<ChatMsgModel>>;
using ChatMsgListPtr = std::shared_ptr<ChatMsgList>;
