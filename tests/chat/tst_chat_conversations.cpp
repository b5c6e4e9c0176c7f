// The chat controller's choice of assistant and conversation, its lists and paging,
// against the local service.
#include "chat_world.h"

#include "base/clock.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "config/app_events.h"
#include "config/pref_keys.h"

namespace {
// Opens the chat, then deletes the current conversation while the reload fails: none is
// current. False when it did not come to that.
bool openWithoutACurrentConversation(ChatWorld &w)
{
    // The deletion itself succeeds, so the controller goes on to reload the list.
    w.ai().script(chat_paths::deleteChat, envelope(Json::object()));
    if (!w.open())
        return false;
    // Only the reload right after the deletion fails; later list requests get the scripted default
    // again.
    w.ai().scriptOnce(chat_paths::chats, Reply::envelope(500, "busy"));
    // A copy of the groups, so the indexes below stay valid whatever the deletion does to the
    // model.
    const auto groups = w.chat->chatListModel()->records;
    w.chat->deleteConversation(groups[0].date, groups[0].list[0]);
    // Success needs exactly the one "busy" toast and no current conversation.
    return QTest::qWaitFor([&] { return w.toasts() == QStringList{"busy"}; }) && !w.app->curChat.value();
}
} // namespace

class TestChatConversations : public QObject
{
    Q_OBJECT
private slots:
    // selectGate replaces the monotonic clock; it is restored after every test.
    void cleanup() { Clock::resetForTest(); }

    // onResume → assistants → the saved one or the first → conversations → the saved
    // one or the newest → page 1 → cache.
    void startupChain_data()
    {
        // -2 in either column means nothing is saved under that preference.
        QTest::addColumn<int>("lastAssistant");
        QTest::addColumn<int>("lastConversation");
        QTest::addColumn<qint64>("assistant");
        QTest::addColumn<QString>("assistantName");
        QTest::addColumn<qint64>("conversation");
        QTest::newRow("nothing saved: first, newest") << -2 << -2 << qint64(1) << "助理1" << qint64(13);
        QTest::newRow("saved ones") << 2 << 11 << qint64(2) << "second" << qint64(11);
        QTest::newRow("unknown saved: first, newest") << 9 << 99 << qint64(1) << "助理1" << qint64(13);
        // Assistant 3 appears twice; the saved id resolves to the entry named "later", the last in
        // the reply.
        QTest::newRow("duplicates: the later wins") << 3 << 12 << qint64(3) << "later" << qint64(12);
    }
    void startupChain()
    {
        QFETCH(int, lastAssistant);
        QFETCH(int, lastConversation);
        QFETCH(qint64, assistant);
        QFETCH(QString, assistantName);
        QFETCH(qint64, conversation);
        ChatWorld w;
        w.scriptDefaults();
        // Four entries: 1, 2, and two with id 3, used by the duplicates row.
        w.ai().script(chat_paths::assistants,
                      assistantsReply({assistantJson(1), assistantJson(2, "second"), assistantJson(3, "earlier"),
                                       assistantJson(3, "later")}));
        if (lastAssistant != -2)
            w.fs.prefs->setInt(PrefKeys::lastAiAssistantId, lastAssistant);
        if (lastConversation != -2)
            w.fs.prefs->setInt(PrefKeys::lastAiConversationId, lastConversation);

        QVERIFY(w.open());
        QCOMPARE(w.curAssistantId(), assistant);
        QCOMPARE(*w.app->curAssistant.value()->name, assistantName);
        QCOMPARE(w.curChatId(), conversation);
        // The conversation finally chosen is written back to the preferences.
        QCOMPARE(w.fs.prefs->getInt(PrefKeys::lastAiConversationId), int(conversation));

        // Start-up asks for the list once and for one message page once, both for the chosen
        // assistant and conversation.
        const auto listRequests = w.sent(chat_paths::chats);
        QCOMPARE(listRequests.size(), size_t(1));
        QCOMPARE(listRequests[0].queryValue("assistant_id"), QString::number(assistant));
        QCOMPARE(listRequests[0].queryValue("page"), "1");
        const auto pages = w.sent(chat_paths::msgs);
        QCOMPARE(pages.size(), size_t(1));
        QCOMPARE(pages[0].queryValue("chat_id"), QString::number(conversation));
        QCOMPARE(pages[0].queryValue("size"), "60");

        QCOMPARE(w.msgs().size(), size_t(2));
        // msgsReply(2) gives 900 then 899, and the controller keeps that order.
        QCOMPARE(w.msgs()[0]->msgId, 900); // newest first
        // The cache holds the very list and model objects the controller shows, not copies.
        QCOMPARE(w.app->aiCache.getChatMsgModelList(conversation), w.chat->msgList());
        QCOMPARE(w.app->aiCache.getChatMsgModelListPage(conversation), 1);
        QVERIFY(w.app->aiCache.getAiAssistantChatListModel(assistant) == w.chat->chatListModel());
        QVERIFY(!w.chat->hasMoreChatList());
        QVERIFY(!w.chat->isLoading());

        // Leaving and coming back is served from the cache.
        const auto &groups = w.chat->chatListModel()->records;
        const auto original = w.app->curChat.value();
        // Moves to another conversation: 11 (groups[1]) when 13 is current, otherwise 13
        // (groups[0]).
        w.chat->clickConversation(conversation == 13 ? groups[1].list[0] : groups[0].list[0]);
        QTRY_COMPARE(w.sent(chat_paths::msgs).size(), size_t(2));
        QTRY_VERIFY(!w.chat->isLoading());
        // Returning to the original conversation needs no third message request, because its page
        // comes from the cache.
        w.chat->clickConversation(original);
        QCOMPARE(w.curChatId(), conversation);
        QCOMPARE(w.msgs().size(), size_t(2));
        QCOMPARE(w.sent(chat_paths::msgs).size(), size_t(2));
    }

    // Ids beyond 32 bits are saved and matched whole.
    void idsBeyond32Bits()
    {
        // 4'294'967'297 is 2^32 + 1, so truncating it to 32 bits would give 1, the other
        // assistant's id.
        constexpr qint64 assistant = 4'294'967'297;
        constexpr qint64 older = 6'000'000'001;
        ChatWorld w;
        w.scriptDefaults();
        w.ai().script(chat_paths::assistants, assistantsReply({assistantJson(1), assistantJson(assistant)}));
        // older + 1 is the newest, so only the saved preference makes `older` current at start.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {older + 1, older}}}, 2));
        w.fs.prefs->setInt(PrefKeys::lastAiAssistantId, assistant);
        w.fs.prefs->setInt(PrefKeys::lastAiConversationId, older);
        QVERIFY(w.open());
        QCOMPARE(w.curAssistantId(), assistant);
        QCOMPARE(w.curChatId(), older);

        w.chat->clickConversation(w.chat->chatListModel()->records[0].list[0]);
        QTRY_VERIFY(w.curChatId() == older + 1 && !w.chat->isLoading());
        // The preference is read back as an optional 64-bit value and compared whole.
        QCOMPARE(w.fs.prefs->getInt(PrefKeys::lastAiConversationId), std::optional<qint64>(older + 1));
    }

    void partialAssistantIsFetchedInFull()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The listed assistant has only an id and a name, which makes the controller ask
        // assistantInfo for the rest.
        w.ai().script(chat_paths::assistants, assistantsReply({{{"id", 5}, {"name", "partial"}}}));
        Json full = assistantJson(30, "full");
        w.ai().script(chat_paths::assistantInfo, envelope(full));
        QVERIFY(w.open());
        QTRY_COMPARE(*w.app->curAssistant.value()->name, "full");
        // The reply names id 30, but the current assistant keeps the id that was requested.
        QCOMPARE(w.curAssistantId(), 5); // the requested id, whatever the reply says
        QCOMPARE(w.sent(chat_paths::assistantInfo).at(0).queryValue("assistant_id"), "5");
    }

    void emptyListCreatesToday()
    {
        ChatWorld w;
        w.scriptDefaults();
        // An empty list makes the controller create a conversation. Its empty first page would
        // keep open() waiting forever, so onResume is called directly.
        w.ai().script(chat_paths::chats, chatListReply({}, 0));
        w.ai().script(chat_paths::create, envelope({{"id", 77}, {"title", nullptr}}));
        w.ai().script(chat_paths::msgs, msgsReply(0));
        w.chat->onResume();
        QTRY_COMPARE(w.curChatId(), 77);
        QTRY_VERIFY(!w.chat->isLoading());
        const auto list = w.chat->chatListModel();
        QVERIFY(list);
        QCOMPARE(list->records.size(), size_t(1));
        QCOMPARE(list->records[0].date, "今天");
        QCOMPARE(*list->records[0].list[0]->id, 77);
        QVERIFY(!w.chat->hasMoreChatList());
        // The new conversation is created for assistant 1, whose id is sent as a string.
        QCOMPARE(w.sent(chat_paths::create).at(0).json()->at("assistant_id"), "1");
        QCOMPARE(w.sent(chat_paths::msgs).at(0).queryValue("chat_id"), "77");
    }

    // Two assistant selections: the second within the gate is ignored entirely.
    void selectGate_data()
    {
        // `gap` is in milliseconds on the stubbed clock between the two selections: 500 still
        // falls within the gate, while 501 is past it.
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<bool>("secondHandled");
        QTest::newRow("same moment") << qint64(0) << false;
        QTest::newRow("500 ms") << qint64(500) << false;
        QTest::newRow("501 ms") << qint64(501) << true;
    }
    void selectGate()
    {
        QFETCH(qint64, gap);
        QFETCH(bool, secondHandled);
        ChatWorld w;
        // Captured by reference, so advancing `now` moves the clock the controller reads.
        qint64 now = 5'000'000;
        Clock::setMonotonicForTest([&now] { return now; });
        int delivered = 0;
        QObject owner;
        // `delivered` counts every event that is fired, whether or not the controller acts on it.
        // The saved preference is what shows whether the second selection was handled; `owner`
        // bounds the listener's lifetime.
        EventManager::on<SelectAiAssistantEvent>([&](const SelectAiAssistantEvent &) { ++delivered; }, &owner);

        auto first = std::make_shared<AvailableAiAssistants>(*AvailableAiAssistants::fromJson(assistantJson(1)));
        auto second = std::make_shared<AvailableAiAssistants>(*AvailableAiAssistants::fromJson(assistantJson(2)));
        w.app->curAssistant.set(first);
        EventManager::fireEvent(SelectAiAssistantEvent{first, false, false, false});
        QTRY_COMPARE(delivered, 1);
        // The first selection is always handled and saves assistant 1.
        QCOMPARE(w.fs.prefs->getInt(PrefKeys::lastAiAssistantId), 1);

        now += gap;
        w.app->curAssistant.set(second);
        EventManager::fireEvent(SelectAiAssistantEvent{second, false, false, false});
        QTRY_COMPARE(delivered, 2);
        // With a gap of 500 ms or less, the preference still holds 1, so the second selection
        // changed nothing.
        QCOMPARE(w.fs.prefs->getInt(PrefKeys::lastAiAssistantId), secondHandled ? 2 : 1);
    }

    // After publishing: a new conversation even in an empty one, and the assistant fetched.
    void selectEventStartsNewChat()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The current conversation holds one message at start.
        w.ai().script(chat_paths::msgs, msgsReply(1));
        QVERIFY(w.open());
        w.ai().script(chat_paths::create, envelope({{"id", 21}, {"title", nullptr}}));
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {21, 13, 12}}, {"昨天", {11}}}, 4));
        w.ai().script(chat_paths::assistantInfo, envelope(assistantJson(1, "published")));
        // The second and third flags are set; a new conversation (21) is created and the assistant
        // is fetched again by id.
        EventManager::fireEvent(SelectAiAssistantEvent{w.app->curAssistant.value(), true, true, false});
        QTRY_COMPARE(w.curChatId(), 21);
        QTRY_COMPARE(*w.app->curAssistant.value()->name, "published");
        // The force flag is cleared once the conversation exists, and no toast was shown.
        QVERIFY(!w.chat->forceNew);
        QVERIFY(w.toasts().isEmpty());
        QCOMPARE(w.sent(chat_paths::create).size(), size_t(1));
    }

    // 61 messages: scrolling to the oldest end loads page 2 once, although both position
    // listeners see it; exactly 60 never asks for page 2.
    void loadMore_data()
    {
        // `total` is the conversation's message count; the controller asks for 60 per page.
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pageTwoRequests");
        QTest::newRow("61") << 61 << 1;
        QTest::newRow("60") << 60 << 0;
    }
    void loadMore()
    {
        QFETCH(int, total);
        QFETCH(int, pageTwoRequests);
        ChatWorld w;
        w.scriptDefaults();
        // 61 gives 2 pages: page 1 holds 900 to 841, and page 2 holds the single message 840. With
        // 60 there is one page, and page 2 must never be asked for.
        const int pages = total > 60 ? 2 : 1;
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(60, 1, pages));
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(total - 60, 2, pages, 840));
        QVERIFY(w.open());
        QCOMPARE(w.msgs().size(), size_t(60));
        QCOMPARE(w.chat->hasMoreMsg(), pages == 2);

        // Two identical positions at the oldest end stand for both position listeners reporting
        // the same scroll; only one page-2 request may result.
        w.chat->scrollController.setHasClients(true);
        w.chat->scrollController.updatePosition(4000, 4000);
        w.chat->scrollController.updatePosition(4000, 4000);
        QTRY_VERIFY(!w.chat->isLoadingMore && !w.chat->isLoading());
        // A position past the end after the last page must not start another load.
        w.chat->scrollController.updatePosition(4100, 4000);
        QTRY_VERIFY(!w.chat->isLoadingMore);

        int pageTwo = 0;
        for (const auto &r : w.sent(chat_paths::msgs))
            pageTwo += r.queryValue("page") == "2";
        QCOMPARE(pageTwo, pageTwoRequests);
        QCOMPARE(w.msgs().size(), size_t(total));
        QVERIFY(!w.chat->hasMoreMsg());
        // 61 leaves 900 - 61 + 1 = 840, the page-2 message, at the back; 60 leaves 841.
        QCOMPARE(w.msgs().back()->msgId, 900 - total + 1); // older pages extend towards the oldest
        QCOMPARE(w.app->aiCache.getChatMsgModelListPage(13), pages);
        // After scrolling to the oldest end, the button back to the newest messages is shown.
        QVERIFY(w.chat->showBackToBottom());
    }

    void loadMoreFailureRetries()
    {
        ChatWorld w;
        w.scriptDefaults();
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(60, 1, 2));
        w.ai().scriptOnce(chat_paths::msgs, Reply::envelope(500, "busy"));
        QVERIFY(w.open());
        // Position equal to its maximum is the oldest end; page 2 fails with "busy".
        w.chat->scrollController.updatePosition(10, 10);
        QTRY_COMPARE(w.toasts(), QStringList{"busy"});
        QTRY_VERIFY(!w.chat->isLoadingMore && !w.chat->isLoading());
        // The failure leaves hasMoreMsg set, so a later scroll can try page 2 again.
        QVERIFY(w.chat->hasMoreMsg());
        QCOMPARE(w.msgs().size(), size_t(60));
    }

    // After another conversation's page 2, a failed first page is retried as page 1 of the
    // conversation shown, and nothing of the wrong page is cached.
    void retryAfterAFailedFirstPageAsksPageOne()
    {
        ChatWorld w;
        w.scriptDefaults();
        // Conversation 13 gets 60 + 5 = 65 messages over 2 pages, which leaves msgPage at 2.
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(60, 1, 2));
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(5, 2, 2, 840));
        QVERIFY(w.open());
        w.chat->scrollController.updatePosition(10, 10);
        QTRY_COMPARE(w.msgs().size(), size_t(65));
        QTRY_VERIFY(!w.chat->isLoadingMore && !w.chat->isLoading());
        QCOMPARE(w.chat->msgPage, 2);

        w.ai().scriptOnce(chat_paths::msgs, Reply::envelope(500, "busy"));
        // records[1].list[0] is conversation 11, whose first page fails.
        w.chat->clickConversation(w.chat->chatListModel()->records[1].list[0]);
        QTRY_COMPARE(w.toasts(), QStringList{"busy"});
        QTRY_VERIFY(!w.chat->isLoading());
        // Text typed meanwhile must survive the retry.
        w.chat->inputController.set("typed meanwhile");
        // The retry must ask conversation 11 for page 1, not page 3 carried over from 13's paging.
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(4, 1, 1, 400));
        w.chat->scrollController.updatePosition(0, 0);
        QTRY_COMPARE(w.msgs().size(), size_t(4));
        QTRY_VERIFY(!w.chat->isLoadingMore && !w.chat->isLoading());
        const auto retry = w.sent(chat_paths::msgs).back();
        QCOMPARE(retry.queryValue("chat_id"), "11");
        QCOMPARE(retry.queryValue("page"), "1");
        QCOMPARE(w.chat->msgPage, 1);
        QCOMPARE(w.app->aiCache.getChatMsgModelListPage(11), 1);
        QCOMPARE(w.chat->inputController(), QString("typed meanwhile"));
    }

    // A stale reply that arrives first leaves the newer load's spinner alone: conversation
    // pages, and conversation lists of an assistant no longer current.
    void staleReplyLeavesTheSpinner()
    {
        ChatWorld w;
        w.scriptDefaults();
        QVERIFY(w.open());
        const auto groups = w.chat->chatListModel()->records;
        bool endedEarly = false;
        // The message count the spinner may end with. The listener flags any moment loading ends
        // showing a different count.
        size_t wanted = 3;
        w.chat->isLoading.listen(w.chat, [&] {
            if (!w.chat->isLoading() && w.msgs().size() != wanted)
                endedEarly = true;
        });
        // Conversation 12's page answers after 20 ms and conversation 11's after 600 ms, so the
        // stale page normally lands first.
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(5, 1, 1, 500).after(std::chrono::milliseconds(20)));
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(3, 1, 1, 300).after(std::chrono::milliseconds(600)));
        // The user moves on the moment the service has the first page's request, so that
        // page's reply is stale whenever it arrives, however fast the machine.
        bool movedOn = false;
        QObject::connect(&w.ai(), &devserver::DevServer::requestReceived, w.chat, [&](const QString &path) {
            // std::exchange lets only the first page request trigger the move to conversation 11.
            if (path == chat_paths::msgs && !std::exchange(movedOn, true))
                w.chat->clickConversation(groups[1].list[0]);
        });
        w.chat->clickConversation(groups[0].list[1]);
        // Three page requests: start-up, 12 and 11.
        QTRY_COMPARE(w.sent(chat_paths::msgs).size(), size_t(3));
        QTRY_COMPARE(w.msgs().size(), size_t(3));
        QTRY_VERIFY(!w.chat->isLoading());
        QVERIFY(!endedEarly);

        // Assistant 2's list arrives after assistant 1 was chosen again, while 1's list loads.
        w.ai().scriptOnce(chat_paths::chats, chatListReply({{"今天", {21}}}, 1).after(std::chrono::milliseconds(20)));
        w.ai().scriptOnce(chat_paths::chats, chatListReply({{"今天", {13, 12}}, {"昨天", {11}}}, 3)
                                                 .after(std::chrono::milliseconds(600)));
        w.ai().script(chat_paths::msgs, msgsReply(2));
        const auto first = w.app->curAssistant.value();
        // The lists of assistants 2 and 1 are dropped from the cache so both go to the server; 2's
        // answer (20 ms) arrives while 1's (600 ms) is still loading.
        w.app->curAssistant.set(std::make_shared<AvailableAiAssistants>(
            *AvailableAiAssistants::fromJson(assistantJson(2))));
        w.app->aiCache.removeAiAssistantChatListModel(2);
        w.app->aiCache.removeAiAssistantChatListModel(1);
        w.chat->getAiAssistantChatList();
        w.app->curAssistant.set(first);
        w.chat->getAiAssistantChatList();
        // Conversation 13 reloads with msgsReply(2), so 2 is the right count now.
        wanted = 2;
        // No scripted reply is still waiting to be delivered.
        QTRY_COMPARE(w.fs.service.ai.pendingCount(), 0);
        QTRY_VERIFY(w.curChatId() == 13 && !w.chat->isLoading());
        QVERIFY(!endedEarly);
    }

    void newConversation()
    {
        ChatWorld w;
        w.scriptDefaults();
        w.ai().script(chat_paths::msgs, msgsReply(1));
        QVERIFY(w.open());
        // With one message in the current conversation, asking for a new one only shows a type-0
        // toast and sends no create request.
        w.chat->creatNewConversation();
        QCOMPARE(w.toasts(), QStringList{"已经处于新对话"});
        QCOMPARE(w.fs.feedback.toasts.back().type, 0);
        QVERIFY(w.fs.awaitSentRequests());
        QVERIFY(w.sent(chat_paths::create).empty());

        w.ai().script(chat_paths::msgs, msgsReply(4));
        // records[1].list[0] is conversation 11, loaded with four messages; from there a new
        // conversation is created.
        w.chat->clickConversation(w.chat->chatListModel()->records[1].list[0]);
        QTRY_COMPARE(w.msgs().size(), size_t(4));
        w.ai().script(chat_paths::create, envelope({{"id", 20}, {"title", nullptr}}));
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {20, 13, 12}}, {"昨天", {11}}}, 4));
        w.ai().script(chat_paths::msgs, msgsReply(1));
        w.chat->creatNewConversation();
        QTRY_COMPARE(w.curChatId(), 20);
        QTRY_VERIFY(!w.chat->isLoading());
        // Creating the conversation drops the cached list, so it is fetched again from the server.
        QCOMPARE(w.sent(chat_paths::chats).size(), size_t(2)); // the cached list was dropped
        QCOMPARE(w.chat->chatListModel()->records[0].list.size(), size_t(3));
    }

    // Page 2 of the list: a group with the date of the last shown group extends it; the
    // other groups are appended once each.
    void conversationListLoadMore()
    {
        ChatWorld w;
        w.scriptDefaults();
        // Total 6 over 2 pages, so more can be loaded.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {13, 12}}, {"昨天", {11}}}, 6, 1, 2));
        QVERIFY(w.open());
        QVERIFY(w.chat->hasMoreChatList());
        w.ai().script(chat_paths::chats, Reply::envelope(500, "busy"));
        // A failed load-more leaves chatListPage at 1.
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(w.toasts(), QStringList{"busy"});
        QCOMPARE(w.chat->chatListPage, 1);

        // Page 2's first group has the same date as the last shown group, so 10 joins that group;
        // the other group is appended, giving 3 groups.
        w.ai().script(chat_paths::chats, chatListReply({{"昨天", {10}}, {"更早", {9, 8}}}, 6, 2, 2));
        int notified = 0;
        // Counts model notifications; the merge must notify exactly once.
        w.chat->chatListModel.listen(w.chat, [&] { ++notified; });
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(notified, 1);
        QCOMPARE(w.chat->chatListPage, 2);
        QCOMPARE(w.sent(chat_paths::chats).back().queryValue("page"), "2");
        const auto &groups = w.chat->chatListModel()->records;
        QCOMPARE(groups.size(), size_t(3));
        QCOMPARE(groups[1].list.size(), size_t(2));
        QCOMPARE(*groups[1].list[1]->id, 10);
        QCOMPARE(groups[2].date, "更早");
        QVERIFY(!w.chat->hasMoreChatList());
        QVERIFY(w.app->aiCache.getAiAssistantChatListModel(1) == w.chat->chatListModel());

        // Shown again from the cache, the list goes on after its last merged page.
        w.chat->getAiAssistantChatList();
        QCOMPARE(w.chat->chatListPage, 2);
        QCOMPARE(w.sent(chat_paths::chats).size(), size_t(3));
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(w.sent(chat_paths::chats).size(), size_t(4));
        QCOMPARE(w.sent(chat_paths::chats).back().queryValue("page"), "3");
    }

    // Page 2 answers after the same list was shown again from the cache: the next load asks
    // for page 3, and no conversation is listed twice.
    void cachedListShownWhilePageTwoLoads()
    {
        ChatWorld w;
        w.scriptDefaults();
        // Seven conversations over three pages.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {13, 12}}, {"昨天", {11}}}, 7, 1, 3));
        QVERIFY(w.open());
        // Page 2 is delayed 300 ms so the cached list is shown again while it is pending.
        w.ai().scriptOnce(chat_paths::chats,
                          chatListReply({{"昨天", {10}}, {"更早", {9}}}, 7, 2, 3).after(std::chrono::milliseconds(300)));
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(w.sent(chat_paths::chats).size(), size_t(2));
        w.chat->getAiAssistantChatList();
        QTRY_COMPARE(w.fs.service.ai.pendingCount(), 0);
        QTRY_VERIFY(!w.chat->isLoading());
        // Once the delayed page lands there are 3 groups, with 10 merged into the second group.
        QTRY_COMPARE(w.chat->chatListModel()->records.size(), size_t(3));
        QCOMPARE(w.sent(chat_paths::chats).size(), size_t(2)); // the cache served the list

        // Page 3 extends the last group, and the ids must come out in order, each once.
        w.ai().scriptOnce(chat_paths::chats, chatListReply({{"更早", {8, 7}}}, 7, 3, 3));
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(w.sent(chat_paths::chats).size(), size_t(3));
        QCOMPARE(w.sent(chat_paths::chats).back().queryValue("page"), "3");
        QTRY_VERIFY(!w.chat->hasMoreChatList());
        QList<qint64> ids;
        for (const auto &group : w.chat->chatListModel()->records)
            for (const auto &c : group.list)
                ids << *c->id;
        QCOMPARE(ids, (QList<qint64>{13, 12, 11, 10, 9, 8, 7}));
    }

    // A page of the list that answers after the list was reloaded is not merged into the new
    // list, nor does it hold back the new list's own next page; a deletion finds its group
    // although the groups moved in memory meanwhile.
    void listChangesWhileARequestRuns()
    {
        ChatWorld w;
        w.scriptDefaults();
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {13, 12}}, {"昨天", {11}}}, 6, 1, 2));
        QVERIFY(w.open());
        // The old page 2 is delayed 1500 ms, long enough for the list to be reloaded first.
        w.ai().scriptOnce(chat_paths::chats,
                          chatListReply({{"更早", {9}}}, 6, 2, 2).after(std::chrono::milliseconds(1500)));
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(w.sent(chat_paths::chats).size(), size_t(2));
        // Dropping the cache forces the reload to go to the server.
        w.app->aiCache.removeAiAssistantChatListModel(1);
        w.chat->getAiAssistantChatList();
        QTRY_VERIFY(!w.chat->isLoading()); // the old page 2 is still on its way
        const auto reloaded = w.chat->chatListModel();
        QCOMPARE(reloaded->records.size(), size_t(2));
        QCOMPARE(w.chat->chatListPage, 1);

        // Page 2 brings many groups while "昨天"'s conversation is being deleted.
        std::vector<std::pair<std::string, std::vector<qint64>>> many;
        // Forty one-conversation groups, each with its own name, from page 2 of the reloaded list.
        for (int i = 0; i < 40; ++i)
            many.push_back({"第" + std::to_string(i) + "组", {qint64(100 + i)}});
        w.ai().scriptOnce(chat_paths::chats, chatListReply(many, 43, 2, 2));
        // The deletion answers after 300 ms, after the 40 groups have been appended.
        w.ai().scriptOnce(chat_paths::deleteChat, envelope(Json::object()).after(std::chrono::milliseconds(300)));
        // Conversation 11, the only one in the second group.
        const auto doomed = reloaded->records[1].list[0];
        w.chat->deleteConversation(reloaded->records[1].date, doomed);
        w.chat->getAiAssistantChatListLoadmore();
        QTRY_COMPARE(w.fs.service.ai.pendingCount(), 0);
        // 2 groups plus 40, less the second group once it is empty, gives 41; "第0组" then moves up
        // to index 1.
        QTRY_COMPARE(reloaded->records.size(), size_t(41));
        for (const auto &group : reloaded->records)
            QVERIFY(std::find(group.list.begin(), group.list.end(), doomed) == group.list.end());
        QCOMPARE(reloaded->records[1].date, "第0组");
    }

    void renameAndDelete()
    {
        ChatWorld w;
        w.scriptDefaults();
        w.ai().script(chat_paths::deleteChat, envelope(Json::object()));
        QVERIFY(w.open());
        const auto current = w.app->curChat.value();
        // Renames conversation 13 to an empty title, which is then stored as present but empty.
        w.chat->editConversationName(QString(), current);
        QTRY_VERIFY(current->title.has_value());
        QCOMPARE(*current->title, QString());
        // The chat id is sent as a string.
        QCOMPARE(w.sent(chat_paths::editTitle).at(0).json()->at("chat_id"), "13");

        // Deleting a conversation that is not current only removes it and its empty group.
        auto &groups = w.chat->chatListModel()->records;
        // Deletes 11; its group empties and is removed, leaving one group, and the loading text is
        // shown.
        w.chat->deleteConversation(groups[1].date, groups[1].list[0]);
        QTRY_COMPARE(groups.size(), size_t(1));
        QCOMPARE(w.curChatId(), 13);
        QCOMPARE(w.fs.feedback.loadingShown, QStringList{"删除中"});

        // Deleting the current one reloads the list from the server and selects the newest.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {12}}}, 1));
        // Deleting the current 13 reloads the list (the second list request) and selects 12, the
        // newest there.
        w.chat->deleteConversation(groups[0].date, groups[0].list[0]);
        QTRY_COMPARE(w.curChatId(), 12);
        QCOMPARE(w.sent(chat_paths::chats).size(), size_t(2));
        // Index 1 because the first deletion was 11.
        QCOMPARE(w.sent(chat_paths::deleteChat).at(1).json()->at("chat_id"), "13");
    }

    // A page that arrives after another conversation was selected is dropped.
    void latePageIsDropped()
    {
        ChatWorld w;
        w.scriptDefaults();
        QVERIFY(w.open());
        // Conversation 12's page is delayed 300 ms; 11's answers at once.
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(5, 1, 1, 500).after(std::chrono::milliseconds(300)));
        w.ai().scriptOnce(chat_paths::msgs, msgsReply(3, 1, 1, 300));
        const auto groups = w.chat->chatListModel()->records;
        w.chat->clickConversation(groups[0].list[1]);
        QTRY_COMPARE(w.sent(chat_paths::msgs).size(), size_t(2));
        w.chat->clickConversation(groups[1].list[0]);
        QTRY_COMPARE(w.msgs().size(), size_t(3));
        QTRY_VERIFY(w.fs.service.ai.pendingCount() == 0);
        QTRY_VERIFY(!w.chat->isLoading());
        QCOMPARE(w.msgs().size(), size_t(3));
        QCOMPARE(w.curChatId(), 11);
        // The late page for 12 was neither shown nor cached.
        QVERIFY(!w.app->aiCache.getChatMsgModelList(12));
    }

    // A question sent while no conversation is current goes to the conversation created for
    // it; when another becomes current first, it goes back into the composer.
    void questionWithoutAConversation()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The answer is streamed as a single token.
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("好的")}));
        QVERIFY(openWithoutACurrentConversation(w));

        w.ai().script(chat_paths::create, envelope({{"id", 20}, {"title", nullptr}}));
        // After 20 is created the list is reloaded with 20 newest, so the question goes to 20.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {20, 12}}, {"昨天", {11}}}, 3));
        w.ai().script(chat_paths::msgs, msgsReply(0));
        w.chat->sendRequestMsg("第一个问题");
        QTRY_COMPARE(w.sent(chat_paths::send).size(), size_t(1));
        // Unlike the create and rename bodies, send carries the chat id as a number.
        QCOMPARE(w.sent(chat_paths::send)[0].json()->at("chat_id"), 20);
        QCOMPARE(w.sent(chat_paths::send)[0].json()->at("message"), "第一个问题");
        QVERIFY(w.idle());

        // Now the newest conversation of the reloaded list is not the one created for it.
        w.ai().scriptOnce(chat_paths::chats, Reply::envelope(500, "busy"));
        w.chat->deleteConversation(w.chat->chatListModel()->records[0].date, w.app->curChat.value());
        QTRY_VERIFY(!w.app->curChat.value() && !w.chat->chatListModel()->records.empty());
        // One toast from the helper and one from this deletion.
        QTRY_COMPARE(w.toasts().size(), 2);
        w.ai().script(chat_paths::create, envelope({{"id", 30}, {"title", nullptr}}));
        // After 30 is created, the reloaded list's newest is 12, so the question returns to the
        // composer unsent.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {12}}, {"昨天", {11}}}, 2));
        w.ai().script(chat_paths::msgs, msgsReply(2));
        w.chat->sendRequestMsg("第二个问题");
        QTRY_COMPARE(w.curChatId(), 12);
        QTRY_COMPARE(w.chat->inputController(), QString("第二个问题"));
        QVERIFY(!w.chat->isLoading());
        QCOMPARE(w.sent(chat_paths::send).size(), size_t(1));
    }

    // A question still waiting for its conversation at sign-out is the signed-out user's:
    // the first conversation of the next sign-in neither gets it sent nor shows it in the composer.
    void aWaitingQuestionEndsWithTheSession()
    {
        ChatWorld w;
        w.scriptDefaults();
        QVERIFY(openWithoutACurrentConversation(w));
        // The create request never answers, so the question stays waiting.
        w.ai().script(chat_paths::create, Reply::never());
        w.chat->sendRequestMsg("上一位用户的问题");
        QTRY_COMPARE(w.sent(chat_paths::create).size(), size_t(1));

        // clearAll stands for sign-out; a new session is saved and the chat opened again.
        w.app->clearAll();
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QStringLiteral("r")});
        QVERIFY(w.open());
        QVERIFY(w.fs.awaitSentRequests());
        QCOMPARE(w.sent(chat_paths::send).size(), size_t(0));
        QCOMPARE(w.chat->inputController(), QString());
    }

    void previewConversation()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The preview's create path has no constant in chat_paths.
        w.ai().script("/api/v1/chat/create-preview-chat/", envelope({{"id", 50}, {"title", nullptr}}));
        QVERIFY(w.open());
        const auto before = w.app->curChat.value();
        int created = 0;
        // A preview for assistant 99: the callback runs once, 50 becomes current, the previous
        // conversation is kept in chatBeforePreview, and assistant 1's cached list is dropped.
        w.chat->createPreviewConversation(99, [&](const HomeChatController::ChatItem &) { ++created; });
        QTRY_COMPARE(created, 1);
        QCOMPARE(w.curChatId(), 50);
        QCOMPARE(w.app->chatBeforePreview.value(), before);
        QCOMPARE(w.sent("/api/v1/chat/create-preview-chat/").at(0).json()->at("assistant_id"), "99");
        QVERIFY(!w.app->aiCache.getAiAssistantChatListModel(1));

        // Closing clears the remembered conversation, reloads the list (the second request) and
        // returns to 13.
        w.chat->closePreviewConversation();
        QVERIFY(!w.app->chatBeforePreview.value());
        QTRY_COMPARE(w.sent(chat_paths::chats).size(), size_t(2));
        QTRY_COMPARE(w.curChatId(), 13);
    }

    void deletedAssistantChoosesAnother()
    {
        ChatWorld w;
        w.scriptDefaults();
        w.ai().script(chat_paths::assistants, assistantsReply({assistantJson(1), assistantJson(2)}));
        w.fs.prefs->setInt(PrefKeys::lastAiAssistantId, 2);
        QVERIFY(w.open());
        QCOMPARE(w.curAssistantId(), 2);
        // Deleting the current assistant 2 selects assistant 1 and stores -1 as the saved
        // assistant.
        EventManager::fireEvent(DeleteAiAssistantEvent{w.app->curAssistant.value()});
        QTRY_COMPARE(w.curAssistantId(), 1);
        QCOMPARE(w.fs.prefs->getInt(PrefKeys::lastAiAssistantId), -1);
    }

    // Sign-out: nothing of the previous user's chat stays.
    void signOutEmptiesTheChat()
    {
        ChatWorld w;
        w.scriptDefaults();
        QVERIFY(w.open());
        w.chat->inputController.set("draft");
        // Sign-out with a draft typed: the messages, list, draft and current conversation are all
        // cleared, and sending is disabled.
        w.app->clearAll();
        QVERIFY(w.msgs().empty());
        QVERIFY(!w.chat->chatListModel());
        QCOMPARE(w.chat->inputController(), QString());
        QVERIFY(!w.app->curChat.value());
        QVERIFY(!w.chat->canSendMsg());
    }
};

QTEST_GUILESS_MAIN(TestChatConversations)
#include "tst_chat_conversations.moc"
