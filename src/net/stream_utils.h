#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The streamed chat reply: one long POST whose body is read line by line.
class StreamUtils
{
public:
    // "Bearer " and the access token, or none when signed out.
    static std::optional<QString> _getAuthorization();
    // The headers of the streamed request, device values read now.
    static QList<QPair<QByteArray, QByteArray>> getHeaderbuild();
    // The AI-side host of the current environment, "/api", "/v1/chat/send-msg/".
    static QString buildUrl();
};
