/*
 * Drives HomeService's chat and assistant calls against scripted replies and checks the ordered
 * list of events each call leaves behind: toasts, loading overlays, dismissals and the caller's
 * callbacks. The two _data functions build one QtTest row per scenario. Each row holds an Endpoint
 * (the call to make, the server, method, path and expected body and query), a scripted reply and
 * the expected events. The slot of the same name runs that row. The standalone slots cover upload
 * progress, an upload file that cannot be read, and what happens to the loading overlay when the
 * calling QObject is destroyed before or after the reply. One HomeService serves every row, and
 * QtTest runs init() before each test function and each data row.
 */
#include "net/home_service.h"

#include "service_harness.h"

using namespace services_test;

namespace {
// One service object serves the whole file. What ties a reply, and any overlay it raised, to a
// caller is the context QObject passed to each call, as the callerGone tests show.
HomeService home;

// Takes size_t, so records.size() and vector sizes can go into event strings without a cast.
QString count(size_t n) { return QString::number(n); }

// Wraps records in a paged reply body with total 0 and pages defaulting to 3. A callback that
// prints records/pages then shows 2/3 for two records, which proves pages is read from the reply
// and not counted from the records.
Json pageOf(const Json &records, qint64 pages = 3)
{
    return Json{{"current", 1}, {"pages", pages}, {"total", 0}, {"size", 60}, {"records", records}};
}

// Makes dataset models that carry only an id, kept in the given order. updateRole's expected body
// shows those ids as the datasets array, so {3, 5} must be sent as [3, 5].
DataSetList datasets(std::initializer_list<qint64> ids)
{
    DataSetList list;
    for (qint64 id : ids) {
        auto d = std::make_shared<DataSetListModel>();
        d->id = id;
        list.push_back(d);
    }
    return list;
}

// Prints assistantId/id/draftId, with -1 for an absent value, so a row can tell which fields a
// call filled in. For example, getAssistantInfo for "12" with reply id 30 prints 12/30/-1.
QString ids(const HomeService::Assistant &a)
{
    return QStringLiteral("%1/%2/%3").arg(a->assistantId.value_or(-1)).arg(a->id.value_or(-1)).arg(a->draftId.value_or(-1));
}
} // namespace

// Events are compared as whole ordered lists. The expected lists therefore fix the order of toast,
// callback and dismiss, and also that nothing else was recorded.
class TestHomeServiceChat : public QObject
{
    Q_OBJECT
    ServiceHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void init() { h.reset(); }

    void chatEndpoints_data();
    void chatEndpoints() { h.checkRow(); }
    void assistantEndpoints_data();
    void assistantEndpoints() { h.checkRow(); }

    // The progress callback records every sent count and the last total it was given.
    void uploadReportsProgressUpToTheWholeBody()
    {
        QList<qint64> sent;
        qint64 total = 0;
        std::optional<qint64> id;
        h.fake->ai().script(QStringLiteral("/api/v1/chat/upload/"), ok(Json{{"id", 5}}));
        // The context stays on the stack until the test ends, so it outlives the reply that
        // QTRY_COMPARE waits for.
        QObject context;
        home.newUploadFileFromChat(
            &context, uploadFilePath, [&](const NewChatUploadFileModel &m) { id = m.id; },
            [&](qint64 s, qint64 t) {
                sent << s;
                total = t;
            },
            [] { QFAIL("no error expected"); });
        QTRY_COMPARE(id, std::optional<qint64>(5));
        QVERIFY(!sent.isEmpty());
        // The final report reaches the total, and that total is larger than the file alone.
        // Progress is therefore measured over the whole request body, not only the file's bytes.
        QCOMPARE(sent.last(), total);
        QVERIFY(total > uploadBytes.size());
    }

    // Nothing is sent; the caller still hears of it, after the toast.
    void uploadOfAFileThatCannotBeRead()
    {
        QObject context;
        // gone.txt does not exist in the test directory, so the call fails before sending
        // anything. The progress callback is left empty.
        home.newUploadFileFromChat(&context, h.dir.filePath(QStringLiteral("gone.txt")),
                                   [&](const NewChatUploadFileModel &) { (*h.events) << "onSuccess"; }, {},
                                   mark((*h.events), "onError"));
        // The kNetwork toast is recorded before onError, and no loading overlay appears for this
        // call.
        QTRY_COMPARE((*h.events), (QStringList{"toast2:" + kNetwork, "onError"}));
        QVERIFY(h.fake->awaitSentRequests());
        // Once pending sends have been awaited, the ai server must still have received no request.
        QVERIFY(h.fake->ai().requests().empty());
    }

    // The page that asked is gone: nothing of the call reaches it, but the overlay the call
    // put up does not stay behind.
    void callerGoneBeforeTheReply()
    {
        // The reply never comes in this test, so only the context's destruction can take the
        // overlay down.
        h.fake->ai().script(QStringLiteral("/api/v1/chat/delete-chat/"), Reply::never());
        // The context is on the heap so it can be destroyed while the call is still waiting.
        auto *context = new QObject;
        home.deleteConversatioin(context, 42, mark((*h.events), "onSuccess"));
        // Wait until the request has reached the server before checking that only the loading
        // event exists.
        QTRY_COMPARE(int(h.fake->ai().requests().size()), 1);
        QCOMPARE((*h.events), QStringList{"loading:删除中"});
        delete context;
        // Compared right after delete, with no waiting, so the dismiss has to happen during the
        // context's destruction.
        QCOMPARE((*h.events), (QStringList{"loading:删除中", "dismiss"}));
        h.settle();
        // Settling gives a late callback or a second dismiss the chance to show up. Neither may
        // appear.
        QCOMPARE((*h.events), (QStringList{"loading:删除中", "dismiss"}));
    }

    // After its reply the call no longer owns the overlay: another call's stays up.
    void callerGoneAfterTheReplyLeavesTheOverlayAlone()
    {
        // This time the reply arrives, and the call dismisses its own overlay after onSuccess.
        h.fake->ai().script(QStringLiteral("/api/v1/chat/delete-chat/"), ok(Json::object()));
        auto *context = new QObject;
        home.deleteConversatioin(context, 42, mark((*h.events), "onSuccess"));
        QTRY_COMPARE((*h.events), (QStringList{"loading:删除中", "onSuccess", "dismiss"}));
        // This overlay is raised after the call has finished. Destroying the old context must not
        // dismiss it, so the last event stays this loading.
        showLoading(QStringLiteral("别的"));
        delete context;
        QCOMPARE((*h.events).last(), QStringLiteral("loading:别的"));
    }
};

void TestHomeServiceChat::chatEndpoints_data()
{
    ServiceHarness::addColumns();
    // net is the toast expected when the client reports a failure: down(), a reply without data,
    // or a body it cannot read. server is the toast expected for a busy() reply from the server.
    const QString net = "toast2:" + kNetwork;
    const QString server = "toast2:" + kBusy;

    // chat_id is sent in the body as the string "42" even though the call takes a number. The call
    // takes only onSuccess, and neither failure kind records anything, not even a toast.
    const Endpoint editTitle{
        [](QObject *c, QStringList &ev) { home.editChatTitle(c, "新标题", 42, mark(ev, "onSuccess")); }, Server::ai,
        "POST", "/v1/chat/update-chat-title/", Json{{"title", "新标题"}, {"chat_id", "42"}}};
    QTest::newRow("editChatTitle ok") << editTitle << ok(Json::object()) << QStringList{"onSuccess"};
    QTest::newRow("editChatTitle error is silent") << editTitle << busy() << QStringList{};
    QTest::newRow("editChatTitle without data is silent") << editTitle << noData() << QStringList{};

    // The query carries chat_id, the requested page 2 and a fixed size of 60. The callback prints
    // record count and page count.
    const Endpoint msgs{[](QObject *c, QStringList &ev) {
                            home.getConversationChatList(
                                c, 2, 42,
                                [&ev](const ApiPageResult<ConversationListModel> &p) {
                                    ev << "onSuccess:" + count(p.records.size()) + "/" + QString::number(p.pages);
                                },
                                mark(ev, "onError"));
                        },
                        Server::ai, "GET", "/v1/chat/get-msgs-by-chat/", Json(),
                        QStringList{"chat_id=42", "page=2", "size=60"}};
    QTest::newRow("getConversationChatList ok")
        << msgs << ok(pageOf(Json::array({Json{{"id", 1}}, Json{{"id", 2}}}))) << QStringList{"onSuccess:2/3"};
    // A page body without total and records cannot be read. It is reported like a network failure:
    // the net toast, then onError.
    QTest::newRow("getConversationChatList unreadable page")
        << msgs << ok(Json{{"current", 1}, {"pages", 1}, {"size", 60}}) << QStringList{net, "onError"};
    QTest::newRow("getConversationChatList without data") << msgs << noData() << QStringList{net, "onError"};
    QTest::newRow("getConversationChatList error") << msgs << busy() << QStringList{server, "onError"};

    // On failure onError fires before the toast, the reverse of most calls here. onComplete comes
    // last on success and on both failure kinds. chat_id is sent as a number here, unlike
    // editTitle.
    const Endpoint stop{[](QObject *c, QStringList &ev) {
                            home.stopSendingMsg(c, 42, mark(ev, "onSuccess"), mark(ev, "onError"),
                                                mark(ev, "onComplete"));
                        },
                        Server::ai, "POST", "/v1/chat/stop-msg/", Json{{"chat_id", 42}}};
    QTest::newRow("stopSendingMsg ok") << stop << ok(Json::object()) << QStringList{"onSuccess", "onComplete"};
    QTest::newRow("stopSendingMsg network failure") << stop << down() << QStringList{"onError", net, "onComplete"};
    QTest::newRow("stopSendingMsg error") << stop << busy() << QStringList{"onError", server, "onComplete"};

    // The callback gets back the chat id that was passed in (42), because the reply carries only
    // title. Errors record nothing.
    const Endpoint title{[](QObject *c, QStringList &ev) {
                             home.generateTitleByChat(c, 42, "问题", "回答",
                                                      [&ev](qint64 chatId, const AutoGenerateTitleModel &m) {
                                                          ev << "onSuccess:" + QString::number(chatId) + "/" + m.title;
                                                      });
                         },
                         Server::ai, "POST", "/v1/chat/auto-update-chat-title/",
                         Json{{"user_question", "问题"}, {"ai_response", "回答"}}};
    QTest::newRow("generateTitleByChat ok") << title << ok(Json{{"title", "标题"}}) << QStringList{"onSuccess:42/标题"};
    QTest::newRow("generateTitleByChat error is silent") << title << busy() << QStringList{};

    // Built as a factory so one row can pass an empty Done. Even without onError, a server error
    // still shows its toast.
    const auto accessed = [](bool withOnError) {
        return Endpoint{[withOnError](QObject *c, QStringList &ev) {
                            home.getUserAssistantList(
                                c, [&ev](const std::vector<UserAssistantModel> &l) { ev << "onSuccess:" + count(l.size()); },
                                withOnError ? mark(ev, "onError") : HomeService::Done());
                        },
                        Server::ai, "GET", "/v1/user/get-all-accessed-aiassistants/"};
    };
    // Each list element wraps its assistant under ai_assistant. One element gives onSuccess:1.
    QTest::newRow("getUserAssistantList ok")
        << accessed(true) << ok(Json::array({Json{{"ai_assistant", Json{{"id", 5}}}}})) << QStringList{"onSuccess:1"};
    // A list the app cannot read fails as an error would.
    QTest::newRow("getUserAssistantList without data") << accessed(true) << noData() << QStringList{net, "onError"};
    QTest::newRow("getUserAssistantList error") << accessed(true) << busy() << QStringList{server, "onError"};
    // With an empty Done, the server toast is the only event.
    QTest::newRow("getUserAssistantList error, no onError") << accessed(false) << busy() << QStringList{server};

    const Endpoint chats{[](QObject *c, QStringList &ev) {
                             home.getAiAssistantChatList(
                                 c, "7", 3,
                                 [&ev](const std::shared_ptr<AiAssistantChatListModel> &m) {
                                     ev << "onSuccess:" + count(m->records.size());
                                 },
                                 mark(ev, "onError"));
                         },
                         Server::ai, "GET", "/v1/chat/get-chats-by-assistant/", Json(),
                         QStringList{"assistant_id=7", "size=20", "page=3"}};
    // The query carries assistant_id, a fixed size of 20 and the page. Success and error both end
    // with dismiss, although no loading event comes first.
    QTest::newRow("getAiAssistantChatList ok")
        << chats << ok(pageOf(Json::array({Json{{"date", "今天"}, {"list", Json::array()}}})))
        << QStringList{"onSuccess:1", "dismiss"};
    QTest::newRow("getAiAssistantChatList error") << chats << busy() << QStringList{server, "onError", "dismiss"};

    // Preview and normal creation share arguments, body and outcomes, and differ only in path.
    // assistant_id goes out as the string "7".
    const auto create = [](bool preview) {
        return Endpoint{[preview](QObject *c, QStringList &ev) {
                            auto done = [&ev](const HomeService::ChatItem &i) {
                                ev << "onSuccess:" + QString::number(i->id.value_or(-1));
                            };
                            if (preview)
                                home.createAiAssistantNewConversatioinForPreview(c, 7, done, mark(ev, "onError"));
                            else
                                home.createAiAssistantNewConversatioin(c, 7, done, mark(ev, "onError"));
                        },
                        Server::ai, "POST",
                        preview ? "/v1/chat/create-preview-chat/" : "/v1/chat/create-chat/",
                        Json{{"assistant_id", "7"}}};
    };
    for (bool preview : {true, false}) {
        const char *name = preview ? "createAiAssistantNewConversatioinForPreview" : "createAiAssistantNewConversatioin";
        QTest::addRow("%s ok", name) << create(preview) << ok(Json{{"id", 99}}) << QStringList{"onSuccess:99"};
        QTest::addRow("%s without data", name) << create(preview) << noData() << QStringList{net, "onError"};
        QTest::addRow("%s error", name) << create(preview) << busy() << QStringList{server, "onError"};
    }

    const Endpoint info{[](QObject *c, QStringList &ev) {
                            home.getAssistantInfo(c, "12",
                                                  [&ev](const HomeService::Assistant &a) { ev << "onSuccess:" + ids(a); });
                        },
                        Server::ai, "GET", "/v1/chat/get-assistant/", Json(), QStringList{"assistant_id=12"}};
    // assistantId comes from the requested "12" and id from the reply's 30. draftId stays unset.
    QTest::newRow("getAssistantInfo takes the requested id")
        << info << ok(Json{{"id", 30}}) << QStringList{"onSuccess:12/30/-1"};
    // A string id makes the record unreadable: the net toast is recorded and there is no callback.
    QTest::newRow("getAssistantInfo unreadable record") << info << ok(Json{{"id", "30"}}) << QStringList{net};
    QTest::newRow("getAssistantInfo error") << info << busy() << QStringList{server};

    const Endpoint remove{
        [](QObject *c, QStringList &ev) { home.deleteConversatioin(c, 42, mark(ev, "onSuccess")); }, Server::ai,
        "POST", "/v1/chat/delete-chat/", Json{{"chat_id", "42"}}};
    // Loading with its own text comes first and dismiss comes last in every outcome, after the
    // callback or the toast.
    QTest::newRow("deleteConversatioin ok")
        << remove << ok(Json::object()) << QStringList{"loading:删除中", "onSuccess", "dismiss"};
    QTest::newRow("deleteConversatioin without data")
        << remove << noData() << QStringList{"loading:删除中", net, "dismiss"};
    QTest::newRow("deleteConversatioin error") << remove << busy() << QStringList{"loading:删除中", server, "dismiss"};

    // The progress callback is empty. The callback prints only the reply's id, so file_url does
    // not affect the result.
    const Endpoint upload{[](QObject *c, QStringList &ev) {
                              home.newUploadFileFromChat(
                                  c, uploadFilePath,
                                  [&ev](const NewChatUploadFileModel &m) {
                                      ev << "onSuccess:" + QString::number(m.id.value_or(-1));
                                  },
                                  {}, mark(ev, "onError"));
                          },
                          Server::ai, "POST", "/v1/chat/upload/", Json(), {}, {}, true};
    QTest::newRow("newUploadFileFromChat ok") << upload << ok(Json{{"id", 5}, {"file_url", "u"}})
                                              << QStringList{"onSuccess:5"};
    QTest::newRow("newUploadFileFromChat error") << upload << busy() << QStringList{server, "onError"};
}

void TestHomeServiceChat::assistantEndpoints_data()
{
    ServiceHarness::addColumns();
    const QString net = "toast2:" + kNetwork;
    const QString server = "toast2:" + kBusy;
    // Returns a size-printing callback bound to the row's event list, so templates and mine can
    // share it.
    const auto listed = [](QStringList &ev) {
        return [&ev](const HomeService::AssistantList &l) { ev << "onSuccess:" + count(l.size()); };
    };

    // getRoleTempList is given no category, yet the query must carry category_id=2.
    const Endpoint templates{[listed](QObject *c, QStringList &ev) { home.getRoleTempList(c, listed(ev)); }, Server::ai,
                             "GET", "/v1/chat/get-assistants-by-category/", Json(), QStringList{"category_id=2"}};
    QTest::newRow("getRoleTempList ok") << templates << ok(Json::array({Json{{"id", 1}}, Json{{"id", 2}}}))
                                        << QStringList{"onSuccess:2", "dismiss"};
    // One element with a string id drops the whole list. There is no callback and no toast, only
    // dismiss.
    QTest::newRow("getRoleTempList one bad element") << templates << ok(Json::array({Json{{"id", 1}}, Json{{"id", "x"}}}))
                                                     << QStringList{"dismiss"};
    QTest::newRow("getRoleTempList error") << templates << busy() << QStringList{server, "dismiss"};

    const Endpoint draft{[](QObject *c, QStringList &ev) {
                             home.getAssistantByDraft(
                                 c, "12", [&ev](const HomeService::Assistant &a) { ev << "onSuccess:" + ids(a); });
                         },
                         Server::ai, "GET", "/v1/chat/get-or-create-assistant-draft/", Json(),
                         QStringList{"assistant_id=12"}};
    // Unlike getAssistantInfo, all three fields take the reply's 31, including assistantId, even
    // though "12" was requested.
    QTest::newRow("getAssistantByDraft keeps the draft id")
        << draft << ok(Json{{"id", 31}}) << QStringList{"loading:加载中", "onSuccess:31/31/31", "dismiss"};
    QTest::newRow("getAssistantByDraft error") << draft << busy() << QStringList{"loading:加载中", server, "dismiss"};

    const Endpoint update{
        [](QObject *c, QStringList &ev) {
            // The four numbers go to dialogue_mode, reply_style, reply_language and
            // reply_diversity, in that order, as the expected body shows.
            home.updateRole(c, "12", "名字", 1, 2, 3, 4, "设定", "简介", "开场白", datasets({3, 5}),
                            [&ev](const HomeService::Assistant &a) { ev << "onSuccess:" + ids(a); });
        },
        Server::ai, "POST", "/v1/chat/update-assistant/",
        Json{{"assistant_id", "12"},     {"name", "名字"},     {"dialogue_mode", 1}, {"reply_style", 2},
             {"reply_language", 3},      {"reply_diversity", 4}, {"prompt", "设定"},   {"brief_intro", "简介"},
             {"intro", "开场白"},        {"datasets", Json::array({3, 5})}}};
    // assistantId keeps the requested 12, while id and draftId both take the reply's 40.
    QTest::newRow("updateRole fixes both ids") << update << ok(Json{{"id", 40}}) << QStringList{"onSuccess:12/40/40", "dismiss"};
    QTest::newRow("updateRole error") << update << busy() << QStringList{server, "dismiss"};

    const Endpoint publish{[](QObject *c, QStringList &ev) { home.publishRole(c, "12", mark(ev, "onSuccess")); },
                           Server::ai, "POST", "/v1/chat/publish-assistant/", Json{{"assistant_id", "12"}}};
    QTest::newRow("publishRole ok") << publish << ok(Json::object()) << QStringList{"onSuccess", "dismiss"};
    // A reply without data shows the net toast and skips onSuccess. No loading is recorded before
    // the dismiss.
    QTest::newRow("publishRole without data") << publish << noData() << QStringList{net, "dismiss"};

    const Endpoint create{[](QObject *c, QStringList &ev) {
                              home.createRole2(
                                  c, "名字", "设定",
                                  [&ev](const HomeService::Assistant &a) { ev << "onSuccess:" + ids(a); },
                                  markMsg(ev, "onError"));
                          },
                          Server::ai, "POST", "/v1/chat/create-assistant/", Json{{"name", "名字"}, {"prompt", "设定"}}};
    QTest::newRow("createRole2 ok") << create << ok(Json{{"id", 8}})
                                    << QStringList{"loading:加载中", "onSuccess:8/8/-1", "dismiss"};
    // Failures of either kind reach onError with their message and show no toast. On success
    // assistantId and id are both 8 and draftId stays unset.
    QTest::newRow("createRole2 error has no toast")
        << create << busy() << QStringList{"loading:加载中", "onError:" + kBusy, "dismiss"};
    QTest::newRow("createRole2 network failure has no toast")
        << create << down() << QStringList{"loading:加载中", "onError:" + kNetwork, "dismiss"};

    const Endpoint removeAssistant{[](QObject *c, QStringList &ev) {
                                       // onError is passed before onSuccess here. On error the
                                       // server toast comes before onError.
                                       home.deleteAiAssistant(c, 7, mark(ev, "onError"), mark(ev, "onSuccess"));
                                   },
                                   Server::ai, "POST", "/v1/chat/delete-assistant/", Json{{"assistant_id", "7"}}};
    QTest::newRow("deleteAiAssistant ok")
        << removeAssistant << ok(Json::object()) << QStringList{"loading:加载中", "onSuccess", "dismiss"};
    QTest::newRow("deleteAiAssistant error")
        << removeAssistant << busy() << QStringList{"loading:加载中", server, "onError", "dismiss"};

    // Bind and detach share body and outcomes and differ only in their /v1/user/ path. Like
    // deleteAiAssistant, they take onError first.
    for (bool bind : {true, false}) {
        const Endpoint e{[bind](QObject *c, QStringList &ev) {
                             if (bind)
                                 home.bindAiAssistant(c, 7, mark(ev, "onError"), mark(ev, "onSuccess"));
                             else
                                 home.detachAiAssistant(c, 7, mark(ev, "onError"), mark(ev, "onSuccess"));
                         },
                         Server::ai, "POST",
                         bind ? "/v1/user/attach-user-assistant/" : "/v1/user/detach-user-assistant/",
                         Json{{"assistant_id", "7"}}};
        const char *name = bind ? "bindAiAssistant" : "detachAiAssistant";
        QTest::addRow("%s ok", name) << e << ok(Json::object()) << QStringList{"onSuccess"};
        QTest::addRow("%s error", name) << e << busy() << QStringList{server, "onError"};
    }

    const Endpoint square{[](QObject *c, QStringList &ev) {
                              home.getConsultantTypeList(
                                  c,
                                  [&ev](const std::vector<ScenarioCategoriesModel> &l) {
                                      ev << "onSuccess:" + count(l.size());
                                  },
                                  mark(ev, "onError"));
                          },
                          Server::ai, "GET", "/v1/chat/get-categories-with-assistants/"};
    QTest::newRow("getConsultantTypeList ok") << square << ok(Json::array({Json{{"name", "写作"}}}))
                                              << QStringList{"onSuccess:1", "dismiss"};
    // An empty array counts as no data: the net toast, no callback and no onError.
    QTest::newRow("getConsultantTypeList empty list") << square << ok(Json::array()) << QStringList{net, "dismiss"};
    QTest::newRow("getConsultantTypeList without data") << square << noData() << QStringList{net, "dismiss"};
    // Only a server error reaches onError, and it fires before the toast.
    QTest::newRow("getConsultantTypeList error") << square << busy() << QStringList{"onError", server, "dismiss"};

    const Endpoint mine{
        [listed](QObject *c, QStringList &ev) { home.getUserCreateAssistantList(c, listed(ev), mark(ev, "onError")); },
        Server::ai, "GET", "/v1/user/get-my-aiassistants/"};
    QTest::newRow("getUserCreateAssistantList ok") << mine << ok(Json::array({Json{{"id", 1}}}))
                                                   << QStringList{"onSuccess:1", "dismiss"};
    // Without data, the net toast is followed by onError, then dismiss.
    QTest::newRow("getUserCreateAssistantList without data") << mine << noData()
                                                             << QStringList{net, "onError", "dismiss"};
    QTest::newRow("getUserCreateAssistantList error") << mine << busy() << QStringList{server, "onError", "dismiss"};
}

// Runs with no GUI application. The .moc include supplies the meta-object code for the Q_OBJECT
// class defined in this .cpp.
QTEST_GUILESS_MAIN(TestHomeServiceChat)
#include "tst_home_service_chat.moc"
