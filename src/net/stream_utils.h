#pragma once

#include "model/chat/chat_msg_model.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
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

    // The longest line read: far above any real envelope (a whole long answer is a few
    // hundred KB); a line past it ends the reply as a broken stream. Settable for tests
    // and benches.
    static inline qsizetype maxLineBytes = 16 * 1024 * 1024;
    // The most a reply leaves unread: over HTTP/2 nothing else holds the server back. Past
    // it a held reply ends as a stop ends it, one being read as a broken stream; with what
    // Qt holds besides, the reply stays within 32 MB. Settable for tests and benches.
    static inline qint64 maxUnreadBytes = 24 * 1024 * 1024;

    using MsgCallback = std::function<void(const std::shared_ptr<ChatMsgModel> &aiMsg, qint64 reqKey)>;

    // Starts one streamed reply to `userMsg` and returns at once; any earlier one is closed
    // first. onStart runs at once with the new AI message, onData after every reply event,
    // onError after an error event or a broken stream, onDone once when the stream ends or
    // is closed. `fromMsgId` "" sends no "start_from_msg_id".
    static void getStream(qint64 chatId, std::shared_ptr<ChatMsgModel> userMsg, qint64 reqKey, MsgCallback onStart,
                          MsgCallback onData, std::function<void(qint64 reqKey)> onError, MsgCallback onDone,
                          const QString &fromMsgId);
    // Ends the current reply at once (its onDone runs); its late events are dropped.
    static void closeStream();
    // The current reply stops changing: nothing more is read, so over HTTP/1.1 the server is
    // held back, and its time-outs pause until releaseStream goes on where it was or
    // closeStream drops it. A stop under way holds the reply. Past maxUnreadBytes waiting
    // unread, a held reply ends as a stop ends it: marked stopped, finished, onDone.
    static void holdStream();
    // False when no reply is open any more (a held one that passed its bound has ended).
    static bool releaseStream();
};
