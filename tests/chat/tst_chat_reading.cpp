// The chat as a screen reader and a keyboard reach it: each message an item of the message
// list that reads as its text, the list one Tab stop whose arrows go from message to message,
// Escape in the composer stopping a reply, and a reply heard once when it ends.

#include "chat_page.h"

#include "base/durations.h"
#include "chat/view/ai_think_view.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_reply_body.h"
#include "chat/view/growing_text_edit.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "ui/markdown/markdown_view.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace std::chrono_literals;

namespace {
// What the accessibility layer was told, as a screen reader would be.
struct Heard {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString message;
    bool whileWritten = false; // told of a reply still being written
};
std::vector<Heard> g_heard;
void hear(QAccessibleEvent *event)
{
    const auto *item = qobject_cast<ChatMsgWidget *>(event->object());
    Heard heard{event->object(), event->type(), {}, item && item->chatMsgModel()->isGenerating()};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        heard.message = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    g_heard.push_back(heard);
}
// How a reply's end reaches the screen reader: an announcement where Qt has one, else a
// change of the reply's name.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr QAccessible::Event kAnnounced = QAccessible::Announcement;
#else
constexpr QAccessible::Event kAnnounced = QAccessible::NameChanged;
#endif
std::vector<Heard> heardFrom(const QObject *object, QAccessible::Event type)
{
    std::vector<Heard> found;
    for (const Heard &h : g_heard)
        if (h.object == object && h.type == type)
            found.push_back(h);
    return found;
}

QString nameOf(QObject *object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); }
} // namespace

class TestChatReading : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ChatWorld> m_world;
    std::unique_ptr<ShellWindow> m_window;
    NewPcChatView *m_page = nullptr;

    ChatMessageListView *list() const { return m_page->pane()->messageList(); }
    GrowingTextEdit *field() const { return m_page->pane()->composer()->textField(); }

    // The chat page over a conversation whose stored messages are `page`.
    [[nodiscard]] bool openChat(const Reply &page)
    {
        m_world->scriptDefaults();
        m_world->ai().script(chat_paths::msgs, page);
        if (!m_world->open())
            return false;
        chat_page::putControllers();
        m_page = chat_page::show(m_window);
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return false;
        list()->syncNow();
        return true;
    }
    // A question typed into the composer (committed by the input method, as Chinese is) and
    // sent with Return.
    void ask(const QString &question)
    {
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QInputMethodEvent typed;
        typed.setCommitString(question);
        QCoreApplication::sendEvent(field(), &typed);
        QTest::keyClick(field(), Qt::Key_Return);
    }
    ChatMsgWidget *newest() const { return list()->items().isEmpty() ? nullptr : list()->items().last(); }

private slots:
    void initTestCase() { Durations::drawerSlide = Durations::ms(0); }
    void init()
    {
        m_world = std::make_unique<ChatWorld>();
        g_heard.clear();
        // As a screen reader switches it on; Qt's own tests do the same offscreen.
        QAccessible::installUpdateHandler(&hear);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    void cleanup()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        m_window.reset();
        Navigator::install(nullptr);
        m_world.reset();
    }

    // A message reads as what it shows: a reply's markdown without its markup, with the markers
    // of its lists, its table's cells and its code; as drawn and as parked alike.
    void messagesReadAsTheirText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("read");
        QTest::newRow("paragraphs") << "第一段\n\n第二段" << "第一段\n第二段";
        QTest::newRow("list") << "- 苹果\n- 香蕉" << "• 苹果\n• 香蕉";
        QTest::newRow("ordered list") << "3. 一\n4. 二" << "3. 一\n4. 二";
        QTest::newRow("nested list") << "- 外\n  - 内" << "• 外\n◦ 内";
        QTest::newRow("table") << "| 名 | 数 |\n|---|---|\n| 甲 | 1 |\n| 乙 | 2 |" << "名\t数\n甲\t1\n乙\t2";
        QTest::newRow("code") << "看：\n\n```python\nx = 1\ny = 2\n```" << "看：\nx = 1\ny = 2";
        QTest::newRow("emphasis") << "这是 *斜体*、**粗体**、~~删除~~ 和 `代码`" << "这是 斜体、粗体、删除 和 代码";
        QTest::newRow("link") << "看 [文档](https://example.com/a) 吧" << "看 文档 吧";
        QTest::newRow("heading and quote") << "## 标题\n\n> 引用\n\n---\n\n完" << "标题\n引用\n完";
        QTest::newRow("tag") << "试试 #写一首诗# 吧" << "试试 写一首诗 吧";
        QTest::newRow("after thinking") << "<think>想一想</think>答案" << "答案";
    }
    void messagesReadAsTheirText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, read);
        QVERIFY(openChat(exchangeReply("一个问题", markdown.toStdString())));
        QAccessibleInterface *listIface = QAccessible::queryAccessibleInterface(list());
        QCOMPARE(listIface->role(), QAccessible::List);
        QCOMPARE(listIface->childCount(), 2);
        QAccessibleInterface *question = listIface->child(0);
        QAccessibleInterface *answer = listIface->child(1);
        QCOMPARE(question->role(), QAccessible::ListItem);
        QCOMPARE(question->text(QAccessible::Name), QStringLiteral("一个问题"));
        QCOMPARE(answer->role(), QAccessible::ListItem);
        QCOMPARE(answer->parent()->object(), static_cast<QObject *>(list()));
        QCOMPARE(answer->text(QAccessible::Name), read);

        // The answer's view is text a screen reader reads through: whole, and in parts.
        ChatMsgWidget *item = newest();
        MarkDownView *view = item->aiView()->body()->answerView();
        QAccessibleInterface *viewIface = QAccessible::queryAccessibleInterface(view);
        QAccessibleTextInterface *text = viewIface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(read.size()));
        QCOMPARE(text->text(0, text->characterCount()), read);
        QCOMPARE(text->text(1, 3), read.mid(1, 2));
        QVERIFY(viewIface->state().readOnly);
        if (markdown.startsWith(QStringLiteral("<think>"))) {
            const auto labels = item->aiView()->body()->thinkView()->findChildren<QLabel *>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return nameOf(l) == "想一想"; }));
        }

        // Parked, it reads the same from its message.
        item->park();
        QVERIFY(!item->isBuilt());
        QCOMPARE(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name), read);
    }

    // Tab reaches the list, never the text of a message (a table, a question's bubble);
    // there the arrows go from message to message, the one they are on ringed and told to the
    // screen reader as the focus.
    void theListIsOneStopWhoseArrowsGoFromMessageToMessage()
    {
        QVERIFY(openChat(exchangeReply("表格问题", "| 名 | 数 |\n|---|---|\n| 甲 | 1 |")));
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(QApplication::focusWidget(), field());
        QList<QWidget *> stops;
        for (int i = 0; i < 40 && QApplication::focusWidget() != list(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), list());
        // A message's text is no stop of its own (its buttons may be).
        for (QWidget *stop : std::as_const(stops))
            QVERIFY2(stop == list() || !list()->isAncestorOf(stop) || stop->inherits("InkWell"),
                     stop->metaObject()->className());

        const QList<ChatMsgWidget *> items = list()->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(list()->currentItem(), items[1]); // the newest, at the bottom
        const auto ring = [this]() -> QWidget * {
            for (QWidget *w : list()->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (!qobject_cast<ChatMsgWidget *>(w) && w->isVisible())
                    return w;
            return nullptr;
        };
        QVERIFY(ring());
        QVERIFY(ring()->geometry().intersects(items[1]->geometry()));
        QVERIFY(QAccessible::queryAccessibleInterface(items[1])->state().focused);

        g_heard.clear();
        QTest::keyClick(list(), Qt::Key_Up);
        QCOMPARE(list()->currentItem(), items[0]);
        QCOMPARE(heardFrom(items[0], QAccessible::Focus).size(), size_t(1));
        QVERIFY(QAccessible::queryAccessibleInterface(items[0])->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(items[1])->state().focused);
        QCOMPARE(QAccessible::queryAccessibleInterface(list())->focusChild()->object(), static_cast<QObject *>(items[0]));
        QVERIFY(ring()->geometry().intersects(items[0]->geometry()));
        QTest::keyClick(list(), Qt::Key_Up); // the oldest stays
        QCOMPARE(list()->currentItem(), items[0]);
        QTest::keyClick(list(), Qt::Key_Down);
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->currentItem(), items[1]);

        // Leaving the list takes the ring along.
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(QApplication::focusWidget(), field());
        QVERIFY(!ring());
    }

    // Through a message taller than the view the arrows go a line at a time, and on to the
    // message before it once its top is in view.
    void theArrowsReadThroughATallMessage()
    {
        std::string answer;
        for (int i = 0; i < 60; ++i)
            answer += "第 " + std::to_string(i) + " 段，讲一点排序的细节。\n\n";
        QVERIFY(openChat(exchangeReply("长问题", answer)));
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        for (int i = 0; i < 40 && QApplication::focusWidget() != list(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list());
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum());
        const QList<ChatMsgWidget *> items = list()->items();
        QCOMPARE(list()->currentItem(), items[1]);
        QVERIFY(items[1]->height() > list()->viewport()->height());
        int lines = 0;
        while (items[1]->y() < bar->value() && lines < 1000) {
            const int before = bar->value();
            QTest::keyClick(list(), Qt::Key_Up);
            QCOMPARE(list()->currentItem(), items[1]);
            QCOMPARE(bar->value(), std::max(before - bar->singleStep(), items[1]->y()));
            ++lines;
        }
        QVERIFY(lines > 1);
        QTest::keyClick(list(), Qt::Key_Up);
        QCOMPARE(list()->currentItem(), items[0]);
        QVERIFY(items[0]->y() >= bar->value()); // the question in view
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->currentItem(), items[1]);
        QCOMPARE(bar->value(), items[1]->y()); // entered at its top
    }

    // Escape in the composer stops a streaming reply as the stop button does; while nothing
    // streams it asks nothing of the service.
    void escapeStopsAStreamingReply()
    {
        std::vector<Json> tokens;
        for (int i = 0; i < 200; ++i)
            tokens.push_back(tokenLine("字"));
        m_world->ai().script(chat_paths::send, Reply::lines(tokens, 10ms).open());
        QVERIFY(openChat(msgsReply(2)));
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(field(), Qt::Key_Escape);
        ask(QStringLiteral("写点什么"));
        QTRY_VERIFY(m_world->msgs()[0]->text.size() >= 2);
        QCOMPARE(QApplication::focusWidget(), field());
        QTest::keyClick(field(), Qt::Key_Escape);
        QTRY_COMPARE(m_world->sent(chat_paths::stop).size(), size_t(1));
        QVERIFY(m_world->idle());
        QVERIFY(m_world->msgs()[0]->stopByUser);

        QTest::keyClick(field(), Qt::Key_Escape);
        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好")}));
        ask(QStringLiteral("标记"));
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(2));
        QVERIFY(m_world->idle());
        QCOMPARE(m_world->sent(chat_paths::stop).size(), size_t(1));
    }

    // A reply is heard once, when it ends, not token by token; a stopped or failed one as such.
    void aReplyIsHeardOnceWhenItEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("named");
        QTest::newRow("finished") << "finished" << "• 一\n• 二" << "• 一\n• 二";
        QTest::newRow("stopped") << "stopped" << "回复已停止：• 一\n• 二" << "• 一\n• 二\n（用户停止）";
        QTest::newRow("failed") << "failed" << "回复失败：消息异常，请重新发送。" << "• 一\n• 二\n消息异常，请重新发送。";
    }
    void aReplyIsHeardOnceWhenItEnds()
    {
        QFETCH(QString, ending);
        QFETCH(QString, heard);
        QFETCH(QString, named);
        std::vector<Json> lines;
        for (const char *token : {"- ", "一", "\n", "- ", "二"})
            lines.push_back(tokenLine(token));
        if (ending == "failed")
            lines.push_back(streamLine(200, "ok", Json{{"type", "error"}, {"error_msg", "坏了"}}));
        // A stopped reply's stream stays open until the stop.
        Reply reply = Reply::lines(lines, 20ms);
        if (ending == "stopped")
            reply.open();
        m_world->ai().script(chat_paths::send, reply);
        QVERIFY(openChat(msgsReply(2)));
        ask(QStringLiteral("列两点"));
        QTRY_VERIFY(m_world->msgs()[0]->text.contains(QStringLiteral("一")));
        ChatMsgWidget *item = newest();
        QVERIFY(!item->chatMsgModel()->isMe);
        if (ending == "stopped") {
            QTRY_VERIFY(m_world->msgs()[0]->text.contains(QStringLiteral("二")));
            QTest::keyClick(field(), Qt::Key_Escape);
        }
        QVERIFY(m_world->idle());
        QTRY_COMPARE(heardFrom(item, kAnnounced).size(), size_t(1));
        QVERIFY(!heardFrom(item, kAnnounced)[0].whileWritten);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QCOMPARE(heardFrom(item, kAnnounced)[0].message, heard);
#else
        Q_UNUSED(heard);
#endif
        QCOMPARE(nameOf(item), named);

        // Later passes over the list (the view done, the next question) tell it nothing more.
        QTRY_VERIFY(!item->aiView()->body()->answerView()->hasPendingText());
        list()->syncNow();
        if (ending != "failed") {
            m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好")}));
            ask(QStringLiteral("标记"));
            QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(2));
            QVERIFY(m_world->idle());
            list()->syncNow();
        }
        QCOMPARE(heardFrom(item, kAnnounced).size(), size_t(1));
    }
};

QTEST_MAIN(TestChatReading)
#include "tst_chat_reading.moc"
