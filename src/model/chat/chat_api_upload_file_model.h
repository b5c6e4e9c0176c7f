#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

// One file attached to a question: the wire form of `upload_file_list` both in the
// streamed request and in stored messages. The id travels as decimal text.
struct ChatApiUploadFileModel {
    std::optional<QString> id{};
    std::optional<QString> file_url{};
    std::optional<QString> file_name{};
    std::optional<QString> file_type{};

    static std::optional<ChatApiUploadFileModel> fromJson(const Json &json);
    // All four keys, nulls included: this is what the request sends.
    Json toJson() const;
};

// Reply of the chat attachment upload; here the id is an integer.
struct NewChatUploadFileModel {
    std::optional<qint64> id{};
    std::optional<QString> file_url{};
    std::optional<QString> file_name{};
    std::optional<QString> file_type{};

    static std::optional<NewChatUploadFileModel> fromJson(const Json &json);
    Json toJson() const;
};
