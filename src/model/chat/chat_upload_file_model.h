#pragma once

#include <QString>

enum class ChatUploadFileStatus { INIT, UPLOADING, SUC, ERROR };

// One pending attachment of the composer.
struct ChatUploadFileModel {
    ChatUploadFileStatus status = ChatUploadFileStatus::INIT;
    QString url{};  // empty until the upload succeeds
    QString path{}; // the picked local file
    QString name{}; // the part of the path after the last "/"
    double progress = 0; // 0 to 0.9 while sending
    QString id{};   // server id as decimal text, empty until the upload succeeds
};
