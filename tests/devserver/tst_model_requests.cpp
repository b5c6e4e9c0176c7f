// The local service's model checks requests as the real servers do and answers the
// sign-in, knowledge-base and drawing flows from its data.
#include "model_client.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

using devserver::Json;

namespace {
// How rejectsWrongRequests sends the Authorization header: not at all, as Bearer plus the token,
// or as the token alone.
enum Auth { NoAuth, BearerToken, BareToken };
}
// Registers Auth with Qt's meta-type system so QTest can hold it in a data column.
Q_DECLARE_METATYPE(Auth)

class TestModelRequests : public QObject
{
    Q_OBJECT
private slots:
    void rejectsWrongRequests_data();
    void rejectsWrongRequests();
    void refusesAMissingDeviceHeader_data();
    void refusesAMissingDeviceHeader();
    void signInAcceptsOnlyTheSentCode();
    void signOutEndsTheSessionOnBothServers();
    void agreementPagesAreServed();
    void knowledgeBaseFromUploadedText();
    void drawingTaskCompletesAfterPolls();
    void sampleDocumentsAreReal();
    void feedbackWithImagesReachesTheHistory();
    void ownAssistantEditedThroughItsDraft();
};

void TestModelRequests::rejectsWrongRequests_data()
{
    QTest::addColumn<bool>("aiSide");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Auth>("auth");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("msgPart");

    // Only a wrong method shows in the HTTP status, 405; every other rejection comes back as HTTP
    // 200 with its code and message inside the JSON envelope.
    QTest::newRow("wrong method") << true << QByteArray("GET") << "/api/v1/chat/create-chat/" << BearerToken << QByteArray()
                                  << 405 << qint64(405) << "GET";
    // The AI side wants Bearer before the token and the business side the bare token; each refuses
    // the other form with code 4001.
    QTest::newRow("AI side without token") << true << QByteArray("GET") << "/api/v1/chat/get-datasets/" << NoAuth << QByteArray()
                                           << 200 << qint64(4001) << "登录";
    QTest::newRow("AI side with a bare token") << true << QByteArray("GET") << "/api/v1/chat/get-datasets/" << BareToken
                                               << QByteArray() << 200 << qint64(4001) << "登录";
    QTest::newRow("business side with Bearer") << false << QByteArray("GET") << "/api/app/user/getInfo" << BearerToken
                                               << QByteArray() << 200 << qint64(4001) << "登录";
    // Types are checked in both directions: update-chat-title wants chat_id as text, stop-msg
    // wants it as an integer, and the streamed send-msg refuses it as text as well.
    QTest::newRow("id as integer where text is due")
        << true << QByteArray("POST") << "/api/v1/chat/update-chat-title/" << BearerToken
        << QByteArray(R"({"title":"t","chat_id":5})") << 200 << qint64(400) << "chat_id";
    QTest::newRow("id as text where an integer is due")
        << true << QByteArray("POST") << "/api/v1/chat/stop-msg/" << BearerToken << QByteArray(R"({"chat_id":"5"})") << 200
        << qint64(400) << "chat_id";
    QTest::newRow("missing key") << true << QByteArray("POST") << "/api/v1/chat/create-chat/" << BearerToken << QByteArray("{}")
                                 << 200 << qint64(400) << "assistant_id";
    QTest::newRow("stream with chat_id as text")
        << true << QByteArray("POST") << "/api/v1/chat/send-msg/" << BearerToken << QByteArray(R"({"message":"hi","chat_id":"1"})")
        << 200 << qint64(400) << "chat_id";
    // SMS and feedback take type as text, so the number 2 is refused and the message names the
    // key.
    QTest::newRow("SMS type as a number")
        << false << QByteArray("POST") << "/api/app/sms/sendSms" << NoAuth
        << QByteArray(R"({"phone":"13800138000","type":2,"region":"1","regionCode":"86","encryptionStatus":"0"})") << 200
        << qint64(400) << "type";
    QTest::newRow("feedback type as a number")
        << false << QByteArray("POST") << "/api/app/user/feedback/save" << BareToken
        << QByteArray(R"({"content":"x","imgPath":"","contactTel":"","type":2})") << 200 << qint64(400) << "type";
    // A key inside a nested object is named by its dotted path, strategy.max_length.
    QTest::newRow("strategy length out of range")
        << true << QByteArray("POST") << "/api/v1/chat/preview-document-segments/" << BearerToken
        << QByteArray(R"({"doc_ids":[],"strategy":{"type":"custom","separators":["\n"],"remove_continuous_whitespace":true,"max_length":"250"}})")
        << 200 << qint64(400) << "strategy.max_length";
    // A base64Array entry without its prefix is refused, and the message names the element as
    // base64Array[0].
    QTest::newRow("image without its prefix")
        << true << QByteArray("POST") << "/api/v1/chat/mj/submit/imagine" << BearerToken
        << QByteArray(R"({"textPrompt":"a","parameters":"","notifyHook":"","state":"","botType":"MID_JOURNEY","base64Array":["iVBORw0KGgo="]})")
        << 200 << qint64(400) << "base64Array[0]";
    // A form-encoded body is refused with a message that names JSON rather than any key.
    QTest::newRow("body that is not JSON") << true << QByteArray("POST") << "/api/v1/chat/create-chat/" << BearerToken
                                           << QByteArray("assistant_id=1") << 200 << qint64(400) << "JSON";
}

void TestModelRequests::rejectsWrongRequests()
{
    QFETCH(bool, aiSide);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(Auth, auth);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(qint64, code);
    QFETCH(QString, msgPart);

    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    // NoAuth sends an empty value, BearerToken prefixes Bearer, BareToken sends the token alone.
    const QByteArray authorization = auth == NoAuth ? QByteArray() : auth == BearerToken ? "Bearer " + client.token.toUtf8()
                                                                                         : client.token.toUtf8();
    // A raw QNetworkAccessManager call sends the method, headers and body exactly as the row gives
    // them, instead of a Json value passed to ModelClient's helpers.
    QNetworkAccessManager nam;
    QNetworkRequest request = ModelClient::request(aiSide ? client.aiUrl(path) : client.businessUrl(path), authorization);
    // The content type is set only when there is a body, so the GET rows go without one.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // wait() gives up after QSignalSpy's default five seconds, failing the test if the reply never
    // finishes.
    QVERIFY(done.wait());
    const QByteArray bytes = reply->readAll();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // The first entry of streamLines is read as the envelope, which lets one check cover plain
    // replies and the streamed send-msg reply.
    const Json envelope = streamLines(bytes).at(0);
    QCOMPARE(envelope.value("code", qint64(0)), code);
    QVERIFY2(QString::fromStdString(envelope["msg"].get<std::string>()).contains(msgPart), bytes.constData());
    // A rejected request carries code and msg but never data.
    QVERIFY(!envelope.contains("data"));
    reply->deleteLater();
}

// Every request carries the device headers, the open ones and the streamed reply included.
void TestModelRequests::refusesAMissingDeviceHeader_data()
{
    QTest::addColumn<QByteArray>("missing");
    QTest::addColumn<bool>("aiSide");
    QTest::addColumn<QString>("path");
    // Two rows per device header: one for the streamed AI endpoint and one for the business SMS
    // endpoint, which needs no sign-in.
    for (const QByteArray &name : devserver::kDeviceHeaders) {
        QTest::newRow("stream without " + name) << name << true << "/api/v1/chat/send-msg/";
        QTest::newRow("SMS without " + name) << name << false << "/api/app/sms/sendSms";
    }
}

void TestModelRequests::refusesAMissingDeviceHeader()
{
    QFETCH(QByteArray, missing);
    QFETCH(bool, aiSide);
    QFETCH(QString, path);
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    QNetworkRequest request = ModelClient::request(aiSide ? client.aiUrl(path) : client.businessUrl(path),
                                                   aiSide ? "Bearer " + client.token.toUtf8() : QByteArray());
    request.setRawHeader(missing, QByteArray()); // a null value removes the header
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkAccessManager nam;
    // The same chat body goes to both endpoints; it is no valid SMS body, yet the message must
    // still name the missing header, so the header check comes before the body check.
    QNetworkReply *reply = nam.post(request, QByteArray(R"({"message":"hi","chat_id":1})"));
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait());
    const Json envelope = streamLines(reply->readAll()).at(0);
    QCOMPARE(envelope.value("code", qint64(0)), qint64(400));
    QVERIFY(QString::fromStdString(envelope["msg"].get<std::string>()).contains(QString::fromLatin1(missing)));
    reply->deleteLater();
}

void TestModelRequests::signInAcceptsOnlyTheSentCode()
{
    devserver::DevService service;
    ModelClient client(service);
    // Codes go to the sample phone, which belongs to an existing user, id 1.
    const QString phone = QString::fromLatin1(devserver::ModelData::kSamplePhone);
    const Json sms = {{"phone", phone.toStdString()}, {"type", "2"}, {"region", "1"}, {"regionCode", "86"}, {"encryptionStatus", "0"}};
    QCOMPARE(client.business("POST", "/api/app/sms/sendSms", sms).code(), 200);
    // sentCodes, keyed by phone, holds the code the service sent, so the test knows it without a
    // real SMS.
    const QString code = client.sentCodes[phone];
    QCOMPARE(code.size(), 6);

    const auto login = [&](const QString &number, const QString &verify) {
        return client.business("POST", "/api/app/account/login/byCode",
                               Json{{"phone", number.toStdString()}, {"verifyCode", verify.toStdString()}});
    };
    // Any other six-digit code: 123456 becomes 123457, and 999999 wraps to 0, padded to 000000.
    const QString wrong = QString::number((code.toInt() + 1) % 1'000'000).rightJustified(6, '0');
    QCOMPARE(login(phone, wrong).code(), 400);
    QCOMPARE(login(QStringLiteral("13900139000"), code).code(), 400); // sent to another number

    const auto ok = login(phone, code);
    QCOMPARE(ok.code(), 200);
    // The sample phone signs in as user 1 and is no new registration, so newRegist is 0.
    QCOMPARE_JSON(ok.data()["id"], Json(1));
    QCOMPARE_JSON(ok.data()["newRegist"], Json(0));
    QVERIFY(ok.data()["token"].is_string());
    QCOMPARE(login(phone, code).code(), 400); // a code is good for one sign-in

    // Later calls carry this token; getInfo on the business side and get-user-info on the AI side
    // both accept it.
    client.token = QString::fromStdString(ok.data()["token"].get<std::string>());
    const auto profile = client.business("GET", "/api/app/user/getInfo");
    QCOMPARE(profile.code(), 200);
    QCOMPARE_JSON(profile.data()["tel"], Json(phone.toStdString()));
    const auto aiProfile = client.ai("GET", "/api/v1/user/get-user-info/");
    QCOMPARE(aiProfile.code(), 200);
    QVERIFY(aiProfile.data()["gender"].is_number_integer());

    // A new number signs up on its first sign-in.
    QVERIFY(client.signIn(QStringLiteral("13900139000")));
    // A freshly registered account starts with exactly one accessible assistant.
    QCOMPARE(client.ai("GET", "/api/v1/user/get-all-accessed-aiassistants/").data().size(), 1u);
}

void TestModelRequests::signOutEndsTheSessionOnBothServers()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    // Signing out on the business side ends the session on both servers, which then answer 4001.
    QCOMPARE(client.business("POST", "/api/app/account/outLogin", Json::object()).code(), 200);
    QCOMPARE(client.business("GET", "/api/app/user/getInfo").code(), 4001);
    QCOMPARE(client.ai("GET", "/api/v1/chat/get-datasets/").code(), 4001);
}

void TestModelRequests::agreementPagesAreServed()
{
    devserver::DevService service;
    ModelClient client(service);
    // One page under /h5/ holds both agreements and mentions titleType.
    const auto page = client.send("GET", client.businessUrl("/h5/"), QByteArray());
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    QVERIFY(html.contains(QStringLiteral("隐私协议")));
    QVERIFY(html.contains(QStringLiteral("服务协议")));
    QVERIFY(html.contains(QStringLiteral("titleType")));
}

void TestModelRequests::knowledgeBaseFromUploadedText()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    // 400 ms of processing keeps the waiting status visible on the first query and the retrying
    // wait below short.
    model.service.aiModel.documentProcessing = devserver::ms{400};
    ModelClient &client = model.client;
    const QByteArray text = QStringLiteral("第一段：猫喜欢晒太阳。\n第二段：狗喜欢在草地上奔跑。\n第三段：鱼在水里游。").toUtf8();
    const auto uploaded = client.upload(client.aiUrl("/api/v1/chat/create-document/"), "Bearer " + client.token.toUtf8(),
                                        QStringLiteral("动物.txt"), text, {{"upload_method", "file"}});
    QCOMPARE(uploaded.code(), 200);
    const Json docId = uploaded.data()["id"];
    QVERIFY(docId.is_number_integer());
    QVERIFY(uploaded.data()["progress"].is_string());

    // The separator is the two characters backslash and n, yet three segments are expected at the
    // real line breaks, so the service reads the escaped form as a newline.
    const Json custom = {{"type", "custom"}, {"separators", {"\\n"}}, {"remove_continuous_whitespace", true}, {"max_length", 200}};
    const auto preview = client.ai("POST", "/api/v1/chat/preview-document-segments/", Json{{"doc_ids", {docId}}, {"strategy", custom}});
    QCOMPARE(preview.code(), 200);
    const Json &segments = preview.data()["segments"];
    QCOMPARE(segments.size(), 3u);
    QCOMPARE_JSON(segments[1]["content"], Json("第二段：狗喜欢在草地上奔跑。"));
    // Length counts characters: 14 for the second paragraph, though it takes 42 bytes in UTF-8.
    QCOMPARE_JSON(segments[1]["length"], Json(14));
    QCOMPARE_JSON(segments[1]["file_name"], Json("动物.txt"));

    const auto created = client.ai("POST", "/api/v1/chat/create-dataset/",
                                   Json{{"name", "动物"}, {"description", ""}, {"doc_ids", {docId}}, {"strategy", custom}});
    QCOMPARE(created.code(), 200);
    const qint64 datasetId = created.data()["dataset_id"].get<qint64>();

    // Processing goes on over time: waiting, processing, then done.
    const QString search = QStringLiteral("/api/v1/chat/get-documents-by-search/?dataset_id=%1&search_query=&page=1&size=10").arg(datasetId);
    // Status 3 right after creation; the retry then waits for 1, and the finished record has one
    // segment per paragraph.
    QCOMPARE_JSON(client.ai("GET", search).data()["records"][0]["status"], Json(3));
    QTRY_VERIFY_WITH_TIMEOUT(client.ai("GET", search).data()["records"][0]["status"] == Json(1), 5000);
    const auto done = client.ai("GET", search);
    QCOMPARE_JSON(done.data()["records"][0]["status"], Json(1));
    QCOMPARE_JSON(done.data()["records"][0]["segment_count"], Json(3));

    // The question is percent-encoded; the dog paragraph must come first among the hits.
    const auto hits = client.ai("GET", QStringLiteral("/api/v1/chat/test-dataset-hits/?dataset_ids=%1&question=%2")
                                           .arg(datasetId)
                                           .arg(QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("狗在草地上做什么")))));
    QCOMPARE(hits.code(), 200);
    const Json &list = hits.data()["hits"];
    QVERIFY(!list.empty());
    QCOMPARE_JSON(list[0]["content"], Json("第二段：狗喜欢在草地上奔跑。"));
    QVERIFY(list[0]["score"].is_number_float());
    QVERIFY(hits.body.contains("\"score\":")); // a real number on the wire, never an integer
    // Scores must never rise further down the list.
    for (size_t i = 1; i < list.size(); ++i)
        QVERIFY(list[i - 1]["score"].get<double>() >= list[i]["score"].get<double>());
}

void TestModelRequests::drawingTaskCompletesAfterPolls()
{
    devserver::DevService service;
    // With three polls to finish, the first two fetches report IN_PROGRESS and the third SUCCESS.
    service.aiModel.drawPollsToFinish = 3;
    ModelClient client(service);
    QVERIFY(client.signIn());
    const auto commit = client.ai("POST", "/api/v1/chat/mj/submit/imagine",
                                  Json{{"textPrompt", "湖边的小屋"}, {"parameters", "--ar 1:1"}, {"notifyHook", ""}, {"state", ""},
                                       {"botType", "MID_JOURNEY"}, {"base64Array", Json::array()}});
    QCOMPARE(commit.code(), 200);
    const QString taskId = QString::fromStdString(commit.data()["result"].get<std::string>());
    const QString fetch = QStringLiteral("/api/v1/chat/mj/task/%1/fetch").arg(taskId);
    QCOMPARE_JSON(client.ai("GET", fetch).data()["status"], Json("IN_PROGRESS"));
    QCOMPARE_JSON(client.ai("GET", fetch).data()["status"], Json("IN_PROGRESS"));
    const auto done = client.ai("GET", fetch);
    QCOMPARE_JSON(done.data()["status"], Json("SUCCESS"));
    // A finished imagine task offers nine buttons; the first one's customId is used below as the
    // follow-up action.
    QCOMPARE(done.data()["buttons"].size(), 9u);

    const auto image = client.send("GET", QString::fromStdString(done.data()["imageUrl"].get<std::string>()), QByteArray());
    QCOMPARE(image.status, 200);
    QVERIFY(!QImage::fromData(image.body, "PNG").isNull());

    // A follow-up button of the result starts a new task; a made-up one is refused.
    const std::string upscale = done.data()["buttons"][0]["customId"].get<std::string>();
    const Json action = {{"customId", upscale}, {"taskId", taskId.toStdString()}, {"textPrompt", "湖边的小屋"}, {"parameters", "--ar 1:1"}};
    QCOMPARE(client.ai("POST", "/api/v1/chat/mj/submit/action", action).code(), 200);
    Json bogus = action;
    // A customId that no button of the task offers is refused with 400.
    bogus["customId"] = "MJ::JOB::nothing";
    QCOMPARE(client.ai("POST", "/api/v1/chat/mj/submit/action", bogus).code(), 400);
}

void TestModelRequests::sampleDocumentsAreReal()
{
    devserver::DevService service;
    ModelClient client(service);
    // The guide PDF is saved to a temporary file because QPdfDocument loads from a file name; it
    // must have three pages with knowledge base on the second, index 1.
    const auto pdf = client.send("GET", client.aiUrl(service.data.guidePdf), QByteArray());
    QCOMPARE(pdf.status, 200);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("guide.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf.body);
    file.close();
    QPdfDocument doc;
    QCOMPARE(doc.load(file.fileName()), QPdfDocument::Error::None);
    QCOMPARE(doc.pageCount(), 3);
    QVERIFY(doc.getAllText(1).text().contains(QStringLiteral("knowledge base")));
}

void TestModelRequests::feedbackWithImagesReachesTheHistory()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A 4 by 4 image saved as PNG into memory; the scope closes the buffer before png is used.
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    // The business upload takes the bare token; the returned url serves the same bytes, and a .exe
    // file name is refused with 400.
    const auto up = client.upload(client.businessUrl("/api/app/common/upload"), client.token.toUtf8(), QStringLiteral("shot.png"), png);
    QCOMPARE(up.code(), 200);
    const std::string url = up.data()["url"].get<std::string>();
    QCOMPARE(client.send("GET", QString::fromStdString(url), QByteArray()).body, png);
    QCOMPARE(client.upload(client.businessUrl("/api/app/common/upload"), client.token.toUtf8(), QStringLiteral("a.exe"), "MZ").code(), 400);

    // imgPath joins image URLs with ||, and type goes out as the text 1 but comes back as the
    // integer 1.
    const Json entry = {{"content", "导出功能很好用"}, {"imgPath", url + "||" + url}, {"contactTel", ""}, {"type", "1"}};
    QCOMPARE(client.business("POST", "/api/app/user/feedback/save", entry).code(), 200);
    const auto list = client.business("GET", "/api/app/user/feedback/userFeedbackList");
    QCOMPARE(list.code(), 200);
    const Json &newest = list.data()["records"][0];
    QCOMPARE_JSON(newest["content"], entry["content"]);
    QCOMPARE_JSON(newest["imgPath"], entry["imgPath"]);
    QCOMPARE_JSON(newest["type"], Json(1));
    QVERIFY(newest["createTime"].is_string());

    // Older entries follow, newest first, some with the support team's reply.
    const Json &records = list.data()["records"];
    QVERIFY(records.size() > 2);
    // Index 0 is the entry just saved, so ordering is checked from index 1 on, comparing
    // createTime as strings.
    for (size_t i = 1; i + 1 < records.size(); ++i)
        QVERIFY(records[i]["createTime"].get<std::string>() >= records[i + 1]["createTime"].get<std::string>());
    QVERIFY(std::any_of(records.begin(), records.end(), [](const Json &r) { return r["replyContent"].is_string(); }));

    // The help answers are HTML with headings and lists; one shows a picture the service serves.
    const auto help = client.business("GET", "/api/app/user/common/problem/list");
    QVERIFY(help.data()["records"].size() > 2);
    std::string picture;
    for (const Json &p : help.data()["records"]) {
        const QString html = QString::fromStdString(p["content"].get<std::string>());
        QVERIFY(html.contains(QLatin1String("<h2>")));
        QVERIFY(html.contains(QLatin1String("<ol>")) || html.contains(QLatin1String("<ul>")));
        // Takes the src of the first img tag in each answer; picture keeps the last one found, and
        // it must serve a file starting with the PNG signature.
        const auto img = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).match(html);
        if (img.hasMatch())
            picture = img.captured(1).toStdString();
    }
    QVERIFY(!picture.empty());
    const auto served = client.send("GET", QString::fromStdString(picture), QByteArray());
    QVERIFY(served.body.startsWith("\x89PNG"));
}

void TestModelRequests::ownAssistantEditedThroughItsDraft()
{
    SignedInModel model;
    QVERIFY(model.signedIn);
    ModelClient &client = model.client;
    const auto created = client.ai("POST", "/api/v1/chat/create-assistant/", Json{{"name", "旅行助手"}, {"prompt", "你是旅行顾问"}});
    QCOMPARE(created.code(), 200);
    QCOMPARE_JSON(created.data()["is_editable"], Json(true));
    // Ids are kept as text because the assistant endpoints below take assistant_id as a string.
    const std::string id = std::to_string(created.data()["id"].get<qint64>());

    const auto draft = client.ai("GET", QStringLiteral("/api/v1/chat/get-or-create-assistant-draft/?assistant_id=%1").arg(QString::fromStdString(id)));
    const std::string draftId = std::to_string(draft.data()["id"].get<qint64>());
    // The draft is a separate assistant with its own id; edits and preview chats go to it, and
    // publishing it carries them onto the original.
    QVERIFY(draftId != id);
    Json update = {{"assistant_id", draftId}, {"name", "旅行规划助手"}, {"dialogue_mode", 1}, {"reply_style", 3},
                   {"reply_language", 1}, {"reply_diversity", 2}, {"prompt", "你是旅行顾问"}, {"brief_intro", "规划行程"},
                   {"intro", "想去哪里？"}, {"datasets", Json::array()}};
    const auto saved = client.ai("POST", "/api/v1/chat/update-assistant/", update);
    QCOMPARE_JSON(saved.data()["has_unpublished_changes"], Json(true));
    // reply_style 3 is accepted and 6 refused, so its value is checked against a range.
    update["reply_style"] = 6;
    QCOMPARE(client.ai("POST", "/api/v1/chat/update-assistant/", update).code(), 400);

    QCOMPARE(client.ai("POST", "/api/v1/chat/create-preview-chat/", Json{{"assistant_id", draftId}}).code(), 200);
    // A preview chat opens only on the draft id, not on the published assistant.
    QCOMPARE(client.ai("POST", "/api/v1/chat/create-preview-chat/", Json{{"assistant_id", id}}).code(), 400);
    QCOMPARE(client.ai("POST", "/api/v1/chat/publish-assistant/", Json{{"assistant_id", draftId}}).code(), 200);
    const auto published = client.ai("GET", QStringLiteral("/api/v1/chat/get-assistant/?assistant_id=%1").arg(QString::fromStdString(id)));
    QCOMPARE_JSON(published.data()["name"], Json("旅行规划助手"));
    QCOMPARE_JSON(published.data()["has_unpublished_changes"], Json(false));

    // Official assistants are not the user's to edit or remove.
    QCOMPARE(client.ai("GET", "/api/v1/chat/get-or-create-assistant-draft/?assistant_id=1").code(), 403);
    // For assistant 1, asking for a draft gives 403 and detaching it gives 400.
    QCOMPARE(client.ai("POST", "/api/v1/user/detach-user-assistant/", Json{{"assistant_id", "1"}}).code(), 400);
    const auto templates = client.ai("GET", "/api/v1/chat/get-assistants-by-category/?category_id=2");
    // Category 2 lists three templates, yet no category of the assistant square is named 角色模板.
    QCOMPARE(templates.data().size(), 3u);
    const auto square = client.ai("GET", "/api/v1/chat/get-categories-with-assistants/");
    for (const Json &category : square.data())
        QVERIFY(category["name"] != Json("角色模板"));
}

QTEST_MAIN(TestModelRequests)
#include "tst_model_requests.moc"
