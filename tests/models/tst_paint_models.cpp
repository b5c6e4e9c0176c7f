/*
 * Checks the paint task records and the KavriUtils helpers that turn them into chat cards and
 * display text. Reader rows follow the record_table.h convention: type name, input JSON, expected
 * written JSON, with empty meaning refused. The convertMsgFromApi tests cover id conversion,
 * prompt fallback and copied fields. getAiPaintShowStr is checked for how it joins text.
 * isAfterOneDay runs against a clock fixed per row through Clock::setNowForTest, with the time
 * zone set once in initTestCase and the clock reset by cleanup.
 */
#include "base/clock.h"
#include "config/kavri_utils.h"
#include "models/record_table.h"
#include "model/paint/draw_pic_chat_model.h"

#include <QTest>

#include <time.h>

class TestPaintModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt runs cleanup after each test, so a clock fixed for one row never leaks into the next row
    // or function.
    void cleanup() { Clock::resetForTest(); }
    void readers_data();
    void readers() { checkRecordRow(); }
    void convertMsgFromApi_data();
    void convertMsgFromApi();
    void convertMsgFromApiCopiesEverything();
    void showStr_data();
    void showStr();
    void isAfterOneDay_data();
    void isAfterOneDay();
};

void TestPaintModels::initTestCase()
{
    // A zone with daylight saving, so a 23-hour "day" is among the cases.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library reread TZ, so local-time conversions in this process use the new
    // zone.
    tzset();
}

void TestPaintModels::readers_data()
{
    addRecordColumns();
    // Every MidjourneyData field is optional: an empty object writes all of them as null and
    // buttons as an empty list.
    addRecordRow("task: empty object", "MidjourneyData", "{}",
                 R"({"id":null,"taskId":null,"action":null,"status":null,"prompt":null,"promptEn":null,)"
                 R"("description":null,"startTime":null,"imageUrl":null,"progress":null,"failReason":null,)"
                 R"("parameters":null,"created_at":null,"textPrompt":null,"buttons":[]})");
    // The text id x7 is kept as text. properties and each button are written with all their keys,
    // and keys missing from input are written as null.
    addRecordRow("task: id kept as received, properties and buttons", "MidjourneyData",
                 R"({"buttons":[{"label":"U1","customId":"c"}],"properties":{"finalPrompt":"f","flags":2},"id":"x7"})",
                 R"({"id":"x7","taskId":null,"properties":{"discordInstanceId":null,"flags":2,"messageId":null,)"
                 R"("messageHash":null,"nonce":null,"finalPrompt":"f","progressMessageId":null},"action":null,)"
                 R"("status":null,"prompt":null,"promptEn":null,"description":null,"startTime":null,"imageUrl":null,)"
                 R"("progress":null,"failReason":null,"parameters":null,"created_at":null,"textPrompt":null,)"
                 R"("buttons":[{"customId":"c","emoji":null,"label":"U1","style":null,"type":null}]})");
    addRecordRow("task: buttons null", "MidjourneyData", R"({"buttons":null,"status":"SUCCESS"})",
                 R"({"id":null,"taskId":null,"action":null,"status":"SUCCESS","prompt":null,"promptEn":null,)"
                 R"("description":null,"startTime":null,"imageUrl":null,"progress":null,"failReason":null,)"
                 R"("parameters":null,"created_at":null,"textPrompt":null,"buttons":[]})");
    // Types are strict in nested values too. A text button, a text style, text properties or
    // flags, a real startTime and a numeric progress each fail the whole task.
    addRecordRow("task: buttons not objects", "MidjourneyData", R"({"buttons":["U1"]})", "");
    addRecordRow("task: button style as text", "MidjourneyData", R"({"buttons":[{"style":"2"}]})", "");
    addRecordRow("task: properties not an object", "MidjourneyData", R"({"properties":"p"})", "");
    addRecordRow("task: flags as text", "MidjourneyData", R"({"properties":{"flags":"0"}})", "");
    addRecordRow("task: start time as real", "MidjourneyData", R"({"startTime":1.5})", "");
    addRecordRow("task: progress as number", "MidjourneyData", R"({"progress":50})", "");

    // code and id are numbers while result must be text. properties is written only when the input
    // has it.
    addRecordRow("submit reply", "MidjourneyCommitData", R"({"code":1,"id":5,"result":"r"})",
                 R"({"code":1,"id":5,"description":null,"result":"r"})");
    addRecordRow("submit reply with properties", "MidjourneyCommitData",
                 R"({"properties":{"discordInstanceId":"d"}})",
                 R"({"code":null,"id":null,"description":null,"result":null,"properties":{"discordInstanceId":"d"}})");
    addRecordRow("submit reply with result as number", "MidjourneyCommitData", R"({"result":5})", "");

    // A category without items writes no items key; inside a work, ratio and style are text, so a
    // numeric ratio is refused.
    addRecordRow("gallery category without items", "PaintRecommendListItem", R"({"id":1,"name":"N"})",
                 R"({"id":1,"name":"N","description":null})");
    addRecordRow("gallery category with a work", "PaintRecommendListItem",
                 R"({"name":"N","items":[{"image_url":"i","ratio":"radio_16_9","style":"cyberpunk"}]})",
                 R"({"id":null,"name":"N","description":null,"items":[{"id":null,"title":null,"image_url":"i",)"
                 R"("prompt":null,"ratio":"radio_16_9","style":"cyberpunk"}]})");
    addRecordRow("gallery work with ratio as number", "PaintRecommendListItem", R"({"items":[{"ratio":1}]})", "");
}

void TestPaintModels::convertMsgFromApi_data()
{
    QTest::addColumn<QByteArray>("task");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("showPrompt");
    // A numeric id becomes its decimal text, a text id is kept, and a missing id gives empty text.
    // The shown prompt is the first non-empty of textPrompt, prompt and promptEn, or empty when
    // all are empty.
    QTest::newRow("numeric id as decimal text") << QByteArray(R"({"id":42})") << "42" << "";
    QTest::newRow("text id kept") << QByteArray(R"({"id":"a-1"})") << "a-1" << "";
    QTest::newRow("no id") << QByteArray("{}") << "" << "";
    QTest::newRow("text prompt first") << QByteArray(R"({"textPrompt":"t","prompt":"p","promptEn":"e"})") << "" << "t";
    QTest::newRow("empty text prompt falls to prompt") << QByteArray(R"({"textPrompt":"","prompt":"p"})") << "" << "p";
    QTest::newRow("then the translated prompt") << QByteArray(R"({"prompt":"","promptEn":"e"})") << "" << "e";
    QTest::newRow("all prompts empty") << QByteArray(R"({"textPrompt":"","prompt":""})") << "" << "";
}

void TestPaintModels::convertMsgFromApi()
{
    QFETCH(QByteArray, task);
    QFETCH(QString, id);
    QFETCH(QString, showPrompt);
    const auto data = MidjourneyData::fromJson(*StrictJson::parse(task));
    QVERIFY(data);
    const std::shared_ptr<DrawPicChatModel> card = KavriUtils::convertMsgFromApi(*data);
    QCOMPARE(card->id, id);
    QCOMPARE(card->showPrompt, showPrompt);
    // Absent texts become empty texts, never none.
    QCOMPARE(card->textPrompt, std::optional(data->textPrompt.value_or(QString())));
    // In every row, the card's parameters and description are set even when the task lacks them.
    QVERIFY(card->parameters && card->description);
    // Only the emptiness of buttons is compared here; their contents are checked in the next test.
    QVERIFY(card->buttons.empty() == data->buttons.empty());
}

void TestPaintModels::convertMsgFromApiCopiesEverything()
{
    const auto data = MidjourneyData::fromJson(*StrictJson::parse(QByteArray(
        R"({"id":3,"taskId":"t","action":"UPSCALE","status":"SUCCESS","progress":"100%","imageUrl":"u",)"
        R"("created_at":"2024-01-02 03:04","textPrompt":"cat","parameters":"--ar 1:1","description":"d",)"
        R"("buttons":[{"label":"U1"},{"label":"V2"}]})")));
    QVERIFY(data);
    const auto card = KavriUtils::convertMsgFromApi(*data);
    QCOMPARE(card->taskId, QStringLiteral("t"));
    QCOMPARE(card->action, QStringLiteral("UPSCALE"));
    QCOMPARE(card->status, QStringLiteral("SUCCESS"));
    QCOMPARE(card->progress, QStringLiteral("100%"));
    QCOMPARE(card->imageUrl, QStringLiteral("u"));
    QCOMPARE(card->createdAt, QStringLiteral("2024-01-02 03:04"));
    // The parameters are not appended to the shown prompt here.
    QCOMPARE(card->showPrompt, QStringLiteral("cat"));
    QCOMPARE(card->parameters, QStringLiteral("--ar 1:1"));
    QCOMPARE(card->description, QStringLiteral("d"));
    QCOMPARE(card->buttons.size(), size_t(2));
    QCOMPARE(card->buttons[1].label, QStringLiteral("V2"));
    // A fresh card has no loaded image and shows a placeholder.
    QVERIFY(!card->imageLoaded);
    QVERIFY(card->showPlaceholder);
}

void TestPaintModels::showStr_data()
{
    QTest::addColumn<std::optional<QString>>("prompt");
    QTest::addColumn<std::optional<QString>>("parameters");
    QTest::addColumn<QString>("shown");
    const std::optional<QString> none;
    // getAiPaintShowStr joins prompt and parameters with one space and treats none as empty. None
    // and none give a single space, and "--q 1 " keeps its trailing space.
    QTest::newRow("none and none") << none << none << " ";
    QTest::newRow("prompt and none") << std::optional<QString>("cat") << none << "cat ";
    QTest::newRow("none and parameters") << none << std::optional<QString>("--q 1 ") << " --q 1 ";
    QTest::newRow("both") << std::optional<QString>("cat") << std::optional<QString>("--ar 16:9") << "cat --ar 16:9";
    QTest::newRow("empty and empty") << std::optional<QString>("") << std::optional<QString>("") << " ";
}

void TestPaintModels::showStr()
{
    QFETCH(std::optional<QString>, prompt);
    QFETCH(std::optional<QString>, parameters);
    QFETCH(QString, shown);
    QCOMPARE(KavriUtils::getAiPaintShowStr(prompt, parameters), shown);
}

void TestPaintModels::isAfterOneDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<bool>("after");
    // Two times on the same date, 00:00:01 and 23:59, show that the answer depends on the calendar
    // date, not on the hours elapsed.
    const QDateTime justAfterMidnight(QDate(2024, 3, 10), QTime(0, 0, 1));
    const QDateTime evening(QDate(2024, 3, 10), QTime(23, 59));
    // A created text that is empty, shorter than a date, or not starting with a date never counts
    // as after a day.
    QTest::newRow("empty") << evening << "" << false;
    QTest::newRow("shorter than a date") << evening << "2024-03-0" << false;
    QTest::newRow("no date at the start") << evening << "created 2024-03-01" << false;
    // 23:59:59 on the previous date is two seconds before now, yet it counts. 00:00 on the current
    // date, almost a day before the evening, does not.
    QTest::newRow("yesterday late, just after midnight") << justAfterMidnight << "2024-03-09 23:59:59" << true;
    QTest::newRow("yesterday, date only") << evening << "2024-03-09" << true;
    QTest::newRow("today") << evening << "2024-03-10T00:00:00" << false;
    QTest::newRow("tomorrow") << evening << "2024-03-11 08:00" << false;
    QTest::newRow("last year") << evening << "2023-03-10 08:00" << true;
    // Fields may be short, and anything after the day is ignored: 2024-3-9xyz reads as 2024-03-09.
    QTest::newRow("short fields, rest ignored") << evening << "2024-3-9xyz" << true;
    // Out-of-range fields carry over instead of failing. Month 13 of 2023 is January 2024, and
    // month 15 is March 2024, day 10, the same date as now. February 2024 has 29 days, so day 38
    // is March 9 and day 40 is March 11. Month 0 is December of the year before.
    QTest::newRow("month 13 is next January") << evening << "2023-13-01" << true;
    QTest::newRow("month 15 carries into March") << evening << "2023-15-10" << false;
    QTest::newRow("day 40 of February is 11 March") << evening << "2024-02-40" << false;
    QTest::newRow("day 38 of February is 9 March") << evening << "2024-02-38" << true;
    QTest::newRow("month 0 is December before") << evening << "2024-00-10" << true;
    // A letter or a slash where a digit or a hyphen belongs makes the text unreadable, giving
    // false.
    QTest::newRow("letters in the date") << evening << "2024-0a-10" << false;
    QTest::newRow("slashes") << evening << "2024/03/09" << false;
    // Clocks went forward overnight: the two midnights are 23 hours apart, still a day.
    QTest::newRow("yesterday across a daylight-saving change")
        << QDateTime(QDate(2024, 3, 31), QTime(0, 30)) << "2024-03-30 12:00" << true;
}

void TestPaintModels::isAfterOneDay()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, createdAt);
    QFETCH(bool, after);
    // Every Clock read during the call returns this row's now.
    Clock::setNowForTest([now] { return now; });
    QCOMPARE(KavriUtils::isAfterOneDay(createdAt), after);
}

QTEST_GUILESS_MAIN(TestPaintModels)
#include "tst_paint_models.moc"
