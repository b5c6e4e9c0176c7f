/*
 * Checks AiCacheModel, which stores chat message lists with a page number and a has-more flag by
 * one id, and conversation lists by another. It also checks that AppSettingModel clears this
 * cache. The helpers build a one-message shared pointer and a one-group conversation list. The
 * tests then store, overwrite, change data through the stored pointer, remove and clear, and read
 * back through the getters and the chatMsgCache and chatListCache members. cleanup resets the
 * Registry after every test, because appStateClearAllEmptiesCache installs a PreferenceStore
 * there.
 */
#include "base/preference_store.h"
#include "base/registry.h"
#include "model/chat/ai_cache_model.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The designated initializer sets only text; every other ChatMsgModel field keeps its declared
// default.
std::shared_ptr<ChatMsgModel> message(const QString &text) { return std::make_shared<ChatMsgModel>(ChatMsgModel{.text = text}); }

std::shared_ptr<AiAssistantChatListModel> chatList(qint64 conversationId)
{
    auto model = std::make_shared<AiAssistantChatListModel>();
    // One date group holding one conversation with the given id is enough here, since the tests
    // only compare pointers, record counts and titles.
    NewAiChatListDateModel group{.date = QStringLiteral("今天"), .list = {}};
    group.list.push_back(std::make_shared<AiAssistantChatListItem>(AiAssistantChatListItem{.id = conversationId}));
    model->records.push_back(std::move(group));
    return model;
}
} // namespace

class TestAiCacheModel : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, so the PreferenceStore put into the Registry by
    // appStateClearAllEmptiesCache does not reach later tests.
    void cleanup() { Registry::instance().resetForTest(); }
    void emptyCacheAnswers();
    void storingAgainOverwrites();
    void messagesAreSharedByReference();
    void leftConversationKeepsItsState();
    void conversationListSharedByReference();
    void removals();
    void clearAllEmptiesBoth();
    void appStateClearAllEmptiesCache();
};

void TestAiCacheModel::emptyCacheAnswers()
{
    // An unknown id reads as no list, page -1 and has-more true. The removal and clear tests
    // expect these same values after deletion.
    const AiCacheModel cache;
    QVERIFY(!cache.getChatMsgModelList(1));
    QCOMPARE(cache.getChatMsgModelListPage(1), qint64(-1));
    QVERIFY(cache.getChatMsgModelListLoadmore(1));
    QVERIFY(!cache.getAiAssistantChatListModel(1));
}

void TestAiCacheModel::storingAgainOverwrites()
{
    AiCacheModel cache;
    auto first = std::make_shared<ChatMsgList>(ChatMsgList{message("a")});
    auto second = std::make_shared<ChatMsgList>();
    // The second store under the same id replaces list, page and flag together instead of adding
    // an entry, so the map keeps one entry.
    cache.setChatMsgModelList(7, first, 1, true);
    cache.setChatMsgModelList(7, second, 3, false);
    QCOMPARE(cache.chatMsgCache.size(), 1);
    QCOMPARE(cache.getChatMsgModelList(7), second);
    QCOMPARE(cache.getChatMsgModelListPage(7), qint64(3));
    QVERIFY(!cache.getChatMsgModelListLoadmore(7));
    // Other conversations are untouched.
    QCOMPARE(cache.getChatMsgModelListPage(8), qint64(-1));
}

void TestAiCacheModel::messagesAreSharedByReference()
{
    AiCacheModel cache;
    auto live = std::make_shared<ChatMsgList>(ChatMsgList{message("old")});
    cache.setChatMsgModelList(7, live, 1, true);

    // The controller keeps working on its list after storing it: a streamed reply,
    // an edit of a stored message.
    auto reply = message("");
    // The cache holds the shared pointer itself, so inserting at the front and editing through the
    // live pointer is visible in what the getter returns.
    live->insert(live->begin(), reply);
    reply->text += QStringLiteral("streamed");
    (*live)[1]->editText = QStringLiteral("edited");

    const ChatMsgListPtr cached = cache.getChatMsgModelList(7);
    // The getter returns the same object, not an equal copy.
    QCOMPARE(cached.get(), live.get());
    QCOMPARE(cached->size(), size_t(2));
    QCOMPARE(cached->front()->text, QStringLiteral("streamed"));
    QCOMPARE(cached->back()->editText, QStringLiteral("edited"));
    // Page and has-more change only when stored again.
    QCOMPARE(cache.getChatMsgModelListPage(7), qint64(1));
}

void TestAiCacheModel::leftConversationKeepsItsState()
{
    AiCacheModel cache;
    auto live = std::make_shared<ChatMsgList>(ChatMsgList{message("q"), message("a")});
    cache.setChatMsgModelList(7, live, 1, false);
    // This message is added after storing, yet it is in the cache too, because the cache keeps
    // that same pointer.
    live->insert(live->begin(), message("sent after the last page load"));

    // Switching conversations gives the controller a new empty list.
    ChatMsgListPtr msgList = std::make_shared<ChatMsgList>();
    // The new list is a separate object, so pushing to it leaves the list stored for conversation
    // 7 unchanged.
    msgList->push_back(message("other conversation"));

    // Re-entering takes the cached list back as the live one.
    msgList = cache.getChatMsgModelList(7);
    // Three messages: the two stored plus the one inserted after storing. The other conversation's
    // message is not among them.
    QCOMPARE(msgList->size(), size_t(3));
    QCOMPARE(msgList->front()->text, QStringLiteral("sent after the last page load"));
}

void TestAiCacheModel::conversationListSharedByReference()
{
    AiCacheModel cache;
    auto shown = chatList(5);
    cache.setAiAssistantChatListModel(40, shown);

    // Rename in place and a merged further page show in the cached value.
    shown->records[0].list[0]->title = QStringLiteral("renamed");
    // A further page appended to records shows up through the cached pointer, so records grows
    // from 1 to 2.
    shown->records.push_back(NewAiChatListDateModel{.date = QStringLiteral("昨天"), .list = {}});

    const auto cached = cache.getAiAssistantChatListModel(40);
    QCOMPARE(cached.get(), shown.get());
    QCOMPARE(cached->records.size(), size_t(2));
    QCOMPARE(cached->records[0].list[0]->title, QStringLiteral("renamed"));

    // Storing replaces the previous list.
    auto replacement = chatList(6);
    // Storing under an existing key swaps the held pointer, so the previous list object is no
    // longer returned.
    cache.setAiAssistantChatListModel(40, replacement);
    QCOMPARE(cache.getAiAssistantChatListModel(40).get(), replacement.get());
}

void TestAiCacheModel::removals()
{
    AiCacheModel cache;
    cache.setChatMsgModelList(1, std::make_shared<ChatMsgList>(), 2, false);
    cache.setChatMsgModelList(2, std::make_shared<ChatMsgList>(), 1, true);
    cache.setAiAssistantChatListModel(40, chatList(1));
    cache.setAiAssistantChatListModel(41, chatList(2));

    cache.removeChatMsgModelList(1);
    cache.removeChatMsgModelList(99); // nothing there: no effect
    cache.removeAiAssistantChatListModel(40);
    // Removing a key that was never stored has no effect on the conversation-list map either.
    cache.removeAiAssistantChatListModel(99);

    QVERIFY(!cache.getChatMsgModelList(1));
    // After removal the id reads like one never stored: page -1 and has-more true.
    QCOMPARE(cache.getChatMsgModelListPage(1), qint64(-1));
    QVERIFY(cache.getChatMsgModelListLoadmore(1));
    QVERIFY(cache.getChatMsgModelList(2));
    QVERIFY(!cache.getAiAssistantChatListModel(40));
    QVERIFY(cache.getAiAssistantChatListModel(41));
}

void TestAiCacheModel::clearAllEmptiesBoth()
{
    AiCacheModel cache;
    cache.setChatMsgModelList(1, std::make_shared<ChatMsgList>(), 2, false);
    cache.setAiAssistantChatListModel(40, chatList(1));
    // clearAll empties both maps, after which the page for id 1 falls back to -1.
    cache.clearAll();
    QVERIFY(cache.chatMsgCache.isEmpty());
    QVERIFY(cache.chatListCache.isEmpty());
    QCOMPARE(cache.getChatMsgModelListPage(1), qint64(-1));
}

void TestAiCacheModel::appStateClearAllEmptiesCache()
{
    QTemporaryDir dir;
    // The app-level clearAll writes lastAiAssistantId into this store, as checked at the end. So
    // the store is put into the Registry before the model is used, and it is backed by a file in a
    // temporary directory.
    auto *prefs = Registry::put(new PreferenceStore(dir.filePath("prefs.ini")));
    prefs->setInt(PrefKeys::lastAiAssistantId, 40);

    AppSettingModel app;
    QVERIFY(app.aiCache.chatMsgCache.isEmpty()); // created empty with the model
    app.aiCache.setChatMsgModelList(1, std::make_shared<ChatMsgList>(), 1, true);
    app.aiCache.setAiAssistantChatListModel(40, chatList(1));
    app.curChat.set(std::make_shared<AiAssistantChatListItem>());

    // One call clears the current chat and both cache maps, and writes -1 as the last assistant
    // id.
    app.clearAll();
    QVERIFY(!app.curChat());
    QVERIFY(app.aiCache.chatMsgCache.isEmpty());
    QVERIFY(app.aiCache.chatListCache.isEmpty());
    QCOMPARE(prefs->getInt(PrefKeys::lastAiAssistantId), -1);
}

QTEST_GUILESS_MAIN(TestAiCacheModel)
#include "tst_ai_cache_model.moc"
