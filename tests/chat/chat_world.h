/*
 * Builds canned service replies in the envelope shape the chat code reads, and ties one test's
 * fake service, signed-in session and chat controller together in ChatWorld. A test scripts
 * replies per path with the builders below. It then calls open(), or drives the controller
 * directly, and waits on the controller's state through the accessors. sent() shows what reached
 * the service. The constructor saves the session before it registers the controller and calls
 * initSetting. The destructor closes the stream and resets the user cache, so each test should
 * build its own ChatWorld.
 */
#pragma once

// One test's chat against the local service: FakeService (servers, registry, app state,
// clients, recording feedback), a signed-in session and the chat controller wired as
// start-up wires it. Replies are scripted per test on `ai()`.

#include "support/fake_service.h"

#include "account/user_utils.h"
#include "model/assistant/available_ai_assistants.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "config/app_setting_model.h"
#include "net/stream_utils.h"

#include <QtTest>

#include <utility>
#include <vector>

namespace chat_paths {
// Each path is both the key a reply is scripted under and the key sent() filters recorded requests
// by.
inline const QString assistants = QStringLiteral("/api/v1/user/get-all-accessed-aiassistants/");
inline const QString chats = QStringLiteral("/api/v1/chat/get-chats-by-assistant/");
inline const QString assistantInfo = QStringLiteral("/api/v1/chat/get-assistant/");
inline const QString msgs = QStringLiteral("/api/v1/chat/get-msgs-by-chat/");
inline const QString create = QStringLiteral("/api/v1/chat/create-chat/");
inline const QString send = QStringLiteral("/api/v1/chat/send-msg/");
inline const QString stop = QStringLiteral("/api/v1/chat/stop-msg/");
inline const QString title = QStringLiteral("/api/v1/chat/auto-update-chat-title/");
inline const QString editTitle = QStringLiteral("/api/v1/chat/update-chat-title/");
inline const QString deleteChat = QStringLiteral("/api/v1/chat/delete-chat/");
inline const QString upload = QStringLiteral("/api/v1/chat/upload/");
} // namespace chat_paths

using devserver::Reply;
using devserver::streamLine;

// The success shape: status 200 and "ok" around `data`; failures are built in the tests with
// Reply::envelope(500, ...) directly.
inline Reply envelope(Json data) { return Reply::envelope(200, QStringLiteral("ok"), std::move(data)); }

inline Json assistantJson(qint64 id, const std::string &name = {}, bool official = false)
{
    // An empty name falls back to "助理" followed by the id, so assistantJson(1) is named "助理1", the
    // name startupChain expects; every assistant built here may upload files.
    return {{"id", id}, {"name", name.empty() ? "助理" + std::to_string(id) : name},
            {"can_upload_file", true}, {"is_official", official}};
}

// Accessed assistants: one entry per record.
inline Reply assistantsReply(const std::vector<Json> &assistants)
{
    Json list = Json::array();
    // Every entry is wrapped under ai_assistant and reported unpinned.
    for (const Json &a : assistants)
        list.push_back({{"ai_assistant", a}, {"is_pinned", false}});
    return envelope(list);
}

// A page of conversations: groups of (date, ids newest first).
inline Reply chatListReply(const std::vector<std::pair<std::string, std::vector<qint64>>> &groups, qint64 total,
                           qint64 page = 1, qint64 pages = 1)
{
    Json records = Json::array();
    // Each (date, ids) pair becomes one record; its conversations get null titles and owner 1.
    // `total`, `page` and `pages` are reported as given and are not checked against the ids, so a
    // test can claim more pages than it scripts.
    for (const auto &[date, ids] : groups) {
        Json list = Json::array();
        for (qint64 id : ids)
            list.push_back({{"id", id}, {"title", nullptr}, {"owner", 1}, {"created_at", "2026-12-15"}});
        records.push_back({{"date", date}, {"list", list}});
    }
    return envelope({{"current", page}, {"pages", pages}, {"total", total}, {"size", 20}, {"records", records}});
}

// A page of `count` stored messages, ids from `firstId` down, alternating answer and question.
inline Reply msgsReply(int count, qint64 page = 1, qint64 pages = 1, qint64 firstId = 900)
{
    Json records = Json::array();
    // Ids count down from firstId: msgsReply(2) gives 900 then 899, so the newest is first. Even
    // positions are sender 2 (answer), odd ones sender 1 (question). A second page continues with
    // firstId 840 after a first page of 60, which covers 900 to 841.
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId - i;
        // append, not "m" + …: optimised, GCC 12 warns falsely (-Wrestrict) about that form.
        const std::string content = std::string("m").append(std::to_string(id));
        records.push_back({{"id", id}, {"sender", i % 2 == 0 ? 2 : 1}, {"content", content}});
    }
    // `total` reports this page's count only; size 60 is the page size the controller asks for.
    return envelope({{"current", page}, {"pages", pages}, {"total", count}, {"size", 60}, {"records", records}});
}

// One question and its answer, stored (answer 901, question 900).
inline Reply exchangeReply(const std::string &question, const std::string &answer)
{
    // The answer comes first with the higher id, keeping the newest-first order of msgsReply.
    Json records = Json::array({Json{{"id", 901}, {"sender", 2}, {"content", answer}},
                                Json{{"id", 900}, {"sender", 1}, {"content", question}}});
    return envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 60}, {"records", records}});
}

// Stream envelopes: tokens, optionally with ids and more.
inline Json tokenLine(const std::string &token, Json extra = Json::object())
{
    Json data = {{"type", "text"}, {"token", token}};
    // update() merges `extra` over the two keys, so ids such as user_msg_id and ai_msg_id join the
    // token; a "type" or "token" key in `extra` would replace these.
    data.update(extra);
    return streamLine(200, QStringLiteral("ok"), data);
}

struct ChatWorld {
    // Owns the servers and the app state; `app` points into it, and `chat` is the controller
    // handed to Registry::put.
    FakeService fs;
    HomeChatController *chat = nullptr;
    AppSettingModel *app = nullptr;

    ChatWorld()
    {
        // The session is saved before the controller is registered and initialised.
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QStringLiteral("r")});
        app = fs.appSetting;
        chat = Registry::put(new HomeChatController);
        chat->initSetting();
    }
    ~ChatWorld()
    {
        // The stream is closed before the user cache is reset.
        StreamUtils::closeStream();
        UserUtils::resetCacheForTest();
    }

    devserver::DevServer &ai() { return fs.ai(); }
    std::vector<devserver::DevRequest> sent(const QString &path) const { return fs.service.ai.requestsTo(path); }
    QStringList toasts() const { return fs.feedback.toastTexts(); }

    const ChatMsgList &msgs() const { return *chat->msgList(); }
    // -1 when there is no current conversation or it has no id.
    qint64 curChatId() const { return app->curChat.value() && app->curChat.value()->id ? *app->curChat.value()->id : -1; }
    qint64 curAssistantId() const
    {
        const auto &a = app->curAssistant.value();
        return a && a->assistantId ? *a->assistantId : -1;
    }

    // One official-less assistant 1, conversations 13, 12, 11 and two messages each.
    void scriptDefaults()
    {
        ai().script(chat_paths::assistants, assistantsReply({assistantJson(1)}));
        ai().script(chat_paths::chats, chatListReply({{"今天", {13, 12}}, {"昨天", {11}}}, 3));
        ai().script(chat_paths::msgs, msgsReply(2));
        ai().script(chat_paths::title, envelope({{"title", "生成的标题"}}));
        ai().script(chat_paths::editTitle, envelope(Json::object()));
        ai().script(chat_paths::stop, envelope(Json::object()));
    }

    // onResume, then everything it loads.
    bool open()
    {
        chat->onResume();
        // Waits for a positive current id, loading ended and at least one message. A conversation
        // with no messages therefore never counts as open, which is why tests whose conversation
        // starts empty call onResume directly.
        return QTest::qWaitFor([this] { return curChatId() > 0 && !chat->isLoading() && !msgs().empty(); });
    }

    bool idle()
    {
        // Waits until the controller's chat status returns to IDLE, for example after a streamed
        // answer.
        return QTest::qWaitFor([this] { return chat->chatStatus() == ChatStatusType::IDLE; });
    }
};
