// Sending, the streamed reply, stop, regenerate, edit and resend and attachments, against
// the local service's streamed replies.
#include "chat_world.h"

#include "base/file_picker.h"
#include "config/app_setting_model.h"

#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
// Each line arrives 10ms after the one before, and the stream stays open after its last line, so
// the reply keeps generating until it is stopped or cleared.
Reply openStream(const std::vector<Json> &lines) { return Reply::lines(lines, 10ms).open(); }

// Picks the files it is given, one answer per pick.
class FakePicker final : public FilePicker
{
public:
    // Paths to return, used from the front: each pick takes and removes the first one, so two
    // picks with two answers give one file each, in order.
    std::vector<QString> answers;
    void pickFiles(Kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        // With no answers left, the callback still runs, with an empty list, as a cancelled pick
        // would.
        std::vector<KavriPickerResult> files;
        if (!answers.empty()) {
            files.push_back({answers.front()});
            answers.erase(answers.begin());
        }
        // The callback runs at once, inside pickFiles, so the picked file is handled before
        // pickUploadFile returns.
        done(files);
    }
    // Never calls back; none of these tests saves a file.
    void pickSaveFile(const QString &, const QString &, const QObject *, std::function<void(const QString &)>) override {}
};

// Writes `size` bytes of 'x' into the temporary directory and returns the path, so the file goes
// when `dir` does; the QFile closes it on leaving scope.
QString writeFile(const QTemporaryDir &dir, const QString &name, qint64 size = 16)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(size, 'x'));
    return path;
}
} // namespace

// Each test builds its own ChatWorld against the local service's scripted replies, so nothing
// carries over between tests except what a test installs globally.
class TestChatSending : public QObject
{
    Q_OBJECT
private slots:
    // Tokens joined, ids and references taken, one title from question and answer, IDLE.
    void mainRoad()
    {
        ChatWorld w;
        w.scriptDefaults();
        // One reference, with a url, a file name and content cited from page 2; it rides on the
        // last token and must end up on the answer.
        const Json reference = Json::array({{{"url", "https://d/a.pdf"}, {"file_name", "a.pdf"},
                                             {"content", Json::array({{{"text", {"t"}}, {"page", 2}}})}}});
        // The first token carries the question's stored id (501), the second the answer's id (502)
        // and the reference; the ids are read from whichever line brings them.
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("Hel", {{"user_msg_id", 501}}),
                                                      tokenLine("lo", {{"ai_msg_id", 502}, {"reference", reference}})},
                                                     5ms));
        QVERIFY(w.open());
        w.chat->inputController.set("hi");
        QVERIFY(w.chat->canSendMsg());
        w.chat->sendRequestMsg("hi");
        // The status changes as soon as the send is made, before any token arrives, so a second
        // send in the same turn is already refused.
        QCOMPARE(w.chat->chatStatus(), ChatStatusType::GENERATING);
        QVERIFY(!w.chat->canSendMsg());
        QCOMPARE(w.chat->inputController(), QString());
        // Messages are kept newest first: the two stored by the default script, then the question
        // at index 1 and the still-empty answer at index 0.
        QCOMPARE(w.msgs().size(), size_t(4)); // the question and the empty answer at the head
        QVERIFY(w.msgs()[1]->isMe);
        QVERIFY(w.msgs()[0]->isNeedShowGenerateAnimation);

        QVERIFY(w.idle());
        const auto &answer = *w.msgs()[0];
        // "Hel" and "lo" are joined in arrival order into one text.
        QCOMPARE(answer.text, "Hello");
        QCOMPARE(answer.msgId, 502);
        QVERIFY(answer.isFinishGenerateMsg);
        QVERIFY(!answer.isNeedShowGenerateAnimation);
        QCOMPARE(answer.references.size(), size_t(1));
        QCOMPARE(w.msgs()[1]->msgId, 501);
        QVERIFY(!w.chat->errorFlag());

        // Conversation 13 is the one opened by default; a fresh question has no start_from_msg_id,
        // and with no attachments no upload_file_list is sent.
        const Json body = *w.sent(chat_paths::send).at(0).json();
        QCOMPARE(body.at("message"), "hi");
        QCOMPARE(body.at("chat_id"), 13);
        QVERIFY(!body.contains("start_from_msg_id"));
        QVERIFY(!body.contains("upload_file_list"));

        // The title is asked for only after the answer has finished, from the question and the
        // whole answer, and what the title request returns is then saved with editTitle.
        QTRY_COMPARE(w.app->curChat.value()->title.value_or(QString()), "生成的标题");
        const auto titles = w.sent(chat_paths::title);
        QCOMPARE(titles.size(), size_t(1));
        QCOMPARE(titles[0].json()->at("user_question"), "hi");
        QCOMPARE(titles[0].json()->at("ai_response"), "Hello");
        QCOMPARE(w.sent(chat_paths::editTitle).at(0).json()->at("title"), "生成的标题");

        // Once titled, no further title is asked for.
        w.chat->sendRequestMsg("again");
        QVERIFY(w.idle());
        QTRY_COMPARE(w.sent(chat_paths::send).size(), size_t(2));
        // All requests are let through before counting, so a late title request for "again" would
        // be counted rather than missed.
        QVERIFY(w.fs.awaitSentRequests());
        QCOMPARE(w.sent(chat_paths::title).size(), size_t(1));
        // The first send emptied the input and "again" was passed directly, so nothing is typed
        // now.
        QVERIFY(w.chat->canSendMsg() == false); // nothing typed
    }

    void sendingWhileGenerating()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The stream stays open, so the first reply is still generating for the rest of this test.
        w.ai().script(chat_paths::send, openStream({tokenLine("a")}));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("one");
        QTRY_COMPARE(w.msgs()[0]->text, "a");
        w.chat->inputController.set("two");
        QVERIFY(!w.chat->canSendMsg());
        w.chat->sendRequestMsg("two");
        // The refusal is a toast of type 0 that keeps the typed "two" in the input, and the
        // earlier question stays where it was.
        QCOMPARE(w.toasts(), QStringList{"内容生成中"});
        QCOMPARE(w.fs.feedback.toasts.back().type, 0);
        QCOMPARE(w.chat->inputController(), "two");
        QCOMPARE(w.msgs()[1]->text, "one");

        // Resending an earlier question is refused before anything is removed.
        const size_t shown = w.msgs().size();
        // The edit is checked before the old question and answer are taken out, so the count is
        // unchanged and no second send goes out.
        w.chat->deleteMsgAndResend(w.msgs()[1], "edited");
        QCOMPARE(w.msgs().size(), shown);
        QCOMPARE(w.toasts(), (QStringList{"内容生成中", "内容生成中"}));
        QCOMPARE(w.sent(chat_paths::send).size(), size_t(1));
    }

    // Stop pressed twice: one stop request, "暂停回答中~" the second time; the stopped
    // reply gets no title, the next completed one does.
    void stopPressedTwice()
    {
        ChatWorld w;
        w.scriptDefaults();
        w.ai().script(chat_paths::send, openStream({tokenLine("part", {{"ai_msg_id", 7}})}));
        // The stop's answer comes 150ms late, so the second press lands while the first stop is
        // still pending and gets a toast instead of another request.
        w.ai().script(chat_paths::stop, envelope(Json::object()).after(150ms));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("q");
        QTRY_COMPARE(w.msgs()[0]->text, "part");
        w.chat->stopRequestMsg(true);
        w.chat->stopRequestMsg(true);
        QCOMPARE(w.toasts(), QStringList{"暂停回答中~"});
        // The loading indicator shows while the stop is pending and is gone once the stop is
        // answered.
        QCOMPARE(w.fs.feedback.loadingShown, QStringList{"暂停回答中"});
        QVERIFY(w.idle());
        QVERIFY(!w.fs.feedback.loadingVisible);
        QCOMPARE(w.sent(chat_paths::stop).size(), size_t(1));
        QCOMPARE(w.sent(chat_paths::stop)[0].json()->at("chat_id"), 13);
        QVERIFY(w.msgs()[0]->stopByUser);
        QVERIFY(!w.msgs()[0]->isNeedShowGenerateAnimation);
        QVERIFY(!w.chat->isStopping);
        // Stopping closes the open stream; that closed connection is not counted as a failed
        // reply.
        QVERIFY(!w.chat->errorFlag()); // the aborted connection is no failure

        // Only a reply that finishes gets a title, so the title request carries q2 and its answer,
        // not the stopped q.
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("full answer")}));
        w.chat->sendRequestMsg("q2");
        QVERIFY(w.idle());
        QTRY_COMPARE(w.sent(chat_paths::title).size(), size_t(1));
        QCOMPARE(w.sent(chat_paths::title)[0].json()->at("ai_response"), "full answer");
        QCOMPARE(w.sent(chat_paths::title)[0].json()->at("user_question"), "q2");
    }

    // A busy server answers the stop late: the reply stops growing at the click all the same.
    void stopHaltsTheReplyAtOnce()
    {
        ChatWorld w;
        w.scriptDefaults();
        std::vector<Json> tokens;
        // 200 tokens 10ms apart keep the stream writing for about two seconds, far longer than the
        // stop takes.
        for (int i = 0; i < 200; ++i)
            tokens.push_back(tokenLine("t"));
        w.ai().script(chat_paths::send, openStream(tokens));
        // About 30 more tokens would arrive during the 300ms the stop waits for its answer; none
        // may reach the reply.
        w.ai().script(chat_paths::stop, envelope(Json::object()).after(300ms));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("q");
        QTRY_VERIFY(w.msgs()[0]->text.size() >= 2);
        const auto answer = w.msgs()[0];
        w.chat->stopRequestMsg(true);
        // The text as it stood at the click; tokens arriving after the stop must not be added to
        // it.
        const QString atClick = answer->text;
        QVERIFY(w.idle()); // the stop's reply has arrived
        QCOMPARE(answer->text, atClick);
        QVERIFY(answer->stopByUser);
        QVERIFY(answer->isFinishGenerateMsg);
        QVERIFY(!w.chat->errorFlag());
    }

    // A stop the server refuses leaves it writing the reply: what came while the stop was
    // asked and what follows join the reply, which ends finished in its conversation; the
    // toast gives the server's text.
    void aRefusedStopLetsTheReplyFinish()
    {
        ChatWorld w;
        w.scriptDefaults();
        // Used for this one send only: "a", then "b" and "c" after further delays, with the answer
        // id 906 on the first line.
        w.ai().scriptOnce(chat_paths::send, Reply::stream({{tokenLine("a", {{"ai_msg_id", 906}}).dump().append("\n").c_str(), 0ms},
                                                           {tokenLine("b").dump().append("\n").c_str(), 100ms},
                                                           {tokenLine("c").dump().append("\n").c_str(), 300ms}}));
        // The stop is answered with an error after 200ms, so "b" comes while the stop is pending
        // and "c" after it is refused.
        w.ai().script(chat_paths::stop, Reply::envelope(500, "busy").after(200ms));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("first");
        QTRY_COMPARE(w.msgs()[0]->text, "a");
        const auto answer = w.msgs()[0];
        w.chat->stopRequestMsg(true);
        QTRY_COMPARE(w.toasts(), QStringList{"busy"});
        QVERIFY(!w.fs.feedback.loadingVisible);
        QVERIFY(w.idle());
        // Nothing that arrived during or after the refused stop is dropped.
        QCOMPARE(answer->text, "abc");
        QVERIFY(answer->isFinishGenerateMsg);
        QVERIFY(!answer->stopByUser && !answer->isError);
        QVERIFY(!w.chat->errorFlag());
        // The same answer object is still at the head of conversation 13; the refusal has not
        // reloaded or switched the conversation.
        QCOMPARE(w.msgs()[0], answer);
        QCOMPARE(w.curChatId(), 13);
        QCOMPARE(w.sent(chat_paths::stop).size(), size_t(1));
    }

    // Deleting the conversation being answered stops its reply first, while the service still
    // has the conversation, as the user's stop does (no title for a conversation about to go);
    // then it is deleted as while idle. A refused stop deletes nothing and the reply goes on.
    void deletingTheConversationBeingAnsweredStopsItFirst_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("stop accepted") << true;
        QTest::newRow("stop refused") << false;
    }
    void deletingTheConversationBeingAnsweredStopsItFirst()
    {
        QFETCH(bool, accepted);
        ChatWorld w;
        w.scriptDefaults();
        // The deletion is accepted; whether it is sent depends only on how the stop is answered.
        w.ai().script(chat_paths::deleteChat, envelope(Json::object()));
        // "b" comes 300ms after "a", so an accepted stop leaves the answer at "a" and a refused
        // one lets "ab" through.
        w.ai().scriptOnce(chat_paths::send, Reply::stream({{tokenLine("a", {{"ai_msg_id", 906}}).dump().append("\n").c_str(), 0ms},
                                                           {tokenLine("b").dump().append("\n").c_str(), 300ms}}));
        if (!accepted)
            w.ai().script(chat_paths::stop, Reply::envelope(500, "busy"));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("q");
        QTRY_COMPARE(w.msgs()[0]->text, "a");
        const auto answer = w.msgs()[0];
        const auto &group = w.chat->chatListModel()->records.front();
        // Counts message-page requests whose chat_id query parameter is the given conversation, so
        // reads made after the deletion can be compared against those made before it.
        const auto pagesOf = [&w](qint64 id) {
            const auto asked = w.sent(chat_paths::msgs);
            return std::count_if(asked.begin(), asked.end(),
                                 [id](const auto &r) { return r.queryValue("chat_id") == QString::number(id); });
        };
        const qint64 deleted = w.curChatId();
        const auto pagesBefore = pagesOf(deleted);
        // The list as it stands once the conversation is gone; conversation 12 is then the first
        // one left, and the accepted case opens it.
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {12}}, {"昨天", {11}}}, 2));
        w.chat->deleteConversation(group.date, group.list.front());
        if (accepted) {
            QTRY_VERIFY(w.curChatId() == 12 && !w.chat->isLoading() && !w.msgs().empty());
            QVERIFY(w.toasts().isEmpty());
            QVERIFY(answer->stopByUser);
            QCOMPARE(answer->text, "a");
            // Only the stop and deletion requests are kept, in the order they were sent, to check
            // that the stop went first.
            QStringList order;
            for (const auto &r : w.fs.service.ai.requests()) {
                if (r.path == chat_paths::stop || r.path == chat_paths::deleteChat)
                    order << r.path;
            }
            QCOMPARE(order, (QStringList{chat_paths::stop, chat_paths::deleteChat}));
        } else {
            QTRY_COMPARE(w.toasts(), QStringList{"busy"});
            QVERIFY(w.idle());
            QCOMPARE(answer->text, "ab");
            QCOMPARE(w.curChatId(), 13);
        }
        // All requests are let through first, so a deletion sent after a refused stop would still
        // be counted here.
        QVERIFY(w.fs.awaitSentRequests());
        QCOMPARE(w.sent(chat_paths::deleteChat).size(), size_t(accepted ? 1 : 0));
        if (accepted) {
            QVERIFY(w.sent(chat_paths::title).empty());
            // Nothing more is read of the conversation that goes: a read racing its deletion
            // would fail with a toast.
            QCOMPARE(pagesOf(deleted), pagesBefore);
        }
    }

    // Regenerate removes the newest question and its answer and sends it again, with its
    // stored id when it has one.
    void regenerate_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored question") << true;
        QTest::newRow("question never stored") << false;
    }
    void regenerate()
    {
        QFETCH(bool, stored);
        ChatWorld w;
        w.scriptDefaults();
        // With the stored case the first token carries the question's id 501; without it the
        // question never gets a stored id.
        w.ai().script(chat_paths::send,
                      Reply::lines({tokenLine("x", stored ? Json{{"user_msg_id", 501}} : Json::object())}));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("question");
        QVERIFY(w.idle());
        QCOMPARE(w.msgs().size(), size_t(4));
        w.chat->regenerateChat();
        QVERIFY(w.idle());
        QTRY_COMPARE(w.sent(chat_paths::send).size(), size_t(2));
        // The old question and answer are replaced by the new pair, so the count stays at four and
        // the resent question keeps its text.
        QCOMPARE(w.msgs().size(), size_t(4));
        QCOMPARE(w.msgs()[1]->text, "question");
        const Json body = *w.sent(chat_paths::send)[1].json();
        QCOMPARE(body.at("message"), "question");
        // The stored id is sent only when the question had one, so the service continues from it
        // instead of taking it as a new question.
        QCOMPARE(body.contains("start_from_msg_id"), stored);
        if (stored)
            QCOMPARE(body.at("start_from_msg_id"), 501);
    }

    void regenerateWithoutQuestion()
    {
        ChatWorld w;
        w.scriptDefaults();
        // A single stored message, so there is no question that could be sent again.
        w.ai().script(chat_paths::msgs, msgsReply(1));
        QVERIFY(w.open());
        w.chat->regenerateChat();
        // A toast of type 2 is shown and no send is made.
        QCOMPARE(w.toasts(), QStringList{"重新生成失败，请重新提问"});
        QCOMPARE(w.fs.feedback.toasts.back().type, 2);
        QVERIFY(w.fs.awaitSentRequests());
        QVERIFY(w.sent(chat_paths::send).empty());
    }

    // A failed reply sets errorFlag; leaving the conversation drops its cached messages, so
    // coming back fetches it again.
    void errorFlagForcesReload()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The error comes inside a stream whose status is 200 and "ok"; its error_msg goes to the
        // toast, while the message itself shows a fixed error text.
        w.ai().script(chat_paths::send, Reply::lines({streamLine(200, "ok", Json{{"type", "error"}, {"error_msg", "坏了"}})}));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("q");
        QTRY_VERIFY(w.chat->errorFlag());
        QVERIFY(w.idle());
        QCOMPARE(w.toasts(), QStringList{"坏了"});
        QVERIFY(w.msgs()[0]->isError);
        QCOMPARE(w.msgs()[0]->errorText, "消息异常，请重新发送。");
        QVERIFY(!w.chat->canSendMsg());

        const auto groups = w.chat->chatListModel()->records;
        // Switching to another conversation clears the error flag and drops conversation 13's
        // cached messages.
        w.chat->clickConversation(groups[1].list[0]);
        QVERIFY(!w.chat->errorFlag());
        QVERIFY(!w.app->aiCache.getChatMsgModelList(13));
        QTRY_VERIFY(!w.chat->isLoading());
        w.chat->clickConversation(groups[0].list[0]);
        // With no cache left, returning has to fetch the conversation again: the third page
        // request, after the one made on opening and the one for the other conversation.
        QTRY_COMPARE(w.sent(chat_paths::msgs).size(), size_t(3));
        QTRY_COMPARE(w.msgs().size(), size_t(2));
    }

    // Uploads: the send button waits for every attachment; the question carries them.
    void attachments()
    {
        ChatWorld w;
        w.scriptDefaults();
        QTemporaryDir dir;
        const QString path = writeFile(dir, "a.pdf", 4096);
        // Only the first upload fails; the retry gets the next script, answered after 100ms, so
        // the UPLOADING state can be seen before SUC.
        w.ai().scriptOnce(chat_paths::upload, Reply::envelope(500, "上传失败"));
        w.ai().script(chat_paths::upload, envelope({{"id", 77}, {"file_url", "https://f/a.pdf"}}).after(100ms));
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("ok")}));
        QVERIFY(w.open());

        w.chat->inputController.set("with a file");
        w.chat->uploadFilePathAndGetUrl(path);
        const auto attachment = w.chat->attachments[0];
        QCOMPARE(attachment->status, ChatUploadFileStatus::UPLOADING);
        QCOMPARE(attachment->name, "a.pdf");
        QVERIFY(!w.chat->canSendMsg());
        // The typed text is not enough: while the file is uploading or has failed, sending stays
        // off.
        QTRY_COMPARE(attachment->status, ChatUploadFileStatus::ERROR);
        QCOMPARE(w.toasts(), QStringList{"上传失败"});
        QVERIFY(!w.chat->canSendMsg());
        // Attempted anyway, to check that the refusal also holds when sending is called directly,
        // not only through canSendMsg.
        w.chat->sendRequestMsg("with a file"); // refused while a file is unfinished
        QVERIFY(w.fs.awaitSentRequests());
        QVERIFY(w.sent(chat_paths::send).empty());

        // Retrying reuses the same record, so `attachment` still follows it into SUC.
        w.chat->uploadFileAgain(attachment);
        QCOMPARE(attachment->status, ChatUploadFileStatus::UPLOADING);
        QVERIFY(!w.chat->canSendMsg());
        QTRY_COMPARE(attachment->status, ChatUploadFileStatus::SUC);
        QVERIFY(w.chat->canSendMsg());
        QCOMPARE(attachment->id, "77");
        QCOMPARE(attachment->url, "https://f/a.pdf");
        QVERIFY(attachment->progress > 0 && attachment->progress <= 0.9);
        // The file goes as a multipart part named "file", carrying the local file name.
        const auto part = w.sent(chat_paths::upload).back().parts.at(0);
        QCOMPARE(part.name, "file");
        QCOMPARE(part.fileName, "a.pdf");

        w.chat->inputController.set(QString());
        QVERIFY(w.chat->canSendMsg()); // a finished file alone may be sent
        w.chat->sendRequestMsg(QString());
        // Sending takes the attachments off the composer at once, before the reply has arrived.
        QVERIFY(w.chat->attachments.isEmpty());
        QVERIFY(w.idle());
        const Json files = w.sent(chat_paths::send).at(0).json()->at("upload_file_list");
        const Json expected = Json::array(
            {{{"id", "77"}, {"file_url", "https://f/a.pdf"}, {"file_name", "a.pdf"}, {"file_type", "PDF"}}});
        // The id comes from the upload as the string "77"; the type follows the extension, here
        // a.pdf giving "PDF".
        QCOMPARE(files, expected);
        QCOMPARE(w.msgs()[1]->uploadFileList.size(), size_t(1));
    }

    // A question without text and files is refused, sent or resent, before anything of the
    // conversation is removed.
    void anEmptyQuestionIsRefused()
    {
        ChatWorld w;
        w.scriptDefaults();
        QVERIFY(w.open());
        // Text of only spaces and newlines counts as empty, both for a new question and for a
        // resent one.
        w.chat->sendRequestMsg(QStringLiteral(" \n"));
        w.chat->deleteMsgAndResend(w.msgs()[1], QStringLiteral(" "));
        QCOMPARE(w.toasts(), (QStringList{"请输入提问的内容", "请输入提问的内容"}));
        // The two stored messages are still there: the resend was refused before it removed
        // anything.
        QCOMPARE(w.msgs().size(), size_t(2));
        QVERIFY(w.fs.awaitSentRequests());
        QVERIFY(w.sent(chat_paths::send).empty());
    }

    void removingAnAttachment()
    {
        ChatWorld w;
        w.scriptDefaults();
        QTemporaryDir dir;
        // The upload is answered 100ms later, so the record is removed while its upload is still
        // running.
        w.ai().script(chat_paths::upload, envelope({{"id", 5}, {"file_url", "u"}}).after(100ms));
        QVERIFY(w.open());
        w.chat->uploadFilePathAndGetUrl(writeFile(dir, "b.png"));
        const auto removed = w.chat->attachments[0];
        w.chat->deleteUploadFile(removed);
        QVERIFY(w.chat->attachments.isEmpty());
        QVERIFY(!w.chat->canSendMsg());
        // The upload still finishes and updates the record it holds, but that record is no longer
        // listed, so sending stays off.
        QTRY_COMPARE(removed->status, ChatUploadFileStatus::SUC); // only the removed record changes
        QVERIFY(w.chat->attachments.isEmpty());
        QVERIFY(!w.chat->canSendMsg());
    }

    void signOutWhileGenerating()
    {
        ChatWorld w;
        w.scriptDefaults();
        // "b" comes 200ms after "a", by which time everything has been cleared.
        w.ai().script(chat_paths::send, Reply::stream({{tokenLine("a").dump().append("\n").c_str(), 0ms},
                                                       {tokenLine("b").dump().append("\n").c_str(), 200ms}}));
        QVERIFY(w.open());
        w.chat->sendRequestMsg("q");
        QTRY_COMPARE(w.msgs()[0]->text, "a");
        const auto answer = w.msgs()[0];
        // Clearing stops the chat at once: status IDLE and no messages, in the same call.
        w.app->clearAll();
        QCOMPARE(w.chat->chatStatus(), ChatStatusType::IDLE);
        QVERIFY(w.msgs().empty());
        // The pending stream is then dropped; "b" never reaches the detached answer, which keeps
        // "a".
        QTRY_COMPARE(w.fs.service.ai.pendingCount(), 0);
        QVERIFY(w.msgs().empty());
        QCOMPARE(answer->text, "a");
    }

    // One road through the chat as a user takes it.
    void headlessSession()
    {
        ChatWorld w;
        w.scriptDefaults();
        // The picker is local to this test, so it is uninstalled at the end, before it goes out of
        // scope.
        FakePicker picker;
        FilePicker::install(&picker);
        QTemporaryDir dir;

        // open → list → select
        QVERIFY(w.open());
        QCOMPARE(w.chat->chatListModel()->records.size(), size_t(2));
        w.ai().script(chat_paths::msgs, msgsReply(2, 1, 1, 700));
        // The second conversation of the first date group, conversation 12, opens with the
        // messages scripted just above.
        w.chat->clickConversation(w.chat->chatListModel()->records[0].list[1]);
        QTRY_COMPARE(w.msgs().size(), size_t(2));
        QCOMPARE(w.curChatId(), 12);

        // send → stream → stop
        w.ai().script(chat_paths::send, openStream({tokenLine("思考", {{"user_msg_id", 801}}), tokenLine("中")}));
        w.chat->inputController.set("你好");
        w.chat->sendRequestMsg(w.chat->inputController());
        QTRY_COMPARE(w.msgs()[0]->text, "思考中");
        w.chat->stopRequestMsg(true);
        QVERIFY(w.idle());
        QVERIFY(w.msgs()[0]->stopByUser);

        // regenerate from the stored question
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("答案", {{"user_msg_id", 801}, {"ai_msg_id", 802}})}));
        w.chat->regenerateChat();
        QVERIFY(w.idle());
        QTRY_COMPARE(w.sent(chat_paths::send).size(), size_t(2));
        // Regenerating sends the stored question again from its id, 801.
        QCOMPARE(w.sent(chat_paths::send)[1].json()->at("start_from_msg_id"), 801);
        QCOMPARE(w.msgs()[0]->text, "答案");

        // edit and resend
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("新答案", {{"user_msg_id", 803}})}));
        const auto question = w.msgs()[1];
        // Marked as being edited; resending ends the editing, so msgEditing goes back to 0.
        w.chat->setMsgEditing(question->msgId);
        w.chat->deleteMsgAndResend(question, "你好吗");
        QCOMPARE(w.chat->msgEditing(), 0);
        QVERIFY(w.idle());
        QCOMPARE(w.msgs().size(), size_t(4));
        QCOMPARE(w.msgs()[1]->text, "你好吗");
        // The edited question still resends from the stored id 801 that the regenerated question
        // kept.
        QCOMPARE(w.sent(chat_paths::send)[2].json()->at("start_from_msg_id"), 801);

        // attach (a refused type first) and send
        w.ai().script(chat_paths::upload, envelope({{"id", 9}, {"file_url", "https://f/p.png"}}));
        // The picker answers the two picks in order: a.doc, whose type is refused with a toast,
        // then p.png.
        picker.answers = {writeFile(dir, "a.doc"), writeFile(dir, "p.png")};
        w.chat->pickUploadFile();
        QCOMPARE(w.toasts().last(), "暂不支持该文件格式上传");
        QVERIFY(w.chat->attachments.isEmpty());
        w.chat->pickUploadFile();
        // The fake picker answers at once, but the upload takes a turn of the event loop, hence
        // the waits.
        QTRY_COMPARE(w.chat->attachments.size(), 1);
        QTRY_VERIFY(w.chat->canSendMsg());
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("看到了图片")}));
        w.chat->sendRequestMsg("看图");
        QVERIFY(w.idle());
        QCOMPARE(w.sent(chat_paths::send)[3].json()->at("upload_file_list")[0].at("file_type"), "PNG");
        QCOMPARE(w.msgs()[0]->text, "看到了图片");
        // Two loaded messages plus the question and answer pairs; regenerating and resending
        // replaced their pairs, and only the image question added a pair.
        QCOMPARE(w.msgs().size(), size_t(6));
        // The conversation's cached list is the same list the chat shows, so it holds every change
        // made above.
        QCOMPARE(w.app->aiCache.getChatMsgModelList(12), w.chat->msgList());
        FilePicker::install(nullptr);
    }
};

// The tests drive the chat's controller and the local service directly, so no widgets or windowing
// are needed.
QTEST_GUILESS_MAIN(TestChatSending)
#include "tst_chat_sending.moc"
