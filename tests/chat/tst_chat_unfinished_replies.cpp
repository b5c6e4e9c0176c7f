// Replies that did not end as written: cut by a change of conversation or assistant, in a
// conversation deleted while it was written, failed. The chat page in a window against the
// local service's own data, which keeps what it streamed.

#include "chat_page.h"

#include "base/durations.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_reply_body.h"
#include "chat/view/growing_text_edit.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "config/kavri_utils.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QLabel>

using widget_steps::click;

namespace {
// Long enough for each step of a test to happen while the reply is written.
constexpr int kReplyMs = 20000;
} // namespace

class TestChatUnfinishedReplies : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ChatWorld> m_world;
    std::unique_ptr<ShellWindow> m_window;
    NewPcChatView *m_page = nullptr;

    HomeChatController *chat() const { return m_world->chat; }
    ChatComposer *composer() const { return m_page->pane()->composer(); }
    DrawerConversationItem *row(qint64 id) const { return chat_page::drawerItem(m_page, id); }
    devserver::ModelData &data() const { return m_world->fs.service.data; }

    qint64 chatTitled(const QString &title) const
    {
        for (const devserver::ChatRecord &c : data().chats) {
            if (c.title == title)
                return c.id;
        }
        return -1;
    }

    // Conversation `id` is current and shows its messages: from the cache, or its first page
    // has been answered (a new conversation has none).
    bool opened(qint64 id) const
    {
        if (m_world->curChatId() != id || chat()->isLoading())
            return false;
        const auto asked = m_world->sent(chat_paths::msgs);
        return !m_world->msgs().empty()
               || (!asked.empty() && asked.back().queryValue("chat_id") == QString::number(id));
    }

    // The sample user's chat, opened on the newest conversation of the official assistant.
    [[nodiscard]] bool openChat()
    {
        chat_page::putControllers();
        m_page = chat_page::show(m_window);
        chat()->onResume();
        return QTest::qWaitFor([this] { return opened(chatTitled(QStringLiteral("今天的计划"))); });
    }

    // Opens conversation `id` with a click on its row.
    [[nodiscard]] bool clickRow(qint64 id)
    {
        if (!QTest::qWaitFor([&] { return row(id) != nullptr; }))
            return false;
        click(row(id));
        return QTest::qWaitFor([&] { return opened(id); });
    }

    // Types `question` into the composer and presses Enter.
    void ask(const QString &question)
    {
        GrowingTextEdit *field = composer()->textField();
        click(field);
        QTest::keyClicks(field, question);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The newest item as drawn now.
    ChatMsgWidget *newestItem() const
    {
        m_page->pane()->messageList()->syncNow();
        const auto items = m_page->pane()->messageList()->items();
        return items.isEmpty() ? nullptr : items.last();
    }

private slots:
    void initTestCase()
    {
        Durations::drawerSlide = Durations::ms(0);
        Durations::selectAssistantGate = Durations::ms(0);
    }
    void init() { m_world = std::make_unique<ChatWorld>(); }
    void cleanup()
    {
        m_window.reset();
        Navigator::install(nullptr);
        m_world.reset();
    }

    // The user leaves while the reply is written (the stop gate cuts it) or stops it. The
    // reply says it was stopped and shows what the service kept, which is more than it showed
    // at the cut: back in its conversation, or at once after the stop; so it stays across more
    // visits.
    void aCutReplyShowsWhatTheServiceKept_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("another conversation") << "conversation";
        QTest::newRow("another assistant and back") << "assistant";
        QTest::newRow("first reply of a new conversation") << "new";
        QTest::newRow("the stop button") << "stop";
    }
    void aCutReplyShowsWhatTheServiceKept()
    {
        QFETCH(QString, away);
        QVERIFY(openChat());
        const qint64 other = chatTitled(QStringLiteral("知识库怎么分段"));
        qint64 asked = m_world->curChatId();
        if (away == "new") {
            const qint64 lastSample = data().chats.back().id;
            click(m_page->drawer()->newChatButton());
            QTRY_VERIFY(data().chats.back().id != lastSample && opened(data().chats.back().id));
            asked = data().chats.back().id;
        }
        ask(QStringLiteral("how do I plan a week"));
        // Its answer has begun: the thinking part is written.
        const auto answerBegun = [this] {
            const QString text = m_world->msgs().front()->text;
            return KavriUtils::containsBothThinkTags(text) && KavriUtils::substringAfterCloseThink(text).size() > 4;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answerBegun(), kReplyMs);
        QVERIFY(chat()->chatStatus() == ChatStatusType::GENERATING);

        const auto comeBack = [&](int visit) {
            if (away == "stop" && visit == 0) {
                click(composer()->sendButton());
                QTRY_VERIFY(chat()->chatStatus() == ChatStatusType::IDLE);
            } else if (away == "assistant") {
                chat_page::chooseAssistant(m_window.get(), m_page, 1);
                QTRY_VERIFY(m_world->curAssistantId() != 1 && m_world->curChatId() != asked && !chat()->isLoading());
                chat_page::chooseAssistant(m_window.get(), m_page, 0);
                QTRY_VERIFY(opened(asked));
            } else {
                QVERIFY(clickRow(other));
                QVERIFY(clickRow(asked));
            }
        };
        comeBack(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_world->sent(chat_paths::stop).size(), size_t(1));
        for (int visit = 0; visit < 2; ++visit) {
            const devserver::MessageRecord &kept = data().chat(asked)->messages.back();
            QVERIFY(kept.isStopped);
            const auto reply = m_world->msgs().front();
            QCOMPARE(reply->msgId, kept.id);
            QTRY_COMPARE(reply->text, kept.content);
            QVERIFY(reply->stopByUser);
            ChatMsgWidget *item = newestItem();
            QVERIFY(item && item->aiView());
            QTRY_VERIFY(item->aiView()->stopLabel()->isVisible());
            QCOMPARE(item->aiView()->stopLabel()->text(), QStringLiteral("（用户停止）"));
            QTRY_COMPARE(item->aiView()->body()->answerText(), KavriUtils::substringAfterCloseThink(kept.content));
            if (visit == 0) {
                comeBack(1);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // A reply that ends inside an emphasis, stopped, cut by a visit elsewhere or failed, shows
    // the text that had settled: no mark of the emphasis it never closed is drawn.
    void anUnfinishedReplyDrawsNoOpenMarks_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the stop button") << "stop";
        QTest::newRow("another conversation and back") << "conversation";
        QTest::newRow("failed") << "failed";
    }
    void anUnfinishedReplyDrawsNoOpenMarks()
    {
        QFETCH(QString, end);
        data().assistant(1)->thinks = false;
        // Slow enough that the emphasis is still open when the stop arrives.
        m_world->fs.service.aiModel.tokenPause = devserver::ms(500);
        if (end == "failed") {
            const Json error = {{"type", "error"}, {"token", ""}, {"error_msg", "模型服务繁忙"}};
            m_world->ai().script(chat_paths::send,
                                 Reply::lines({tokenLine("你好！我是**索维", {{"user_msg_id", 1901}, {"ai_msg_id", 1902}}),
                                               streamLine(200, QStringLiteral("ok"), error)}));
        }
        QVERIFY(openChat());
        const qint64 asked = m_world->curChatId();
        ask(QStringLiteral("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(m_world->msgs().front()->text.contains(QStringLiteral("我是**索")), kReplyMs);
        if (end == "stop") {
            click(composer()->sendButton());
        } else if (end == "conversation") {
            QVERIFY(clickRow(chatTitled(QStringLiteral("知识库怎么分段"))));
            QVERIFY(clickRow(asked));
        }
        QTRY_VERIFY(chat()->chatStatus() == ChatStatusType::IDLE);
        const auto reply = m_world->msgs().front();
        QVERIFY(!reply->isMe);
        QCOMPARE(reply->text.count(QStringLiteral("**")), 1); // ended inside the emphasis
        QVERIFY(end == "failed" ? reply->isError : reply->stopByUser);
        ChatMsgWidget *item = newestItem();
        QVERIFY(item && item->aiView());
        QTRY_VERIFY(!item->aiView()->body()->answerView()->hasPendingText());
        const QList<MarkdownTextBlock *> blocks = item->aiView()->body()->answerView()->findChildren<MarkdownTextBlock *>();
        QVERIFY(!blocks.isEmpty());
        QString drawn;
        for (const MarkdownTextBlock *block : blocks)
            drawn += block->toPlainText();
        QVERIFY2(drawn.endsWith(QStringLiteral("你好！我是")) && !drawn.contains(u'*'), qPrintable(drawn));
        if (end == "failed")
            QTRY_VERIFY(item->aiView()->errorLabel()->isVisible());
        else
            QTRY_VERIFY(item->aiView()->stopLabel()->isVisible());
    }

    // Deleting the conversation shown ends alike whether its reply is being written or not:
    // the newest conversation left opens, and no error is shown.
    void deletingTheConversationShownOpensTheNewestLeft_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("idle") << false;
        QTest::newRow("while its reply is written") << true;
    }
    void deletingTheConversationShownOpensTheNewestLeft()
    {
        QFETCH(bool, writing);
        QVERIFY(openChat());
        const qint64 deleted = m_world->curChatId();
        if (writing) {
            ask(QStringLiteral("what is new"));
            QTRY_VERIFY_WITH_TIMEOUT(!m_world->msgs().front()->isMe && !m_world->msgs().front()->text.isEmpty(),
                                     kReplyMs);
            QVERIFY(chat()->chatStatus() == ChatStatusType::GENERATING);
        }
        QTRY_VERIFY(row(deleted) && row(deleted)->deleteIcon());
        click(row(deleted)->deleteIcon());
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = widget_steps::button(m_window.get(), QStringLiteral("确定"))));
        click(confirm);

        const qint64 newest = chatTitled(QStringLiteral("知识库怎么分段"));
        QTRY_VERIFY_WITH_TIMEOUT(opened(newest), kReplyMs);
        QVERIFY(!data().chat(deleted));
        QCOMPARE(m_world->toasts(), QStringList());
        QVERIFY(chat()->chatStatus() == ChatStatusType::IDLE);
        QTRY_VERIFY(row(newest) && row(newest)->isCurrent() && !row(deleted));
        ChatMsgWidget *item = newestItem();
        QVERIFY(item && item->aiView());
        QCOMPARE(item->chatMsgModel()->text, data().chat(newest)->messages.back().content);
        if (writing) {
            const auto stop = m_world->sent(chat_paths::stop);
            QCOMPARE(stop.size(), size_t(1));
            QCOMPARE(stop[0].json()->at("chat_id"), deleted);
        }
    }

    // A conversation whose newest question has no answer (its reply failed, and the service
    // keeps no failed reply) offers "重新生成", which asks that question again: when the
    // user comes back to it, also when it is the only message of a new conversation of the
    // official assistant (which would otherwise show its intro), and when it is the first one
    // opened. The question shows above the offer.
    void aQuestionWithoutAnswerCanBeAskedAgain_data()
    {
        QTest::addColumn<bool>("failedHere");
        QTest::addColumn<bool>("alone");
        QTest::newRow("failed, left and back") << true << false;
        QTest::newRow("failed alone in a new conversation, left and back") << true << true;
        QTest::newRow("the first one opened") << false << false;
    }
    void aQuestionWithoutAnswerCanBeAskedAgain()
    {
        QFETCH(bool, failedHere);
        QFETCH(bool, alone);
        m_world->fs.service.aiModel.tokenPause = devserver::ms(5); // the answer asked again is written in full
        qint64 today = chatTitled(QStringLiteral("今天的计划"));
        QString question = QStringLiteral("/error once more");
        if (!failedHere) {
            question = QStringLiteral("and tomorrow");
            data().chat(today)->messages.push_back(
                {data().nextId(), 1, question, false, false, QDateTime::currentDateTime(), Json::array(), Json::array()});
        }
        QVERIFY(openChat());
        if (alone) {
            const qint64 lastSample = data().chats.back().id;
            click(m_page->drawer()->newChatButton());
            QTRY_VERIFY(data().chats.back().id != lastSample && opened(data().chats.back().id));
            today = data().chats.back().id;
            QTRY_VERIFY(composer()->isCentred());
        }
        if (failedHere) {
            ask(question);
            QTRY_VERIFY(chat()->errorFlag());
            QTRY_VERIFY(composer()->regenerateButton()->isVisible());
            QVERIFY(clickRow(chatTitled(QStringLiteral("知识库怎么分段"))));
            QVERIFY(!composer()->regenerateButton()->isVisible());
            QVERIFY(clickRow(today));
        }
        QCOMPARE(data().chat(today)->messages.back().sender, 1);
        const qint64 questionId = data().chat(today)->messages.back().id;
        QCOMPARE(m_world->msgs().front()->text, question);
        ChatMsgWidget *item = newestItem();
        QVERIFY(item && item->userView());
        QTRY_VERIFY(composer()->regenerateButton()->isVisible());
        QVERIFY(!composer()->textField()->isVisible());
        if (alone)
            QCOMPARE(data().chat(today)->messages.size(), size_t(1));
        QVERIFY(m_page->pane()->messageList()->isVisible() && item->isVisible());
        QVERIFY(!composer()->isCentred());

        const size_t sends = m_world->sent(chat_paths::send).size();
        click(composer()->regenerateButton());
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), sends + 1);
        const Json body = *m_world->sent(chat_paths::send).back().json();
        QCOMPARE(body.at("message"), question.toStdString());
        QCOMPARE(body.at("start_from_msg_id"), questionId);
        QTRY_VERIFY_WITH_TIMEOUT(chat()->chatStatus() == ChatStatusType::IDLE, kReplyMs);
        QCOMPARE(m_world->msgs()[1]->text, question);
        QVERIFY(!m_world->msgs().front()->isMe);
        QCOMPARE(chat()->errorFlag(), failedHere); // "/error" fails again
    }
};

QTEST_MAIN(TestChatUnfinishedReplies)
#include "tst_chat_unfinished_replies.moc"
