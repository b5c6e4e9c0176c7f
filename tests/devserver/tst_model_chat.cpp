// The local service's conversations: streamed replies in the line format the client reads,
// kept in the history with paging, stopped on request, restarted from a question.
#include "model_client.h"

using devserver::Json;

namespace {
// Returns the id of the first assistant with this name, or 0 when none matches.
qint64 assistantNamed(devserver::DevService &s, const QString &name)
{
    for (const auto &a : s.data.assistants) {
        if (a.name == name)
            return a.id;
    }
    return 0;
}

qint64 newChat(ModelClient &client, qint64 assistantId)
{
    // The assistant id goes as a string. The new chat's id is read from data.id.
    return client.ai("POST", "/api/v1/chat/create-chat/", Json{{"assistant_id", std::to_string(assistantId)}}).data()["id"].get<qint64>();
}

ModelClient::Answer history(ModelClient &client, qint64 chatId, int page = 1)
{
    // Pages are fixed at 60 records, page 1 unless given.
    return client.ai("GET", QStringLiteral("/api/v1/chat/get-msgs-by-chat/?chat_id=%1&page=%2&size=60").arg(chatId).arg(page));
}
} // namespace

class TestModelChat : public QObject
{
    Q_OBJECT
private slots:
    void streamedReplyReachesHistory_data();
    void streamedReplyReachesHistory();
    void stopEndsTheReply();
    void restartsFromAQuestion();
    void longConversationPages();
    void attachmentsTravelWithTheQuestion();
};

void TestModelChat::streamedReplyReachesHistory_data()
{
    QTest::addColumn<QString>("assistant");
    QTest::addColumn<bool>("thinks");
    QTest::addColumn<bool>("cites");
    QTest::addColumn<QString>("mustHold");
    // Each row gives whether the reply opens with a <think> block, whether it carries references,
    // and a piece of text it must contain.
    QTest::newRow("official: thinking, table, references") << QStringLiteral("索维助手") << true << true << QStringLiteral("|---|");
    QTest::newRow("code: a code block") << QStringLiteral("代码专家") << true << false << QStringLiteral("```java");
    QTest::newRow("drawing prompts: a tag") << QStringLiteral("绘画提示词助手") << false << false << QStringLiteral("#绘画提示词#");
}

void TestModelChat::streamedReplyReachesHistory()
{
    QFETCH(QString, assistant);
    QFETCH(bool, thinks);
    QFETCH(bool, cites);
    QFETCH(QString, mustHold);
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    devserver::DevService &service = model.service;
    const qint64 chatId = newChat(client, assistantNamed(service, assistant));

    // send waits for the reply to finish, so the whole stream arrives as one body.
    const auto streamed = client.ai("POST", "/api/v1/chat/send-msg/", Json{{"message", "知识库怎么分段？"}, {"chat_id", chatId}});
    QCOMPARE(streamed.status, 200);
    const std::vector<Json> lines = streamLines(streamed.body);
    QVERIFY(lines.size() > 10);
    QString text;
    Json reference = Json::array();
    for (const Json &line : lines) {
        // Every line is one envelope {code, msg, data} whose data is a reply event.
        QCOMPARE_JSON(line["code"], Json(200));
        QVERIFY(line["msg"].is_string());
        const Json &event = line["data"];
        QVERIFY(event["type"].is_string());
        QVERIFY(event["token"].is_string());
        QCOMPARE_JSON(event["chat_id"], Json(chatId));
        text += QString::fromStdString(event["token"].get<std::string>());
        // The reference list kept is the one from the last event that carries one.
        if (event.contains("reference"))
            reference = event["reference"];
    }
    // The ids of the question and the reply come from the first event.
    const qint64 userMsgId = lines.front()["data"]["user_msg_id"].get<qint64>();
    const qint64 aiMsgId = lines.front()["data"]["ai_msg_id"].get<qint64>();
    QCOMPARE(text.startsWith(QLatin1String("<think>")), thinks);
    // When the reply thinks, the think block must also be closed.
    QVERIFY(!thinks || text.contains(QLatin1String("</think>")));
    QVERIFY2(text.contains(mustHold), qPrintable(text));
    QCOMPARE(!reference.empty(), cites);
    for (const Json &r : reference) {
        // Each reference must point into the AI service's /media/ area and carry text in its first
        // content entry.
        QVERIFY(r["url"].get<std::string>().starts_with(client.service.ai.origin().toStdString() + "/media/"));
        QVERIFY(r["content"][0]["text"][0].is_string());
    }

    const auto page = history(client, chatId);
    const Json &records = page.data()["records"]; // newest first
    QCOMPARE(records.size(), 2u);
    // records[0] is the reply (sender 2), and its stored content equals every streamed token
    // joined, think block included. records[1] is the question (sender 1).
    QCOMPARE_JSON(records[0]["id"], Json(aiMsgId));
    QCOMPARE_JSON(records[0]["sender"], Json(2));
    QCOMPARE_JSON(records[0]["content"], Json(text.toStdString()));
    QCOMPARE_JSON(records[0]["reference"], reference);
    QCOMPARE_JSON(records[1]["id"], Json(userMsgId));
    QCOMPARE_JSON(records[1]["sender"], Json(1));
    QCOMPARE_JSON(records[1]["content"], Json("知识库怎么分段？"));

    // The title the client asks for afterwards comes from the question.
    const auto title = client.ai("POST", "/api/v1/chat/auto-update-chat-title/",
                                 Json{{"user_question", "知识库怎么分段？"}, {"ai_response", text.toStdString()}});
    // The title is the question without its trailing full-width question mark: "知识库怎么分段？" becomes
    // "知识库怎么分段".
    QCOMPARE_JSON(title.data()["title"], Json("知识库怎么分段"));
}

void TestModelChat::stopEndsTheReply()
{
    // A 5 ms pause between tokens keeps the reply streaming long enough for the stop request to
    // land mid-stream.
    SignedInModel model{devserver::ms{5}};
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    const qint64 chatId = newChat(client, 1);

    // A separate manager keeps the stream open, since client.ai blocks until its own reply
    // finishes.
    QNetworkAccessManager nam;
    QNetworkRequest request = ModelClient::request(client.aiUrl("/api/v1/chat/send-msg/"), "Bearer " + client.token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *stream = nam.post(request, QByteArray::fromStdString(Json{{"message", "讲个故事"}, {"chat_id", chatId}}.dump()));
    QSignalSpy finished(stream, &QNetworkReply::finished);
    QSignalSpy arrived(stream, &QNetworkReply::readyRead);
    // Waits for the first chunk, so the reply has started before it is stopped.
    QVERIFY(arrived.wait());

    QCOMPARE(client.ai("POST", "/api/v1/chat/stop-msg/", Json{{"chat_id", chatId}}).code(), 200);
    // finished may already have fired while the stop call was waiting, so the count is checked
    // before waiting again.
    QVERIFY(finished.count() == 1 || finished.wait());
    const std::vector<Json> lines = streamLines(stream->readAll());
    // The stream's last event must be of type "stop".
    QCOMPARE_JSON(lines.back()["data"]["type"], Json("stop"));
    stream->deleteLater();

    const Json reply = history(client, chatId).data()["records"][0];
    QCOMPARE_JSON(reply["is_stopped"], Json(true));
    QVERIFY(!reply["content"].get<std::string>().ends_with("#索维助手#")); // cut before its end

    // Stopping a conversation with nothing running is fine.
    QCOMPARE(client.ai("POST", "/api/v1/chat/stop-msg/", Json{{"chat_id", chatId}}).code(), 200);
}

void TestModelChat::restartsFromAQuestion()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    const qint64 chatId = newChat(client, 1);
    const auto ask = [&](const Json &body) { return streamLines(client.ai("POST", "/api/v1/chat/send-msg/", body).body); };

    const qint64 first = ask({{"message", "第一问"}, {"chat_id", chatId}}).front()["data"]["user_msg_id"].get<qint64>();
    ask({{"message", "第二问"}, {"chat_id", chatId}});
    // Two questions and two replies make a total of 4.
    QCOMPARE_JSON(history(client, chatId).data()["total"], Json(4));

    // Editing the first question drops it and everything after it.
    const auto again = ask({{"message", "改过的第一问"}, {"chat_id", chatId}, {"start_from_msg_id", first}});
    QCOMPARE_JSON(again.front()["code"], Json(200));
    const Json records = history(client, chatId).data()["records"];
    QCOMPARE(records.size(), 2u);
    // Only the edited question and its reply remain; the question is the older record, at index 1.
    QCOMPARE_JSON(records[1]["content"], Json("改过的第一问"));

    const auto unknown = ask({{"message", "x"}, {"chat_id", chatId}, {"start_from_msg_id", first}});
    // The first question's id no longer exists, so the request is refused with code 400 and the
    // envelope carries no data.
    QCOMPARE_JSON(unknown.front()["code"], Json(400));
    QVERIFY(!unknown.front().contains("data"));
}

void TestModelChat::longConversationPages()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    devserver::DevService &service = model.service;
    qint64 chatId = 0;
    for (const auto &c : service.data.chats)
        chatId = c.messages.size() > 60 ? c.id : chatId;
    QVERIFY(chatId != 0);

    const auto first = history(client, chatId, 1);
    QCOMPARE_JSON(first.data()["current"], Json(1));
    QCOMPARE_JSON(first.data()["size"], Json(60));
    // 70 messages at 60 a page make 2 pages, with 60 records on page 1 and 10 on page 2.
    QCOMPARE_JSON(first.data()["pages"], Json(2));
    QCOMPARE_JSON(first.data()["total"], Json(70));
    QCOMPARE(first.data()["records"].size(), 60u);
    const auto second = history(client, chatId, 2);
    QCOMPARE(second.data()["records"].size(), 10u);
    QCOMPARE_JSON(second.data()["records"][9]["sender"], Json(1)); // the oldest is the first question
    // Records run newest first, so page 1 starts with a higher id than page 2, and the last record
    // of page 2 is the oldest message.
    QVERIFY(first.data()["records"][0]["id"].get<qint64>() > second.data()["records"][0]["id"].get<qint64>());

    // The conversation list pages 20 a page and groups by date.
    const auto chats = client.ai("GET", "/api/v1/chat/get-chats-by-assistant/?assistant_id=1&size=20&page=1");
    // Checks only that there are at least three chats and that each group has a date string and an
    // integer chat id.
    QVERIFY(chats.data()["total"].get<qint64>() >= 3);
    QVERIFY(chats.data()["records"][0]["date"].is_string());
    QVERIFY(chats.data()["records"][0]["list"][0]["id"].is_number_integer());
}

void TestModelChat::attachmentsTravelWithTheQuestion()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    const qint64 chatId = newChat(client, 1);
    const auto up = client.upload(client.aiUrl("/api/v1/chat/upload/"), "Bearer " + client.token.toUtf8(),
                                  QStringLiteral("计划.txt"), "明天去爬山");
    QCOMPARE(up.code(), 200);
    QVERIFY(up.data()["id"].is_number_integer());
    // The attachment as send-msg expects it: the uploaded id as a string, the returned URL, the
    // name and the type "TXT".
    const Json file = {{"id", std::to_string(up.data()["id"].get<qint64>())},
                       {"file_url", up.data()["file_url"]},
                       {"file_name", "计划.txt"},
                       {"file_type", "TXT"}};

    const auto lines = streamLines(
        client.ai("POST", "/api/v1/chat/send-msg/", Json{{"message", "看看这个"}, {"chat_id", chatId}, {"upload_file_list", {file}}}).body);
    QString text;
    for (const Json &l : lines)
        text += QString::fromStdString(l["data"]["token"].get<std::string>());
    QVERIFY(text.contains(QStringLiteral("计划.txt")));
    // The attachment is stored on the question, at records[1], exactly as it was sent.
    QCOMPARE_JSON(history(client, chatId).data()["records"][1]["upload_file_list"], Json::array({file}));

    Json unknown = file;
    // An id the service never issued makes send-msg refuse with code 400.
    unknown["id"] = "999999";
    const auto refused = client.ai("POST", "/api/v1/chat/send-msg/",
                                   Json{{"message", "再看看"}, {"chat_id", chatId}, {"upload_file_list", {unknown}}});
    QCOMPARE(refused.code(), 400);
    const auto badType = client.upload(client.aiUrl("/api/v1/chat/upload/"), "Bearer " + client.token.toUtf8(),
                                       QStringLiteral("a.doc"), "x");
    // An upload with a .doc name is refused with this message.
    QCOMPARE(badType.msg(), QStringLiteral("暂不支持该文件格式上传"));
}

QTEST_GUILESS_MAIN(TestModelChat)
#include "tst_model_chat.moc"
