/*
 * Tests the strict JSON readers of the chat records and the KavriUtils text helpers that split a
 * reply at <think> tags and trim line feeds. It also tests convertMsg, which turns a stored
 * conversation message into a ChatMsgModel. Reader rows go through checkRecordRow. Each think-tag
 * and newline row runs one input through several helpers, so their results can be compared side by
 * side. convertMsgDefaults pins the field defaults of a fresh ChatMsgModel and shows that a
 * message without an id does not convert.
 */
#include "model/chat/chat_msg_model.h"
#include "config/kavri_utils.h"
#include "models/record_table.h"

#include <QTest>

class TestChatModels : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers() { checkRecordRow(); }
    void thinkTags_data();
    void thinkTags();
    void newlines_data();
    void newlines();
    void convertMsg_data();
    void convertMsg();
    void convertMsgDefaults();
};

void TestChatModels::readers_data()
{
    addRecordColumns();
    // An empty object writes all nine scalar keys as null. reference and upload_file_list are left
    // out unless the input has them.
    addRecordRow("stored message: empty object writes every key as null", "ConversationListModel", "{}",
                 R"({"id":null,"sender":null,"content":null,"message_type":null,"is_visible":null,"is_violation":null,)"
                 R"("is_stopped":null,"created_at":null,"updated_at":null})");
    // Output follows the writer's order, not the input's: id first and the two lists last. The
    // empty reference list is still written because it was present.
    addRecordRow("stored message: lists written only when present", "ConversationListModel",
                 R"({"updated_at":"u","reference":[],"id":3,"upload_file_list":[{"id":"9"}],"sender":1})",
                 R"({"id":3,"sender":1,"content":null,"message_type":null,"is_visible":null,"is_violation":null,)"
                 R"("is_stopped":null,"created_at":null,"updated_at":"u","reference":[],)"
                 R"("upload_file_list":[{"id":"9","file_url":null,"file_name":null,"file_type":null}]})");
    // Any type mismatch in a scalar fails the record: an id as text, the real 3.0, 0 for a flag,
    // or an id above the signed 64-bit range.
    addRecordRow("stored message: id as text is unreadable", "ConversationListModel", R"({"id":"3"})", "");
    addRecordRow("stored message: id 3.0 is no integer", "ConversationListModel", R"({"id":3.0})", "");
    addRecordRow("stored message: flag as 0 is unreadable", "ConversationListModel", R"({"is_stopped":0})", "");
    // A single unreadable reference element fails the whole message, and reference must be a list
    // when present.
    addRecordRow("stored message: one bad reference spoils it", "ConversationListModel",
                 R"({"id":1,"reference":[{"url":"a"},{"url":5}]})", "");
    addRecordRow("stored message: reference not a list", "ConversationListModel", R"({"reference":{}})", "");
    addRecordRow("stored message: id beyond 64 bits", "ConversationListModel", R"({"id":18446744073709551615})", "");
    // Explicit nulls are treated like missing keys, so the nulled reference list is not written.
    addRecordRow("stored message: nulls read as absent", "ConversationListModel",
                 R"({"id":null,"content":null,"reference":null})",
                 R"({"id":null,"sender":null,"content":null,"message_type":null,"is_visible":null,"is_violation":null,)"
                 R"("is_stopped":null,"created_at":null,"updated_at":null})");
    addRecordRow("not an object", "ConversationListModel", "[1]", "");

    // A reference's content defaults to an empty list and is always written. A passage's page is
    // written as null when absent.
    addRecordRow("reference without content or page", "ChatReferModel", R"({"url":"u"})",
                 R"({"url":"u","file_name":null,"content":[]})");
    addRecordRow("reference passages without page", "ChatReferModel", R"({"content":[{"text":["a","b"]}]})",
                 R"({"url":null,"file_name":null,"content":[{"text":["a","b"],"page":null}]})");
    // Passage text must be a list of strings, and page must be an integer.
    addRecordRow("passage text list with a number", "ChatReferContentModel", R"({"text":["a",1]})", "");
    addRecordRow("passage page as real", "ChatReferContentModel", R"({"page":2.5})", "");

    // The attachment record takes a string id while the upload reply takes an integer id, and each
    // refuses the other form.
    addRecordRow("attachment: four keys always written", "ChatApiUploadFileModel", R"({"file_type":"PDF"})",
                 R"({"id":null,"file_url":null,"file_name":null,"file_type":"PDF"})");
    addRecordRow("attachment: integer id is unreadable", "ChatApiUploadFileModel", R"({"id":7})", "");
    addRecordRow("upload reply: integer id", "NewChatUploadFileModel", R"({"id":7,"file_url":"f"})",
                 R"({"id":7,"file_url":"f","file_name":null,"file_type":null})");
    addRecordRow("upload reply: text id is unreadable", "NewChatUploadFileModel", R"({"id":"7"})", "");

    // The reply event writes its eight keys in a fixed order starting with type, whatever the
    // input order.
    addRecordRow("reply event: key order", "StreamChatModel",
                 R"({"reference":[],"ai_msg_id":2,"token":"x","type":"text"})",
                 R"({"type":"text","token":"x","error_msg":null,"chat_id":null,"user_msg_id":null,"ai_msg_id":2,)"
                 R"("content":null,"reference":[]})");
    addRecordRow("reply event: token as number", "StreamChatModel", R"({"token":1})", "");
    addRecordRow("reply event: chat id as text", "StreamChatModel", R"({"chat_id":"1"})", "");

    // total is required and size may not be null. records may be absent and is then written as [].
    addRecordRow("conversation page without records", "AiAssistantChatListModel",
                 R"({"current":1,"pages":1,"total":0,"size":20})",
                 R"({"current":1,"pages":1,"total":0,"size":20,"records":[]})");
    addRecordRow("conversation page without total", "AiAssistantChatListModel",
                 R"({"current":1,"pages":1,"size":20})", "");
    addRecordRow("conversation page with null size", "AiAssistantChatListModel",
                 R"({"current":1,"pages":1,"total":0,"size":null})", "");
    // Conversation items always write id, title, owner and created_at, as null when absent.
    addRecordRow("conversation page with groups", "AiAssistantChatListModel",
                 R"({"current":1,"pages":2,"total":3,"size":20,"records":[{"date":"d","list":[{"id":5,"title":null}]}]})",
                 R"({"current":1,"pages":2,"total":3,"size":20,"records":[{"date":"d","list":)"
                 R"([{"id":5,"title":null,"owner":null,"created_at":null}]}]})");
    // A date group needs date but not list, which defaults to [].
    addRecordRow("date group without date", "NewAiChatListDateModel", R"({"list":[]})", "");
    addRecordRow("date group without list", "NewAiChatListDateModel", R"({"date":"d"})", R"({"date":"d","list":[]})");
    addRecordRow("conversation: title as number", "AiAssistantChatListItem", R"({"title":1})", "");
    addRecordRow("title reply", "AutoGenerateTitleModel", R"({"title":"T"})", R"({"title":"T"})");
    // The title reply needs a title.
    addRecordRow("title reply without title", "AutoGenerateTitleModel", "{}", "");
}

void TestChatModels::thinkTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("any");
    QTest::addColumn<bool>("both");
    QTest::addColumn<bool>("onlyOpen");
    QTest::addColumn<QString>("afterThink");
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("answer");

    // Without any tag the whole text is the answer and both thinking substrings are empty.
    QTest::newRow("no tags") << "plain" << false << false << false << "" << "" << "plain";
    // With only an opening tag, afterThink holds the thinking so far and the answer is still
    // empty.
    QTest::newRow("thinking running") << "<think>abc" << true << false << true << "abc" << "" << "";
    // Traced: afterThink is everything after the first <think>, between is the text up to the
    // first </think> after it, and answer is what follows that </think>. Leading line feeds are
    // kept in all three.
    QTest::newRow("both tags") << "<think>\n\nwhy\n</think>\n\nanswer" << true << true << false
                               << "\n\nwhy\n</think>\n\nanswer" << "\n\nwhy\n" << "\n\nanswer";
    // Only the first closing tag ends the thinking part, and later ones stay in the answer.
    QTest::newRow("second closing tag stays in the answer")
        << "<think>a</think>b</think>c" << true << true << false << "a</think>b</think>c" << "a" << "b</think>c";
    // A closing tag alone counts as containing tags. With no opening tag nothing is thinking, so
    // the whole text is the answer.
    QTest::newRow("only closing tag") << "x</think>y" << true << false << false << "" << "" << "x</think>y";
    // Both tags in the wrong order still count as both, yet between stays empty. afterThink is "y"
    // and the answer is taken after the closing tag.
    QTest::newRow("closing before opening") << "</think>x<think>y" << true << true << false << "y" << ""
                                            << "x<think>y";
    // Matching is case-sensitive, so these tags are plain text.
    QTest::newRow("tags are case-sensitive") << "<THINK>a</Think>" << false << false << false << "" << ""
                                             << "<THINK>a</Think>";
    QTest::newRow("empty") << "" << false << false << false << "" << "" << "";
}

void TestChatModels::thinkTags()
{
    QFETCH(QString, text);
    QFETCH(bool, any);
    QFETCH(bool, both);
    QFETCH(bool, onlyOpen);
    QFETCH(QString, afterThink);
    QFETCH(QString, between);
    QFETCH(QString, answer);
    // any holds for either tag alone. both needs an opening and a closing tag in either order.
    // onlyOpen means an opening tag without a closing one.
    QCOMPARE(KavriUtils::containsThinkTags(text), any);
    QCOMPARE(KavriUtils::containsBothThinkTags(text), both);
    QCOMPARE(KavriUtils::onlyContainsThink(text), onlyOpen);
    QCOMPARE(KavriUtils::substringAfterThink(text), afterThink);
    QCOMPARE(KavriUtils::substringBetweenThinkTags(text), between);
    QCOMPARE(KavriUtils::substringAfterCloseThink(text), answer);
}

void TestChatModels::newlines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leading");
    QTest::addColumn<QString>("trailing");
    // Traced: the leading trim removes at most two line feeds from the start, so three leave one
    // and a single one leaves none. The trailing trim removes every line feed at the end.
    QTest::newRow("three leading feeds lose two") << "\n\n\nx" << "\nx" << "\n\n\nx";
    QTest::newRow("one leading feed") << "\nx\n" << "x\n" << "\nx";
    QTest::newRow("all trailing feeds go") << "x\n\n\n" << "x\n\n\n" << "x";
    QTest::newRow("only feeds") << "\n\n" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    // Carriage returns are not line feeds. The leading CR LF blocks the leading trim, and the
    // trailing CR stops the trailing one.
    QTest::newRow("carriage return is no feed") << "\r\nx\r" << "\r\nx\r" << "\r\nx\r";
}

void TestChatModels::newlines()
{
    QFETCH(QString, text);
    QFETCH(QString, leading);
    QFETCH(QString, trailing);
    QCOMPARE(KavriUtils::removeLeadingDoubleNewline(text), leading);
    QCOMPARE(KavriUtils::removeTrailingNewline(text), trailing);
}

void TestChatModels::convertMsg_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint64>("msgId");
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isViolation");
    QTest::addColumn<bool>("stopByUser");
    QTest::addColumn<int>("references");
    QTest::addColumn<int>("files");

    // sender 1 marks the user's own message. Attachments and references are carried over as lists,
    // and their sizes are checked.
    QTest::newRow("user message") << QByteArray(R"({"id":1,"sender":1,"content":"hi","upload_file_list":[{"id":"4"}]})")
                                  << qint64(1) << true << "hi" << false << false << 0 << 1;
    QTest::newRow("sender 2 is the assistant")
        << QByteArray(R"({"id":2,"sender":2,"content":"a","reference":[{"url":"u"},{"url":"v"}]})") << qint64(2)
        << false << "a" << false << false << 2 << 0;
    // A message with only an id still converts: with no sender it is not the user's, and with no
    // content its text is empty.
    QTest::newRow("sender null is the assistant, no content is empty")
        << QByteArray(R"({"id":3})") << qint64(3) << false << "" << false << false << 0 << 0;
    QTest::newRow("flags carried") << QByteArray(R"({"id":4,"is_violation":true,"is_stopped":true})") << qint64(4)
                                   << false << "" << true << true << 0 << 0;
}

void TestChatModels::convertMsg()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint64, msgId);
    QFETCH(bool, isMe);
    QFETCH(QString, text);
    QFETCH(bool, isViolation);
    QFETCH(bool, stopByUser);
    QFETCH(int, references);
    QFETCH(int, files);
    const auto model = ConversationListModel::fromJson(*StrictJson::parse(stored));
    QVERIFY(model);
    const std::shared_ptr<ChatMsgModel> msg = KavriUtils::convertMsg(*model);
    QVERIFY(msg);
    QCOMPARE(msg->msgId, msgId);
    QCOMPARE(msg->isMe, isMe);
    QCOMPARE(msg->text, text);
    QCOMPARE(msg->isViolation, isViolation);
    QCOMPARE(msg->stopByUser, stopByUser);
    QCOMPARE(int(msg->references.size()), references);
    QCOMPARE(int(msg->uploadFileList.size()), files);
    // A converted message is finished and shows no animation.
    QVERIFY(msg->isFinishGenerateMsg);
    QVERIFY(!msg->isNeedShowGenerateAnimation);
    QVERIFY(!msg->isError);
}

void TestChatModels::convertMsgDefaults()
{
    // Without an id there is no message to show.
    QVERIFY(!KavriUtils::convertMsg(ConversationListModel{}));

    // A default message has msgId -1, a preset error text, is marked finished, has its thinking
    // section expanded, and has -1 as both think start and end time.
    const ChatMsgModel fresh;
    QCOMPARE(fresh.msgId, qint64(-1));
    QCOMPARE(fresh.errorText, QStringLiteral("网络异常，请检查网络。"));
    QVERIFY(fresh.isFinishGenerateMsg);
    QVERIFY(fresh.thinkExpanded);
    QCOMPARE(fresh.thinkStartMs, qint64(-1));
    QCOMPARE(fresh.thinkEndMs, qint64(-1));

    // The transport's AI message, built with named parameters.
    const ChatMsgModel ai{.text = QString(), .isMe = false, .isNeedShowGenerateAnimation = true,
                          .isFinishGenerateMsg = false};
    // Designated initializers must follow the field declaration order, and fields they do not name
    // keep their defaults, so msgId is still -1.
    QCOMPARE(ai.msgId, qint64(-1));
    QVERIFY(ai.isNeedShowGenerateAnimation);
    QVERIFY(!ai.isFinishGenerateMsg);
}

QTEST_GUILESS_MAIN(TestChatModels)
#include "tst_chat_models.moc"
