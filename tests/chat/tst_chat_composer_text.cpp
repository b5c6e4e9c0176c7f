// What the user types in the chat's composer, as the user meets it in a shown window: each
// conversation keeps its unsent text and the caret in it for the run, and the keys typed
// beside the reference panel land in the composer.

#include "chat_page.h"
#include "support/scoped_value.h"

#include "base/durations.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_doc_preview_widget.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/growing_text_edit.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/ink_well_icon.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QWindow>

class TestChatComposerText : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ChatWorld> m_world;
    std::unique_ptr<ShellWindow> m_window;
    NewPcChatView *m_page = nullptr;
    NewHomeChatDrawerController *m_drawer = nullptr;

    HomeChatController *chat() const { return m_world->chat; }
    ChatComposer *composer() const { return m_page->pane()->composer(); }
    GrowingTextEdit *field() const { return composer()->textField(); }
    QWindow *window() const { return m_window->windowHandle(); }

    // The default chat (conversations 13, 12 and 11) in an active window; `page` is the
    // conversations' messages.
    [[nodiscard]] bool openChat(std::optional<Reply> page = {})
    {
        m_world->scriptDefaults();
        if (page)
            m_world->ai().script(chat_paths::msgs, *page);
        m_drawer = chat_page::putControllers();
        if (!m_world->open())
            return false;
        m_page = chat_page::show(m_window);
        return QTest::qWaitForWindowActive(m_window.get());
    }
    // A left click where `w` shows, through the window, as the pointer gives it.
    void clickOn(const QWidget *w, QPoint at) const
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, w->mapTo(m_window.get(), at));
    }
    void clickOn(const QWidget *w) const { clickOn(w, w->rect().center()); }
    // Conversation `id` chosen in the drawer and shown.
    [[nodiscard]] bool open(qint64 id)
    {
        DrawerConversationItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = chat_page::drawerItem(m_page, id)) && item->isVisible(); }))
            return false;
        clickOn(item);
        return QTest::qWaitFor([&] {
            return m_world->curChatId() == id && !chat()->isLoading() && !m_world->msgs().empty() && field()->isVisible();
        });
    }
    static void typeIn(QWindow *window, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    TextSelection caret() const { return {field()->textCursor().anchor(), field()->textCursor().position()}; }

private slots:
    void init()
    {
        m_world = std::make_unique<ChatWorld>();
        m_drawer = nullptr;
    }
    void cleanup()
    {
        m_window.reset();
        m_world.reset();
    }

    // Text typed and not sent stays with its conversation: another conversation (chosen in
    // the drawer, or a new one) starts without it, and coming back gives it back with the
    // caret or the selection where they were.
    void eachConversationKeepsItsDraft_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<int>("selected"); // characters selected leftwards from the caret
        QTest::newRow("another conversation, caret inside") << "drawer" << 0;
        QTest::newRow("another conversation, a selection") << "drawer" << 2;
        QTest::newRow("a new conversation, caret inside") << "new" << 0;
    }
    void eachConversationKeepsItsDraft()
    {
        QFETCH(QString, away);
        QFETCH(int, selected);
        QVERIFY(openChat());
        QCOMPARE(m_world->curChatId(), 13);
        clickOn(composer()->inputBox());
        QTRY_VERIFY(field()->hasFocus());
        typeIn(window(), QStringLiteral("写一半的问题 and more"));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(window(), Qt::Key_Left);
        for (int i = 0; i < selected; ++i)
            QTest::keyClick(window(), Qt::Key_Left, Qt::ShiftModifier);
        const TextSelection typed = caret();
        QCOMPARE(typed.position, 10 - selected); // after "and", or before its "nd"

        if (away == "drawer") {
            QVERIFY(open(12));
        } else {
            m_world->ai().script(chat_paths::create, envelope({{"id", 14}, {"title", nullptr}}));
            m_world->ai().script(chat_paths::chats, chatListReply({{"今天", {14, 13, 12}}, {"昨天", {11}}}, 4));
            clickOn(composer()->newChatButton());
            QTRY_VERIFY(m_world->curChatId() == 14 && !chat()->isLoading() && field()->isVisible());
        }
        QCOMPARE(field()->toPlainText(), QString());
        clickOn(composer()->inputBox());
        typeIn(window(), QStringLiteral("另一个"));

        QVERIFY(open(13));
        QCOMPARE(field()->toPlainText(), QStringLiteral("写一半的问题 and more"));
        QCOMPARE(caret(), typed);
        QCOMPARE(chat()->inputController(), QStringLiteral("写一半的问题 and more"));
        // Typing goes on where the caret was.
        clickOn(composer()->inputBox(), QPoint(composer()->inputBox()->width() - 60, 4)); // the box's edge, not the text
        typeIn(window(), QStringLiteral("X"));
        QCOMPARE(field()->toPlainText(), selected ? QStringLiteral("写一半的问题 aX more") : QStringLiteral("写一半的问题 andX more"));

        QVERIFY(open(away == "drawer" ? 12 : 14));
        QCOMPARE(field()->toPlainText(), QStringLiteral("另一个"));
        QVERIFY(m_world->fs.awaitSentRequests());
        QVERIFY(m_world->sent(chat_paths::send).empty());
    }

    // A draft sent is gone: coming back finds the composer empty.
    void aSentDraftDoesNotComeBack()
    {
        QVERIFY(openChat());
        clickOn(composer()->inputBox());
        typeIn(window(), QStringLiteral("问一下"));
        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好", {{"user_msg_id", 905}, {"ai_msg_id", 906}})}));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QVERIFY(m_world->idle());
        QVERIFY(open(12));
        QVERIFY(open(13));
        QCOMPARE(field()->toPlainText(), QString());
    }

    // With the reference panel open beside the composer, a letter typed goes to the composer:
    // right after the reference was clicked (the keys were in the reply's text), and after a
    // click in the document.
    void keysBesideTheReferencePanelGoToTheComposer_data()
    {
        QTest::addColumn<bool>("clickDocument");
        QTest::newRow("the reference clicked") << false;
        QTest::newRow("a click in the document") << true;
    }
    void keysBesideTheReferencePanelGoToTheComposer()
    {
        QFETCH(bool, clickDocument);
        ScopedDuration noSlide(Durations::drawerSlide, Durations::ms{0});
        const std::string url = (m_world->ai().origin() + m_world->fs.service.data.notesTxt).toStdString();
        const Json references = Json::array({{{"url", url}, {"file_name", "笔记.txt"}}});
        const Json records = Json::array({{{"id", 902}, {"sender", 2}, {"content", "回答的文字"}, {"reference", references}},
                                          {{"id", 901}, {"sender", 1}, {"content", "问题"}}});
        QVERIFY(openChat(envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 60}, {"records", records}})));
        ChatMessageListView *list = m_page->pane()->messageList();
        list->syncNow();
        ChatMsgWidget *reply = nullptr;
        QTRY_VERIFY((reply = list->items().last()) && !reply->aiView()->referenceRows().isEmpty());
        // The keys in the reply's text first.
        MarkdownTextBlock *text = nullptr;
        for (MarkdownTextBlock *block : reply->findChildren<MarkdownTextBlock *>()) {
            if (block->toPlainText().startsWith(QStringLiteral("回答")))
                text = block;
        }
        QVERIFY(text);
        clickOn(text, QPoint(2, 8));
        QVERIFY(!field()->hasFocus());

        clickOn(reply->aiView()->referenceRows().front());
        QVERIFY(m_drawer->showRightDrawer());
        ChatDocPreviewWidget *panel = m_page->referencePanel();
        AiTxtViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = qobject_cast<AiTxtViewer *>(panel->body())) && viewer->textView()->isVisible());
        QVERIFY(field()->isVisible());
        if (clickDocument) {
            QWidget *document = viewer->textView()->viewport();
            clickOn(document, QPoint(20, 10));
            QVERIFY(!field()->hasFocus());
        }
        QTest::keyClick(window(), 'k');
        QTest::keyClick(window(), 'o');
        QTRY_VERIFY(field()->hasFocus());
        QCOMPARE(field()->toPlainText(), QStringLiteral("ko"));
        QVERIFY(m_drawer->showRightDrawer());
        QVERIFY(m_world->fs.awaitSentRequests());
        QVERIFY(m_world->sent(chat_paths::send).empty());
    }
};

QTEST_MAIN(TestChatComposerText)
#include "tst_chat_composer_text.moc"
