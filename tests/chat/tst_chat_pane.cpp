// The chat page as the user meets it: the real pane, composer and message items over the
// chat and side-panel controllers, against the local service.

#include "chat_page.h"
#include "support/scoped_value.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/durations.h"
#include "base/file_picker.h"
#include "base/system_services.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/ai_think_view.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_doc_preview_widget.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_editor.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_reference_list.h"
#include "chat/view/chat_reply_body.h"
#include "chat/view/chat_upload_file_item_view.h"
#include "chat/view/chat_user_msg_view.h"
#include "chat/view/drawer_assistant_menu.h"
#include "chat/view/drawer_conversation_item.h"
#include "chat/view/growing_text_edit.h"
#include "chat/view/new_home_chat_drawer.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_home_role_edit_drawer.h"
#include "chat/view/new_pc_chat_view.h"
#include "account/view/feed_back_page.h"
#include "app/app_pages.h"
#include "config/kavri_utils.h"
#include "config/pref_keys.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/desktop_services.h"
#include "ui/markdown/markdown_view.h"
#include "ui/material_icons.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <string_view>

using namespace std::chrono_literals;

namespace {
void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A page of a long history: questions, and replies of one to four paragraphs and a list, so
// items differ in height.
Reply longMsgsReply(int count, qint64 page = 1, qint64 pages = 1, qint64 firstId = 900)
{
    Json records = Json::array();
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId - i;
        std::string content = std::string("问题 ").append(std::to_string(id));
        if (i % 2 == 0) {
            content = std::string("## 回答 ").append(std::to_string(id)).append("\n\n");
            for (qint64 p = 0; p <= id % 4; ++p)
                content.append("这是一段较长的回答文字，讲述排序的步骤和细节，用来撑起几行的高度，好让每条消息高低不同。\n\n");
            content.append("- 第一点\n- 第二点\n");
        }
        records.push_back({{"id", id}, {"sender", i % 2 == 0 ? 2 : 1}, {"content", content}});
    }
    return envelope({{"current", page}, {"pages", pages}, {"total", count}, {"size", 60}, {"records", records}});
}

// A page of one exchange: `question` and its answer.
Reply exchangeReply(const QString &question, const std::string &answer = "回答")
{
    const Json records = Json::array({{{"id", 902}, {"sender", 2}, {"content", answer}},
                                      {{"id", 901}, {"sender", 1}, {"content", question.toStdString()}}});
    return envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 60}, {"records", records}});
}

// The middle of the character at `position` of `block`.
QPoint pointAt(const MarkdownTextBlock *block, int position)
{
    const QTextDocument *doc = block->document();
    const QTextBlock b = doc->findBlock(position);
    const int at = position - b.position();
    const QTextLine line = b.layout()->lineForTextPosition(at);
    const QPointF origin = doc->documentLayout()->blockBoundingRect(b).topLeft();
    return (origin + QPointF((line.cursorToX(at) + line.cursorToX(at + 1)) / 2, line.y() + line.height() / 2)).toPoint();
}

// What an item draws of its message right now; empty while it is parked.
QString drawnText(const ChatMsgWidget *item)
{
    if (const ChatAiMsgView *ai = item->aiView())
        return ai->body() && !ai->body()->answerView()->blockWidgets().empty() ? ai->body()->answerView()->text()
                                                                               : QString();
    return item->userView() ? item->userView()->bubbleText()->toPlainText() : QString();
}

// What a user sees of an item while the list changes: where it stands in the view at each
// paint of the view, and each height it takes.
class SeenItem final : public QObject
{
public:
    SeenItem(ChatMessageListView *list, ChatMsgWidget *item) : m_list(list), m_item(item)
    {
        list->viewport()->installEventFilter(this);
        item->installEventFilter(this);
    }
    QList<int> offsets; // the item's top less the view's top
    QList<int> heights;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list->viewport() && event->type() == QEvent::Paint)
            offsets << m_item->y() - m_list->verticalScrollBar()->value();
        else if (watched == m_item && event->type() == QEvent::Resize)
            heights << m_item->height();
        return false;
    }

private:
    ChatMessageListView *m_list;
    ChatMsgWidget *m_item;
};

// A reply streamed a line at a time ("第N行…"), as many lines as `*allowed` lets out; it
// ends once `*allowed` is negative.
Reply growingReply(std::shared_ptr<int> allowed)
{
    auto written = std::make_shared<int>(0);
    Reply stream = Reply::lines({tokenLine("第0行\n\n", {{"user_msg_id", 901}, {"ai_msg_id", 902}})});
    stream.more = [allowed, written]() -> std::optional<devserver::StreamStep> {
        if (*written >= *allowed)
            return *allowed < 0 ? std::nullopt : std::optional(devserver::StreamStep{{}, 5ms});
        ++*written;
        const std::string line = "第" + std::to_string(*written) + "行，回答又长了一行。\n\n";
        return devserver::StreamStep{QByteArray::fromStdString(tokenLine(line).dump()) + '\n', 5ms};
    };
    return stream;
}

// `text` streamed a few characters at a time.
Reply tokenByToken(const QString &text)
{
    Reply stream = Reply::lines({tokenLine("", {{"user_msg_id", 905}, {"ai_msg_id", 906}})});
    auto at = std::make_shared<qsizetype>(0);
    stream.more = [text, at]() -> std::optional<devserver::StreamStep> {
        if (*at >= text.size())
            return std::nullopt;
        const qsizetype n = 1 + *at % 3;
        const QString token = text.mid(*at, n);
        *at += n;
        return devserver::StreamStep{QByteArray::fromStdString(tokenLine(token.toStdString()).dump()) + '\n', 5ms};
    };
    return stream;
}

// What is wrong with a reply as it is drawn now: a part outside the one holding it (clipped),
// the answer over the thinking text, blocks over each other, a table taller than its view.
QString frameFault(const ChatMsgWidget *item)
{
    const ChatAiMsgView *ai = item->aiView();
    const ChatReplyBody *body = ai ? ai->body() : nullptr;
    if (!body || !body->isVisible())
        return {};
    for (const QWidget *w = body; w != item; w = w->parentWidget()) {
        if (!w->parentWidget()->rect().contains(w->geometry()))
            return QStringLiteral("a %1 outside its %2").arg(w->metaObject()->className(), w->parentWidget()->metaObject()->className());
    }
    const MarkDownView *answer = body->answerView();
    if (!answer->isVisible())
        return {};
    if (!body->rect().contains(answer->geometry()))
        return QStringLiteral("the answer outside the reply");
    if (body->thinkView()->isVisible() && body->thinkView()->geometry().bottom() >= answer->y())
        return QStringLiteral("the answer over the thinking text");
    int bottom = -1;
    for (const QWidget *block : answer->blockWidgets()) {
        if (block->isHidden())
            continue;
        if (!answer->rect().contains(block->geometry()) || block->y() <= bottom)
            return QStringLiteral("a block outside the answer or over another");
        bottom = block->geometry().bottom();
    }
    for (const QScrollArea *table : answer->findChildren<QScrollArea *>()) {
        if (table->widget() && table->widget()->height() > table->viewport()->height())
            return QStringLiteral("a table's rows clipped");
    }
    return {};
}

// Every fault of the newest reply seen at a paint of any part of it.
class FrameFaults final : public QObject
{
public:
    explicit FrameFaults(const ChatMessageListView *list) : m_list(list) { qApp->installEventFilter(this); }
    ~FrameFaults() override { qApp->removeEventFilter(this); }
    QStringList faults;
    int frames = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_list->items().isEmpty())
            return false;
        const ChatMsgWidget *item = m_list->items().last();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !item->aiView() || !item->isAncestorOf(widget))
            return false;
        ++frames;
        const QString fault = frameFault(item);
        if (!fault.isEmpty())
            faults << fault + QStringLiteral(" at \"") + item->chatMsgModel()->text.right(20) + u'"';
        return false;
    }

private:
    const ChatMessageListView *m_list;
};

class RecordingServices final : public SystemServices
{
public:
    QStringList previews;
    QStringList pickedPreviews; // those that may be read from a local path
    QString clipboard;
    void setClipboardText(const QString &text) override { clipboard = text; }
    bool setClipboardImageFile(const QString &, QString *) override { return false; }
    void showPreviewFileDialog(const QString &url, ImageOrigin origin) override
    {
        previews << url;
        if (origin == ImageOrigin::pickedFile)
            pickedPreviews << url;
    }
};

// Opens `picked` (cancels when there is none); remembers the names offered for saving and
// cancels.
class SavePicker final : public FilePicker
{
public:
    QString picked;
    QStringList suggested;
    void pickFiles(Kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        if (picked.isEmpty())
            done({});
        else
            done({KavriPickerResult{picked}});
    }
    void pickSaveFile(const QString &, const QString &name, const QObject *,
                      std::function<void(const QString &)> done) override
    {
        suggested << name;
        done(QString());
    }
};
} // namespace

// Receives the addresses the system browser would open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestChatPane : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ChatWorld> m_world;
    std::unique_ptr<ShellWindow> m_window;
    NewPcChatView *m_page = nullptr;
    NewHomeChatDrawerController *m_drawer = nullptr;
    RecordingServices m_services;

    HomeChatController *chat() const { return m_world->chat; }
    NewHomeConversationListView *pane() const { return m_page->pane(); }
    ChatComposer *composer() const { return pane()->composer(); }

    // The chat of an assistant (official or not) whose conversation holds `count` messages
    // (of `page` when given); `others` follow it in the assistant menu. False, with the
    // failure reported, when it did not load.
    [[nodiscard]] bool openChat(bool official, int count, std::optional<Reply> page = {}, std::vector<Json> others = {})
    {
        m_world->scriptDefaults();
        others.insert(others.begin(), assistantJson(1, "小助手", official));
        m_world->ai().script(chat_paths::assistants, assistantsReply(others));
        m_world->ai().script(chat_paths::msgs, page ? *page : msgsReply(count));
        putControllers();
        chat()->onResume();
        [&] {
            QVERIFY(QTest::qWaitFor([this] { return m_world->curChatId() > 0 && !chat()->isLoading(); }));
            QTRY_COMPARE(m_world->msgs().size(), size_t(count));
        }();
        if (QTest::currentTestFailed())
            return false;
        showWindow();
        pane()->messageList()->syncNow();
        return true;
    }

    void putControllers() { m_drawer = chat_page::putControllers(); }
    // The chat page in a window, with the feedback form to push over it.
    void showWindow()
    {
        std::vector<PageRouter::Route> routes;
        for (PageRouter::Route &r : AppPages::newPcRoutes()) {
            if (r.name == QLatin1String("/feed_back"))
                routes.push_back(std::move(r));
        }
        m_page = chat_page::show(m_window, std::move(routes));
    }
    DrawerConversationItem *drawerItem(qint64 id) const { return chat_page::drawerItem(m_page, id); }

    ChatMessageListView *list() const { return pane()->messageList(); }
    int viewTop() const { return list()->verticalScrollBar()->value(); }

    // Every item in view draws its message; none farther than a few views does.
    bool onlyNearItemsBuilt() const
    {
        const int view = list()->viewport()->height();
        const int reach = 4 * std::max(view, 800);
        for (ChatMsgWidget *item : list()->items()) {
            const QRect r = item->geometry();
            const bool inView = r.bottom() >= viewTop() && r.top() < viewTop() + view;
            const bool far = r.bottom() < viewTop() - reach || r.top() > viewTop() + view + reach;
            if ((inView && drawnText(item) != item->chatMsgModel()->text) || (far && item->isBuilt()))
                return false;
        }
        return true;
    }
    // The first item whose top is in view (the last, with `last`).
    ChatMsgWidget *firstInView(bool last = false) const
    {
        ChatMsgWidget *found = nullptr;
        for (ChatMsgWidget *item : list()->items()) {
            if (item->y() >= viewTop() && item->y() < viewTop() + list()->viewport()->height()) {
                found = item;
                if (!last)
                    break;
            }
        }
        return found;
    }
    // Lets the list finish what its last change asked for: its passes and layouts.
    void settle() const
    {
        list()->syncNow();
        QCoreApplication::sendPostedEvents();
        list()->syncNow();
        QCoreApplication::sendPostedEvents();
    }
    // Pages up (or down) as the user does, until the list stops or `stop` holds; every page
    // moves what was in view by exactly the page, whatever the items built or parked meanwhile.
    void page(Qt::Key key, const std::function<bool()> &stop = {})
    {
        QScrollBar *bar = list()->verticalScrollBar();
        for (int i = 0; i < 500 && !(stop && stop()); ++i) {
            QTRY_VERIFY(onlyNearItemsBuilt());
            settle();
            // One that stays in view after the page.
            ChatMsgWidget *anchor = firstInView(key == Qt::Key_PageDown);
            QVERIFY(anchor);
            const int before = anchor->y() - viewTop();
            const int value = bar->value();
            QTest::keyClick(list(), key);
            const int moved = value - bar->value();
            if (moved == 0)
                return;
            QTRY_VERIFY(onlyNearItemsBuilt());
            settle();
            if (before + moved >= 0 && before + moved < list()->viewport()->height()) // still seen
                QTRY_COMPARE(anchor->y() - viewTop(), before + moved);
        }
    }

    // Line `line` of a reply streamed by growingReply has come.
    bool lineArrived(int line) const
    {
        return m_world->msgs().front()->text.contains(QStringLiteral("第%1行").arg(line));
    }

    // Every item in view draws its message.
    bool inViewDrawn() const
    {
        return std::ranges::all_of(list()->items(), [this](ChatMsgWidget *item) {
            const bool inView = item->geometry().bottom() >= viewTop() && item->y() < viewTop() + list()->viewport()->height();
            return !inView || drawnText(item) == item->chatMsgModel()->text;
        });
    }

    // Pages to an end as the user does, each page's items drawn in view.
    void pageToEnd(Qt::Key key)
    {
        for (int i = 0; i < 500; ++i) {
            const int value = viewTop();
            QTest::keyClick(list(), key);
            QTRY_VERIFY(inViewDrawn());
            if (viewTop() == value)
                return;
        }
    }

    // The selectable text block of `item` whose text starts with `start`.
    static MarkdownTextBlock *blockStarting(const ChatMsgWidget *item, const QString &start)
    {
        for (MarkdownTextBlock *block : item->findChildren<MarkdownTextBlock *>()) {
            if (block->isSelectable() && block->toPlainText().startsWith(start))
                return block;
        }
        return nullptr;
    }

    // A point of `w` in the window's coordinates, where the window's mouse events are aimed.
    QPoint inWindow(const QWidget *w, QPoint at) const { return w->mapTo(m_window.get(), at); }

    // Attaches a text file with the add-file button; true once its tile shows.
    [[nodiscard]] bool attachFile(const QTemporaryDir &dir)
    {
        SavePicker picker;
        picker.picked = dir.filePath(QStringLiteral("说明.txt"));
        QFile file(picker.picked);
        if (!file.open(QIODevice::WriteOnly) || file.write("正文") <= 0)
            return false;
        file.close();
        FilePicker::install(&picker);
        click(composer()->addFileButton());
        FilePicker::install(nullptr);
        return QTest::qWaitFor([this] { return composer()->attachmentViews().size() == 1; });
    }
    [[nodiscard]] bool uploaded() const
    {
        return QTest::qWaitFor([this] { return chat()->attachments[0]->status == ChatUploadFileStatus::SUC; });
    }

    void chooseAssistant(int index) { chat_page::chooseAssistant(m_window.get(), m_page, index); }

    // Opens the editor of `question` as the user does: the pointer over it, its edit icon.
    [[nodiscard]] bool openEditor(ChatMsgWidget *question)
    {
        QTest::mouseMove(question->userView()->bubble());
        if (!QTest::qWaitFor([question] { return question->userView()->editIcon()->isVisible(); }))
            return false;
        click(question->userView()->editIcon());
        return QTest::qWaitFor([question] {
            const ChatMsgEditor *editor = question->userView()->editor();
            return editor && editor->field()->hasFocus();
        });
    }

    void typeAndEnter(const QString &text)
    {
        GrowingTextEdit *field = composer()->textField();
        field->setFocus();
        field->insertPlainText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        Durations::drawerSlide = Durations::ms(0);
        SystemServices::install(&m_services);
    }
    void init() { m_world = std::make_unique<ChatWorld>(); }
    void cleanup()
    {
        m_window.reset();
        Navigator::install(nullptr);
        m_world.reset();
        m_services.previews.clear();
        m_services.clipboard.clear();
    }

    // The intro stands in for the list until the reply arrives; "开启新对话" from two on.
    void introAndNewChatFollowTheMessages_data()
    {
        QTest::addColumn<bool>("official");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("intro");
        QTest::addColumn<bool>("newChat");
        QTest::newRow("official, empty") << true << 0 << true << false;
        QTest::newRow("official, one") << true << 1 << true << false;
        QTest::newRow("official, two") << true << 2 << false << true;
        QTest::newRow("other, one") << false << 1 << false << false;
    }
    void introAndNewChatFollowTheMessages()
    {
        QFETCH(bool, official);
        QFETCH(int, count);
        QFETCH(bool, intro);
        QFETCH(bool, newChat);
        QVERIFY(openChat(official, count));
        QCOMPARE(composer()->introTitle()->isVisible(), intro);
        QCOMPARE(pane()->messageList()->isVisible(), !intro);
        QCOMPARE(composer()->isCentred(), intro);
        QCOMPARE(composer()->newChatButton()->isVisible(), newChat);
        if (intro) {
            QCOMPARE(composer()->introTitle()->text(), QStringLiteral("我是 小助手，很高兴见到你!"));
            // Centred, the box is as wide as the cap allows, not as its content.
            QTRY_COMPARE(composer()->inputBox()->width(), std::min(700, composer()->width()));
        }
        QCOMPARE(pane()->messageList()->items().size(), count);
        if (newChat) {
            // The newest message stands at the bottom.
            const auto items = pane()->messageList()->items();
            QCOMPARE(items.last()->chatMsgModel(), m_world->msgs().front());
            QVERIFY(items.last()->state().isNewest && !items.first()->state().isNewest);
        }
    }

    // After sign-out the emptied list reports its position while no conversation is current;
    // back in, scrolling to the oldest end still loads the older page, once.
    void olderMessagesLoadAfterAReportWithoutConversation()
    {
        QVERIFY(openChat(false, 30));
        QSignalSpy reported(&chat()->scrollController, &ListScrollController::positionChanged);
        m_world->app->clearAll();
        pane()->messageList()->syncNow();
        QTRY_VERIFY(!reported.isEmpty());
        QVERIFY(!m_world->app->curChat.value());

        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QStringLiteral("r")});
        m_world->ai().script(chat_paths::msgs, msgsReply(60, 1, 2));
        m_world->ai().scriptOnce(chat_paths::msgs, msgsReply(60, 1, 2));
        m_world->ai().scriptOnce(chat_paths::msgs, msgsReply(5, 2, 2, 840));
        chat()->onResume();
        QTRY_VERIFY(m_world->curChatId() > 0 && !chat()->isLoading() && m_world->msgs().size() == 60);
        ChatMessageListView *list = pane()->messageList();
        list->syncNow();
        QTRY_VERIFY(list->isVisible() && list->verticalScrollBar()->maximum() > 0);
        for (int i = 0; i < 200 && list->verticalScrollBar()->value() > 0; ++i)
            QTest::keyClick(list, Qt::Key_PageUp);
        QTRY_COMPARE(m_world->msgs().size(), size_t(65));
        int pageTwo = 0;
        for (const auto &r : m_world->sent(chat_paths::msgs))
            pageTwo += r.queryValue("page") == "2";
        QCOMPARE(pageTwo, 1);
    }

    // Only items near the view draw their message; paging back through the history and down
    // again draws each one with its message as it comes near, and what is read never jumps.
    void onlyItemsNearTheViewAreDrawn()
    {
        QVERIFY(openChat(false, 60, longMsgsReply(60)));
        QTRY_VERIFY(list()->isVisible() && list()->verticalScrollBar()->maximum() > 0);
        QTRY_VERIFY(onlyNearItemsBuilt());
        const QList<ChatMsgWidget *> items = list()->items();
        QCOMPARE(items.size(), 60);
        QVERIFY(!items.first()->isBuilt());
        QVERIFY(items.last()->isBuilt());

        page(Qt::Key_PageUp);
        QCOMPARE(viewTop(), 0);
        QVERIFY(items.first()->isBuilt());
        QVERIFY(!items.last()->isBuilt());
        QCOMPARE(list()->items(), items);
        page(Qt::Key_PageDown);
        QCOMPARE(viewTop(), list()->verticalScrollBar()->maximum());
        QVERIFY(!items.first()->isBuilt());
    }

    // Scrolled far away and back, a question keeps its open editor with what was typed.
    void anOpenEditorOutlivesScrolling()
    {
        QVERIFY(openChat(false, 60, longMsgsReply(60)));
        QTRY_VERIFY(onlyNearItemsBuilt());
        ChatMsgWidget *question = list()->items()[58];
        chat()->setMsgEditing(question->chatMsgModel()->msgId); // what its edit icon asks for
        QTRY_VERIFY(question->userView()->editor());
        question->userView()->editor()->field()->insertPlainText(QStringLiteral("改过"));
        const QString typed = question->userView()->editor()->field()->toPlainText();
        QVERIFY(typed.endsWith(QStringLiteral("改过")));
        click(composer()->textField());

        pageToEnd(Qt::Key_PageUp);
        QCOMPARE(viewTop(), 0);
        QVERIFY(question->isBuilt());
        QVERIFY(!list()->items().last()->isBuilt());
        pageToEnd(Qt::Key_PageDown);
        QVERIFY(question->userView()->editor());
        QCOMPARE(question->userView()->editor()->field()->toPlainText(), typed);
    }

    // Scrolled far away and back, a reply keeps the words selected in it, for as long as
    // the selection has the focus.
    void aSelectionOutlivesScrolling()
    {
        QVERIFY(openChat(false, 60, longMsgsReply(60)));
        QTRY_VERIFY(onlyNearItemsBuilt());
        ChatMsgWidget *reply = list()->items().last();
        QVERIFY(reply->aiView());
        const auto paragraph = [reply]() -> MarkdownTextBlock * {
            for (MarkdownTextBlock *block : reply->findChildren<MarkdownTextBlock *>()) {
                if (block->toPlainText().startsWith(QStringLiteral("这是")))
                    return block;
            }
            return nullptr;
        };
        QVERIFY(paragraph() && paragraph()->isVisible());
        const int y = QFontMetrics(paragraph()->font()).height() / 2;
        QTest::mousePress(paragraph(), Qt::LeftButton, {}, QPoint(2, y));
        QTest::mouseMove(paragraph(), QPoint(paragraph()->width() / 2, y));
        QTest::mouseRelease(paragraph(), Qt::LeftButton, {}, QPoint(paragraph()->width() / 2, y));
        const QString selected = paragraph()->selectedText();
        QVERIFY(selected.startsWith(QStringLiteral("这是")));

        pageToEnd(Qt::Key_PageUp);
        QCOMPARE(viewTop(), 0);
        QVERIFY(reply->isBuilt());
        pageToEnd(Qt::Key_PageDown);
        QVERIFY(paragraph());
        QCOMPARE(paragraph()->selectedText(), selected);

        // Once the user clicks elsewhere the selection is gone, and so is the reason to keep it drawn.
        click(composer()->textField());
        QCOMPARE(paragraph()->selectedText(), QString());
        pageToEnd(Qt::Key_PageUp);
        QTRY_VERIFY(!reply->isBuilt());
    }

    // Every frame of a reply streamed with its thinking part, a table and more text below it
    // is whole: at no paint does the answer stand over the thinking text, or a block or a row
    // of the table stand outside the bubble.
    void everyFrameOfAStreamedReplyIsWhole()
    {
        QVERIFY(openChat(false, 2));
        const QString reply = QStringLiteral(
            "<think>\n先想一想这几种方案各自的长处，再排成一张表。\n</think>\n\n对比如下：\n\n"
            "| 方案 | 优点 | 注意 |\n|---|---|---|\n| 快速试验 | 反馈快 | 需要记录结果 |\n"
            "| 系统调研 | 更全面，也更花时间的一种做法 | 耗时较长 |\n| 第三种 | 稳妥 | 成本高 |\n\n"
            "结论：先试验，再调研。");
        m_world->ai().script(chat_paths::send, tokenByToken(reply));
        FrameFaults seen(list());
        typeAndEnter(QStringLiteral("比较一下"));
        QVERIFY(m_world->idle());
        QTRY_COMPARE(list()->items().last()->aiView()->body()->answerView()->shownText(),
                     KavriUtils::substringAfterCloseThink(reply));
        QVERIFY(seen.frames > 20);
        QVERIFY2(seen.faults.isEmpty(), qPrintable(seen.faults.join(u'\n')));
    }

    // Scrolled far up, the reply being written stays drawn and follows its text; once done
    // it is parked like any other.
    void theReplyBeingWrittenStaysDrawn()
    {
        QVERIFY(openChat(false, 60, longMsgsReply(60)));
        QTRY_VERIFY(onlyNearItemsBuilt());
        m_world->ai().script(chat_paths::send,
                             Reply::lines({tokenLine("**第一段**", {{"user_msg_id", 901}, {"ai_msg_id", 902}}),
                                           tokenLine("和第二段")},
                                          300ms)
                                 .open());
        typeAndEnter(QStringLiteral("再问一个"));
        list()->syncNow();
        ChatMsgWidget *reply = list()->itemFor(m_world->msgs().front().get());
        QVERIFY(reply && reply->isBuilt());
        pageToEnd(Qt::Key_PageUp);
        QCOMPARE(viewTop(), 0);
        QCOMPARE(chat()->chatStatus(), ChatStatusType::GENERATING);
        QTRY_COMPARE(drawnText(reply), QStringLiteral("**第一段**和第二段"));
        click(composer()->sendButton());
        QVERIFY(m_world->idle());
        QTRY_VERIFY(!reply->isBuilt());
    }

    // Loading the older page at the top keeps what is in view where it is.
    void anOlderPageLoadsAboveWithoutAJump()
    {
        m_world->ai().scriptOnce(chat_paths::msgs, longMsgsReply(30, 1, 2));
        m_world->ai().scriptOnce(chat_paths::msgs, longMsgsReply(30, 2, 2, 870));
        QVERIFY(openChat(false, 30, longMsgsReply(30, 1, 2)));
        QTRY_VERIFY(onlyNearItemsBuilt());
        page(Qt::Key_PageUp, [this] { return m_world->msgs().size() == 60; });
        QTRY_COMPARE(m_world->msgs().size(), size_t(60));
        ChatMsgWidget *anchor = firstInView();
        const int before = anchor->y() - viewTop();
        list()->syncNow();
        QCOMPARE(list()->items().size(), 60);
        QTRY_VERIFY(onlyNearItemsBuilt());
        QTRY_COMPARE(anchor->y() - viewTop(), before);
        page(Qt::Key_PageUp);
        QVERIFY(list()->items().first()->isBuilt());
    }

    // While the older page's items are placed, built and measured above, every frame shows
    // what is in view where it was, and what is in view keeps its height.
    void anOlderPageLoadsWithoutAFrameOutOfPlace()
    {
        m_world->ai().scriptOnce(chat_paths::msgs, longMsgsReply(30, 1, 2));
        m_world->ai().scriptOnce(chat_paths::msgs, longMsgsReply(30, 2, 2, 870).after(300ms));
        QVERIFY(openChat(false, 30, longMsgsReply(30, 1, 2)));
        QTRY_VERIFY(onlyNearItemsBuilt());
        page(Qt::Key_PageUp, [this] { return m_world->sent(chat_paths::msgs).size() == 2; });
        settle();
        ChatMsgWidget *anchor = firstInView();
        const int before = anchor->y() - viewTop();
        SeenItem seen(list(), anchor);
        QTRY_COMPARE(m_world->msgs().size(), size_t(60));
        QTRY_VERIFY(onlyNearItemsBuilt());
        settle();
        list()->viewport()->repaint();
        QCOMPARE(anchor->y() - viewTop(), before);
        QCOMPARE(seen.offsets, QList<int>(seen.offsets.size(), before));
        QCOMPARE(seen.heights, QList<int>());
    }

    // A narrower window lays the items in view out anew; the first of them stays in place,
    // and the others are measured at the new width as they come near.
    void aNewWidthKeepsTheMessageInView()
    {
        QVERIFY(openChat(false, 60, longMsgsReply(60)));
        QTRY_VERIFY(onlyNearItemsBuilt());
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(list(), Qt::Key_PageUp);
        QTRY_VERIFY(onlyNearItemsBuilt());
        // A reply: a short question keeps its height at any width.
        ChatMsgWidget *anchor = firstInView();
        while (anchor && anchor->chatMsgModel()->isMe)
            anchor = list()->items().value(list()->items().indexOf(anchor) + 1);
        QVERIFY(anchor && anchor->y() < viewTop() + list()->viewport()->height());
        const int before = anchor->y() - viewTop();
        const int height = anchor->height();
        m_page->resize(m_page->width() - 300, m_page->height());
        QTRY_VERIFY(anchor->height() != height);
        QTRY_COMPARE(anchor->y() - viewTop(), before);
        page(Qt::Key_PageDown);
        page(Qt::Key_PageUp);
    }

    // Enter sends what is typed, only while sending is allowed; the send button stops a
    // running reply; a streamed reply redraws the newest item only.
    void enterSubmitsAndTheButtonStops()
    {
        QVERIFY(openChat(false, 2));
        m_world->ai().script(chat_paths::send,
                             Reply::lines({tokenLine("**粗体**", {{"user_msg_id", 501}, {"ai_msg_id", 502}}),
                                           tokenLine("和更多")},
                                          300ms)
                                 .open());
        const QList<ChatMsgWidget *> before = pane()->messageList()->items();
        QCOMPARE(before.size(), 2);

        typeAndEnter(QString()); // nothing typed: nothing sent
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(0));
        QVERIFY(composer()->textField()->toPlainText().isEmpty());

        typeAndEnter(QStringLiteral("你好"));
        QCOMPARE(chat()->chatStatus(), ChatStatusType::GENERATING);
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QCOMPARE(m_world->sent(chat_paths::send)[0].json()->at("message"), "你好");
        QVERIFY(composer()->textField()->toPlainText().isEmpty());
        QVERIFY(composer()->sendButton()->generating());
        QCOMPARE(composer()->sendButton()->icon(), MaterialIcons::stopCircle);

        // Between tokens only the reply's own item is drawn again.
        QVERIFY(QTest::qWaitFor([this] { return m_world->msgs().front()->text == QStringLiteral("**粗体**"); }));
        pane()->messageList()->syncNow();
        QList<ChatMsgWidget *> items = pane()->messageList()->items();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0], before[0]);
        QCOMPARE(items[1], before[1]);
        QCOMPARE(items[3]->chatMsgModel(), m_world->msgs().front());
        std::vector<int> renders;
        for (ChatMsgWidget *item : items)
            renders.push_back(item->renderCount());
        QTRY_COMPARE(m_world->msgs().front()->text, QStringLiteral("**粗体**和更多"));
        pane()->messageList()->syncNow();
        QCOMPARE(pane()->messageList()->items(), items);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(items[i]->renderCount(), renders[size_t(i)]);
        QVERIFY(items[3]->renderCount() > renders[3]);

        // While the reply runs Enter sends nothing, the button stops it.
        typeAndEnter(QStringLiteral("再问"));
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QCOMPARE(chat()->inputController(), QStringLiteral("再问"));
        click(composer()->sendButton());
        QVERIFY(m_world->idle());
        QCOMPARE(m_world->sent(chat_paths::stop).size(), size_t(1));
        QVERIFY(m_world->msgs().front()->stopByUser);
        QVERIFY(!composer()->sendButton()->generating());
    }

    // With the drawer shown, a question short enough for one line is laid out on one line
    // from its first frame, whether the conversation opens with it or it is sent.
    void aShortQuestionIsOneLineAtOnce_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::newRow("opened") << false;
        QTest::newRow("sent") << true;
    }
    void aShortQuestionIsOneLineAtOnce()
    {
        QFETCH(bool, sent);
        const QString question = QStringLiteral("HashMap 和 TreeMap 有什么区别？用 Python 怎么写？");
        QVERIFY(openChat(false, 2, exchangeReply(sent ? QStringLiteral("先前的问题") : question)));
        QVERIFY(m_drawer->showLeftDrawer());
        if (sent) {
            m_world->ai().script(chat_paths::send,
                                 Reply::lines({tokenLine("好", {{"user_msg_id", 903}, {"ai_msg_id", 904}})}).open());
            typeAndEnter(question);
            QTRY_COMPARE(list()->items().size(), 4);
        }
        ChatMsgWidget *item = list()->items()[sent ? 2 : 0];
        QCOMPARE(item->chatMsgModel()->text, question);
        QTRY_VERIFY(item->userView() && item->userView()->bubbleText()->isVisible());
        settle();
        QTextEdit *text = item->userView()->bubbleText();
        QCOMPARE(text->document()->begin().layout()->lineCount(), 1);
        QVERIFY(text->width() >= text->fontMetrics().horizontalAdvance(question));
        // The bubble drawn around it is one line high and holds the whole line.
        const QRect bubble = item->userView()->bubble()->geometry();
        QVERIFY2(bubble.contains(text->geometry().translated(bubble.topLeft())), "the text sticks out of its bubble");
        QVERIFY(bubble.height() < 2 * text->fontMetrics().lineSpacing() + 20);
    }

    // A long text pasted with Ctrl+V arrives whole; the field, at its greatest height, wraps
    // it across its whole width up to one gap before the send button (the same width as
    // before it scrolled), and wherever it is scrolled, no line stands cut at its edges.
    void aLongPasteWrapsUpToTheSendButtonInWholeLines()
    {
        QVERIFY(openChat(false, 2, exchangeReply(QStringLiteral("问题"))));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        GrowingTextEdit *field = composer()->textField();
        click(composer()->inputBox());
        QTRY_VERIFY(field->hasFocus());
        const int emptyWidth = field->viewport()->width();
        QString text;
        while (text.size() < 30'000)
            text += QStringLiteral("这是一段从别处复制来的很长的文字，里面有 English words 和数字 12345。");
        text.truncate(30'000);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), text);
        QCOMPARE(chat()->inputController(), text);
        QCoreApplication::sendPostedEvents();
        QVERIFY(field->verticalScrollBar()->maximum() > 0);

        QWidget *viewport = field->viewport();
        QCOMPARE(viewport->width(), emptyWidth);
        const int textRight = viewport->mapTo(m_window.get(), QPoint(viewport->width(), 0)).x();
        QCOMPARE(composer()->sendButton()->mapTo(m_window.get(), QPoint()).x() - textRight, 50);
        const QTextLayout *layout = field->document()->firstBlock().layout();
        qreal widest = 0;
        for (int i = 0; i < layout->lineCount(); ++i)
            widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
        QVERIFY2(widest > viewport->width() - 2 * field->fontMetrics().horizontalAdvance(QStringLiteral("这")),
                 qPrintable(QStringLiteral("lines of %1 in %2").arg(widest).arg(viewport->width())));
        const QRect box = composer()->inputBox()->rect();
        QVERIFY(box.contains(QRect(field->mapTo(composer()->inputBox(), QPoint()), field->size())));

        // Each line in view shows whole, or at most a sliver of its edge.
        const auto linesShowWhole = [&] {
            const QTextBlock block = field->document()->firstBlock();
            for (int i = 0; i < layout->lineCount(); ++i) {
                QTextCursor at(block);
                at.setPosition(block.position() + layout->lineAt(i).textStart());
                const QRect line = field->cursorRect(at);
                const int shown = std::min(line.bottom(), viewport->height() - 1) - std::max(line.top(), 0) + 1;
                if (shown > 2 && shown < line.height())
                    return false;
            }
            return true;
        };
        QVERIFY(linesShowWhole()); // at the end, where the caret is
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(field->verticalScrollBar()->value(), 0);
        QVERIFY(linesShowWhole());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_PageDown);
        QVERIFY(field->verticalScrollBar()->value() > 0);
        QVERIFY(linesShowWhole());
    }

    // A right click on a message's text opens its menu with every entry drawn, light on the
    // menu's ground, as the user sees it over the page.
    void theTextMenuDrawsEveryEntry_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("reply") << false;
        QTest::newRow("question") << true;
    }
    void theTextMenuDrawsEveryEntry()
    {
        QFETCH(bool, question);
        QVERIFY(openChat(false, 2, exchangeReply(QStringLiteral("问题"))));
        settle();
        ChatMsgWidget *item = list()->items()[question ? 0 : 1];
        QWidget *text = nullptr;
        QTRY_VERIFY([&] {
            if (question)
                text = item->userView() ? item->userView()->bubbleText() : nullptr;
            for (MarkdownTextBlock *block : item->findChildren<MarkdownTextBlock *>()) {
                if (!question && block->isVisible() && block->toPlainText() == QStringLiteral("回答"))
                    text = block;
            }
            return text && text->isVisible();
        }());
        const QPoint at = text->mapTo(m_window.get(), QPoint(4, text->height() / 2));
        const QImage page = m_window->grab().toImage();
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The menu over the page it opens on (what a see-through ground would show).
        QImage seen(menu->size(), QImage::Format_ARGB32_Premultiplied);
        seen.fill(page.pixelColor(at));
        {
            QPainter painter(&seen);
            painter.drawImage(0, 0, menu->grab().toImage());
        }
        int entries = 0;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            ++entries;
            const QRect entry = menu->actionGeometry(action);
            const int ground = qGray(seen.pixel(entry.left() + 2, entry.center().y()));
            int ink = 0;
            for (int y = entry.top(); y <= entry.bottom(); ++y) {
                for (int x = entry.left(); x <= entry.right(); ++x)
                    ink += qGray(seen.pixel(x, y)) - ground > 60;
            }
            QVERIFY2(ink > 20, qPrintable(action->text()));
        }
        QVERIFY(entries >= 2);
        menu->close();
    }
    // A question sent is drawn at its own height from its first frame: the bubble around its
    // lines, the item as tall as it stays.
    void aSentQuestionHasItsHeightFromItsFirstFrame_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("one line") << QStringLiteral("HashMap 和 TreeMap 有什么区别？");
        QTest::newRow("three lines") << QStringLiteral("第一行\n第二行\n第三行");
        QTest::newRow("wrapped") << QStringLiteral("为什么跳表的查找复杂度是对数级别的，").repeated(6);
    }
    void aSentQuestionHasItsHeightFromItsFirstFrame()
    {
        QFETCH(QString, question);
        QVERIFY(openChat(false, 2, exchangeReply(QStringLiteral("先前的问题"))));
        settle();
        // The bubble's and the item's heights at every paint of the new question's bubble.
        struct Frames final : QObject {
            QString text;
            QList<QPair<int, int>> heights;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *view = event->type() == QEvent::Paint ? qobject_cast<ChatUserMsgView *>(watched->parent()) : nullptr;
                if (view && view->bubble() == watched && view->bubbleText()->toPlainText() == text)
                    heights << qMakePair(view->bubble()->height(), view->parentWidget()->height());
                return false;
            }
        } frames;
        frames.text = question;
        qApp->installEventFilter(&frames);
        const auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&frames); });
        m_world->ai().script(chat_paths::send,
                             Reply::lines({tokenLine("好", {{"user_msg_id", 903}, {"ai_msg_id", 904}})}).open());
        typeAndEnter(question);
        QTRY_COMPARE(list()->items().size(), 4);
        ChatMsgWidget *item = list()->items()[2];
        QCOMPARE(item->chatMsgModel()->text, question);
        QTRY_VERIFY(!frames.heights.isEmpty());
        settle();
        const QPair<int, int> last(item->userView()->bubble()->height(), item->height());
        for (const auto &[bubble, whole] : std::as_const(frames.heights))
            QVERIFY2(bubble == last.first && whole == last.second,
                     qPrintable(QStringLiteral("bubble %1, item %2, then %3 and %4")
                                    .arg(bubble).arg(whole).arg(last.first).arg(last.second)));
    }

    // A file attached in the composer grows it upwards; the list ends above it, so the last
    // reply keeps its regenerate and copy icons in view.
    void theLastRepliesActionsStayAboveAGrowingComposer()
    {
        QVERIFY(openChat(false, 20, longMsgsReply(20)));
        QTRY_VERIFY(list()->verticalScrollBar()->maximum() > 0); // the last reply at the bottom
        ChatAiMsgView *reply = list()->items().last()->aiView();
        QVERIFY(reply && reply->regenerateIcon()->isVisible() && reply->copyIcon()->isVisible());
        QTemporaryDir dir;
        QVERIFY(attachFile(dir));
        QTRY_VERIFY(composer()->attachmentStrip()->isVisible());
        settle();
        const QRect seen = list()->viewport()->rect();
        const int boxTop = composer()->inputBox()->mapTo(m_window.get(), QPoint(0, 0)).y();
        for (InkWellIcon *icon : {reply->regenerateIcon(), reply->copyIcon()}) {
            const QRect at(icon->mapTo(list()->viewport(), QPoint(0, 0)), icon->size());
            QVERIFY2(seen.contains(at), "an icon is out of the list's view");
            QVERIFY2(icon->mapTo(m_window.get(), QPoint(0, icon->height())).y() <= boxTop, "the composer covers an icon");
        }
    }

    // With the pill and the round button shown, the list ends above them: no line of the
    // last message runs under them, at the newest message or scrolled away from it.
    void theListEndsAboveTheFloatingButtons()
    {
        QVERIFY(openChat(false, 20, longMsgsReply(20)));
        QTRY_VERIFY(list()->verticalScrollBar()->maximum() > 0);
        QVERIFY(composer()->newChatButton()->isVisible());
        const auto listEnd = [this] { return list()->viewport()->mapTo(m_window.get(), QPoint(0, list()->viewport()->height())).y(); };
        const auto top = [this](const QWidget *w) { return w->mapTo(m_window.get(), QPoint(0, 0)).y(); };
        QVERIFY2(listEnd() <= top(composer()->newChatButton()), "the pill covers the list's end");
        widget_steps::wheel(list()->viewport(), 3);
        QTRY_VERIFY(composer()->backToBottomButton()->isVisible());
        QVERIFY2(listEnd() <= top(composer()->newChatButton()), "the pill covers the list's end");
        QVERIFY2(listEnd() <= top(composer()->backToBottomButton()), "the round button covers the list's end");
    }

    // A drag in a reply selects, never pans: held past the list's edge it scrolls the list
    // and goes on selecting, and a copy gives the text from the press to where it ended, in
    // reading order.
    void aDragPastTheEdgeScrollsAndSelects_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("by"); // pixels past the edge
        QTest::newRow("down, past the bottom") << true << 100;
        QTest::newRow("up, past the top") << false << 100;
        QTest::newRow("down, one pixel past the bottom") << true << 1;
        QTest::newRow("up, one pixel past the top") << false << 1;
    }
    void aDragPastTheEdgeScrollsAndSelects()
    {
        QFETCH(bool, down);
        QFETCH(int, by);
        ScopedDuration tick(Durations::dragScrollTick, Durations::ms(1));
        std::string answer = "第一段文字，从这里开始按下鼠标，一直向下拖过列表、代码和表格。\n\n"
                             "- 列表第一项\n- 列表第二项\n\n```java\nint x = 1;\n```\n\n| 名称 | 数值 |\n|---|---|\n";
        for (int row = 1; row <= 40; ++row)
            answer.append("| 行").append(std::to_string(row)).append(" | 值").append(std::to_string(row)).append(" |\n");
        answer.append("\n最后一段文字，到这里为止。\n");
        QVERIFY(openChat(false, 2, exchangeReply(QStringLiteral("给一张长表"), answer)));
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > list()->viewport()->height());
        pageToEnd(down ? Qt::Key_PageUp : Qt::Key_PageDown);
        const ChatMsgWidget *reply = list()->items().last();
        MarkdownTextBlock *pressed = blockStarting(reply, down ? QStringLiteral("第一段") : QStringLiteral("最后一段"));
        QVERIFY(pressed && pressed->isVisible());

        // The whole reply as it reads, by the keys.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, inWindow(pressed, QPoint(2, 8)));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        const QString whole = m_services.clipboard;
        QVERIFY(whole.startsWith(QStringLiteral("第一段")) && whole.contains(QStringLiteral("行40")));

        const QPoint at(QFontMetrics(pressed->font()).horizontalAdvance(QStringLiteral("第一段")), 8);
        const qsizetype from = whole.lastIndexOf(pressed->toPlainText()) + pressed->positionAt(at);
        const QString expected = down ? whole.mid(from) : whole.left(from);
        QVERIFY(!expected.isEmpty() && expected.size() < whole.size());
        const QRect view(inWindow(list()->viewport(), QPoint(0, 0)), list()->viewport()->size());
        const int startValue = bar->value();
        QPoint pointer = inWindow(pressed, at);
        QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, pointer);
        // Straight down (up) over the rest of the view, then past its edge.
        const int beyond = down ? view.bottom() + by : view.top() - by;
        while (pointer.y() != beyond) {
            pointer.ry() = down ? std::min(pointer.y() + 15, beyond) : std::max(pointer.y() - 15, beyond);
            QTest::mouseMove(m_window->windowHandle(), pointer);
        }
        if (by > 1)
            QTRY_COMPARE(bar->value(), down ? bar->maximum() : 0);
        else // just past the edge the list creeps on
            QTRY_VERIFY(qAbs(bar->value() - startValue) >= 30);
        QVERIFY(bar->value() != startValue);
        QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, pointer);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        if (by > 1) {
            QCOMPARE(m_services.clipboard, expected);
        } else {
            // From the press to where the creep left the pointer.
            const QString copied = m_services.clipboard;
            QVERIFY(!copied.isEmpty() && copied.size() < expected.size());
            QVERIFY(down ? expected.startsWith(copied) : expected.endsWith(copied));
        }
        // The pointer let go, the list stays where the drag left it.
        const int endValue = bar->value();
        QTest::mouseMove(m_window->windowHandle(), beyond < 0 ? QPoint(pointer.x(), 0) : pointer);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), endValue);
    }

    // A finger drags the list, as the mouse drags no list of messages.
    void aFingerDragsTheList()
    {
        QVERIFY(openChat(false, 20, longMsgsReply(20)));
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        static QPointingDevice *finger = QTest::createTouchDevice();
        QPoint at = inWindow(list()->viewport(), QPoint(list()->viewport()->width() / 2, 100));
        QTest::touchEvent(m_window->windowHandle(), finger).press(0, at);
        for (int i = 0; i < 20; ++i) {
            at.ry() += 15;
            QTest::touchEvent(m_window->windowHandle(), finger).move(0, at);
        }
        QTest::touchEvent(m_window->windowHandle(), finger).release(0, at);
        QTRY_VERIFY(bar->value() < bar->maximum() - 200);
    }

    // At the newest message the list follows a streamed reply; scrolled up by the wheel, what
    // is read stays where it is while the reply grows below it, the way back shows as soon as
    // the reply's end is out of view, and it leads back to following.
    void whatIsReadStaysWhileAReplyGrows()
    {
        QVERIFY(openChat(false, 20, longMsgsReply(20)));
        QTRY_VERIFY(list()->verticalScrollBar()->maximum() > 0);
        // Lines go out as the test lets them.
        auto allowed = std::make_shared<int>(5);
        m_world->ai().script(chat_paths::send, growingReply(allowed));
        typeAndEnter(QStringLiteral("写长一点"));
        QTRY_VERIFY(lineArrived(5));
        ChatMsgWidget *reply = list()->itemFor(m_world->msgs().front().get());
        QVERIFY(reply);
        const auto replyEndInView = [this, reply] {
            settle();
            return reply->geometry().bottom() < viewTop() + list()->viewport()->height();
        };
        *allowed = 8;
        QTRY_VERIFY(lineArrived(8));
        QTRY_VERIFY(replyEndInView());
        QVERIFY(!composer()->backToBottomButton()->isVisible());

        widget_steps::wheel(list()->viewport(), 4);
        settle();
        QVERIFY(!replyEndInView());
        QVERIFY(composer()->backToBottomButton()->isVisible());
        ChatMsgWidget *older = list()->items()[list()->items().size() - 2];
        const int before = older->y() - viewTop();
        QVERIFY(before >= 0 && before < list()->viewport()->height());
        *allowed = 28; // twenty lines more
        QTRY_VERIFY(lineArrived(28));
        settle();
        QVERIFY(qAbs(older->y() - viewTop() - before) <= 1);
        QVERIFY(composer()->backToBottomButton()->isVisible());

        click(composer()->backToBottomButton());
        QTRY_VERIFY(replyEndInView());
        QTRY_VERIFY(!composer()->backToBottomButton()->isVisible());
        *allowed = 34;
        QTRY_VERIFY(lineArrived(34));
        QTRY_VERIFY(replyEndInView());
        *allowed = -1;
        QVERIFY(m_world->idle());
    }

    void errorModeShowsOnlyRegenerate()
    {
        QVERIFY(openChat(false, 2));
        chat()->inputController.set(QStringLiteral("留着"));
        chat()->errorFlag.set(true);
        QVERIFY(composer()->regenerateButton()->isVisible());
        QVERIFY(!composer()->inputBox()->isVisible());
        QVERIFY(!composer()->textField()->isVisible());
        QVERIFY(!composer()->sendButton()->isVisible());
        QCOMPARE(composer()->textField()->toPlainText(), QStringLiteral("留着"));
        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("再来")}));
        click(composer()->regenerateButton());
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QVERIFY(m_world->idle());
        QVERIFY(!composer()->regenerateButton()->isVisible());
        QVERIFY(composer()->inputBox()->isVisible());
    }

    // A tag goes into the composer and is sent when the chat is idle, only kept otherwise;
    // with a composer file still uploading or failed, a toast says why it is not sent.
    void tagTapped_data()
    {
        QTest::addColumn<bool>("generating");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("toast");
        QTest::newRow("idle") << false << "" << "";
        QTest::newRow("generating") << true << "" << "";
        QTest::newRow("a file uploading") << false << "uploading" << "文件上传中，请稍后发送";
        QTest::newRow("a file failed") << false << "failed" << "文件上传失败，请重新上传或删除";
    }
    void tagTapped()
    {
        QFETCH(bool, generating);
        QFETCH(QString, file);
        QFETCH(QString, toast);
        QVERIFY(openChat(false, 2));
        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("答")}).open());
        QTemporaryDir dir;
        if (!file.isEmpty()) {
            m_world->ai().script(chat_paths::upload, file == "uploading" ? Reply::never()
                                                                        : Reply::envelope(500, QStringLiteral("上传失败")));
            QVERIFY(attachFile(dir));
            if (file == "failed")
                QTRY_COMPARE(chat()->attachments[0]->status, ChatUploadFileStatus::ERROR);
        }
        if (generating) {
            chat()->sendRequestMsg(QStringLiteral("先问"));
            QCOMPARE(chat()->chatStatus(), ChatStatusType::GENERATING);
        }
        composer()->submitTag(QStringLiteral("写一首诗"));
        if (generating || !file.isEmpty()) {
            QCOMPARE(composer()->textField()->toPlainText(), QStringLiteral("写一首诗"));
            // A refused send would have toasted.
            QVERIFY(!m_world->toasts().contains(QStringLiteral("内容生成中")));
            QCOMPARE(chat()->inputController(), QStringLiteral("写一首诗"));
            QCOMPARE(m_world->toasts().contains(toast), !toast.isEmpty());
            QCOMPARE(composer()->attachmentViews().size(), file.isEmpty() ? 0 : 1);
            if (generating) // the first question's stream, on a connection of its own
                QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
            QVERIFY(m_world->fs.awaitSentRequests());
            QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(generating ? 1 : 0));
        } else {
            QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
            QCOMPARE(m_world->sent(chat_paths::send)[0].json()->at("message"), "写一首诗");
        }
    }

    void linkTapped_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("saveName");
        QTest::addColumn<QString>("browser");
        QTest::addColumn<QString>("composerText");
        QTest::newRow("image") << "https://x.cn/p/cat.PNG" << "cat.PNG" << "" << "";
        QTest::newRow("web page") << "https://x.cn/doc" << "" << "https://x.cn/doc" << "";
        QTest::newRow("not http") << "mailto:a@b.cn" << "" << "" << "mailto:a@b.cn";
    }
    void linkTapped()
    {
        QFETCH(QString, address);
        QFETCH(QString, saveName);
        QFETCH(QString, browser);
        QFETCH(QString, composerText);
        QVERIFY(openChat(false, 2));
        SavePicker picker;
        FilePicker::install(&picker);
        UrlSink sink;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
        pane()->onLinkTap(address);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        FilePicker::install(nullptr);
        QCOMPARE(picker.suggested, saveName.isEmpty() ? QStringList() : QStringList{saveName});
        QCOMPARE(sink.opened, browser.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(browser)});
        QCOMPARE(chat()->inputController(), composerText);
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(0));
    }

    void referenceTapped_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("withContent");
        QTest::newRow("named, cited") << true << true;
        QTest::newRow("unnamed, nothing cited") << false << false;
    }
    void referenceTapped()
    {
        QFETCH(bool, named);
        QFETCH(bool, withContent);
        QVERIFY(openChat(false, 2));
        ChatReferModel reference{.url = "https://d/a.txt"};
        if (named)
            reference.file_name = QStringLiteral("手册.txt");
        if (withContent)
            reference.content = {ChatReferContentModel{.text = {"甲", "乙"}, .page = 3}};
        pane()->onReferenceTap(reference);
        QCOMPARE(m_drawer->docTitle(), named ? QStringLiteral("手册.txt") : QStringLiteral("参考文档"));
        QCOMPARE(m_drawer->docUrl(), QStringLiteral("https://d/a.txt"));
        QCOMPARE(m_drawer->docTexts, withContent ? (QStringList{"甲", "乙"}) : QStringList());
        QCOMPARE(m_drawer->docPage, withContent ? 3 : 1);
        QVERIFY(m_drawer->showRightDrawer() && !m_drawer->showLeftDrawer());
    }

    // A second reference clicked while the panel shows the first keeps the way back: closing
    // the panel brings back the drawer that was open before the first.
    void closingThePanelAfterTwoReferencesReturns()
    {
        const Json references = Json::array({{{"url", "https://d/a.pdf"}, {"file_name", "a.pdf"}},
                                             {{"url", "https://d/b.txt"}, {"file_name", "b.txt"}}});
        const Json records = Json::array({{{"id", 902}, {"sender", 2}, {"content", "回答"}, {"reference", references}},
                                          {{"id", 901}, {"sender", 1}, {"content", "问题"}}});
        QVERIFY(openChat(false, 2, envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 60}, {"records", records}})));
        QVERIFY(m_drawer->showLeftDrawer());
        const auto chip = [this](int i) -> QWidget * {
            const ChatAiMsgView *reply = list()->items().last()->aiView();
            return reply && reply->referenceRows().size() == 2 ? reply->referenceRows()[i] : nullptr;
        };
        QTRY_VERIFY(chip(0) && chip(0)->isVisible());
        click(chip(0));
        QVERIFY(m_drawer->showRightDrawer() && !m_drawer->showLeftDrawer());
        settle();
        QTRY_VERIFY(chip(1) && chip(1)->isVisible());
        click(chip(1));
        QCOMPARE(m_drawer->docUrl(), QStringLiteral("https://d/b.txt"));
        click(m_page->referencePanel()->closeButton());
        QVERIFY(!m_drawer->showRightDrawer());
        QVERIFY(m_drawer->showLeftDrawer());
    }

    // One reply event naming 10,000 references: the reply shows the first ones and a row that
    // says how many remain; that row shows the next ones, and each opens its own document.
    void tenThousandReferencesShowAPageAtATime()
    {
        QVERIFY(openChat(false, 2));
        constexpr int kCount = 10'000;
        Json references = Json::array();
        for (int i = 0; i < kCount; ++i) {
            const std::string n = std::to_string(i);
            references.push_back({{"url", "https://d/" + n + ".txt"},
                                  {"file_name", "文档" + n + ".txt"},
                                  {"content", Json::array({{{"text", Json::array({"段落" + n})}, {"page", i + 1}}})}});
        }
        m_world->ai().script(chat_paths::send,
                             Reply::lines({tokenLine("参考如下", {{"chat_id", 13}, {"ai_msg_id", 950}}),
                                           tokenLine("。", {{"reference", references}})}));
        typeAndEnter(QStringLiteral("有哪些参考"));
        QVERIFY(m_world->idle());
        settle();
        ChatAiMsgView *reply = list()->items().last()->aiView();
        QVERIFY(reply);
        ChatReferenceList *shown = reply->referenceList();
        QTRY_COMPARE(reply->referenceRows().size(), ChatReferenceList::kFirstRows);
        QVERIFY(reply->referenceRows().front()->toolTip().contains(QStringLiteral("文档0.txt")));
        InkWell *more = shown->moreRow();
        QTRY_VERIFY(more->isVisible());
        QVERIFY(more->toolTip().contains(ChatReferenceList::moreText(kCount - ChatReferenceList::kFirstRows)));

        const auto inView = [this](QWidget *w) {
            const QRect r(w->mapTo(list()->viewport(), QPoint()), w->size());
            return list()->viewport()->rect().contains(r);
        };
        if (!inView(more))
            page(Qt::Key_PageDown, [&] { return inView(more); });
        QVERIFY(inView(more));
        click(more);
        const qsizetype built = ChatReferenceList::kFirstRows + ChatReferenceList::kMoreRows;
        QCOMPARE(reply->referenceRows().size(), built);
        QVERIFY(more->toolTip().contains(ChatReferenceList::moreText(kCount - built)));
        settle();

        // The last row built opens its reference in the panel.
        InkWell *last = reply->referenceRows().back();
        QTRY_VERIFY(last->isVisible());
        if (!inView(last))
            page(Qt::Key_PageDown, [&] { return inView(last); });
        if (!inView(last))
            page(Qt::Key_PageUp, [&] { return inView(last); });
        QVERIFY(inView(last));
        const int n = int(built) - 1;
        QVERIFY(last->toolTip().contains(QStringLiteral("文档%1.txt").arg(n)));
        click(last);
        QTRY_VERIFY(m_drawer->showRightDrawer());
        QCOMPARE(m_drawer->docTitle(), QStringLiteral("文档%1.txt").arg(n));
        QCOMPARE(m_drawer->docUrl(), QStringLiteral("https://d/%1.txt").arg(n));
        QCOMPARE(m_drawer->docTexts, QStringList{QStringLiteral("段落%1").arg(n)});
        QCOMPARE(m_drawer->docPage, n + 1);
    }

    // A reply flooding past what a view shows: while it still streams, its bubble shows the
    // first characters as a fresh view of them does, with the note that the rest is cut.
    void aFloodingReplyShowsItsFirstCharactersAsTheyCome()
    {
        const ScopedValue<qsizetype> limit(MarkDownView::shownLimit, 3000);
        QVERIFY(openChat(false, 2));
        // Emphasis marks that never settle: without the cut nothing of them would show yet.
        const std::string token = QStringLiteral("手*").repeated(50).toStdString();
        std::vector<Json> lines{tokenLine(token, {{"chat_id", 13}, {"ai_msg_id", 950}})};
        for (int i = 1; i < 80; ++i)
            lines.push_back(tokenLine(token));
        m_world->ai().script(chat_paths::send, Reply::lines(lines).open());
        typeAndEnter(QStringLiteral("手"));
        QTRY_COMPARE(m_world->msgs().front()->text.size(), qsizetype(80 * 100));
        QVERIFY(m_world->chat->chatStatus() != ChatStatusType::IDLE);
        ChatAiMsgView *reply = list()->items().last()->aiView();
        QVERIFY(reply && reply->body());
        MarkDownView *answer = reply->body()->answerView();
        const QString cut = m_world->msgs().front()->text.left(3000);
        MarkDownView fresh(cut);
        fresh.flush();
        const auto shown = [](const MarkDownView &view) {
            QStringList texts;
            for (const MarkdownTextBlock *block : view.findChildren<MarkdownTextBlock *>())
                texts << block->toPlainText();
            return texts;
        };
        QVERIFY(!shown(fresh).isEmpty());
        QTRY_COMPARE(shown(*answer), shown(fresh));
        QVERIFY(answer->isVisible());
        QVERIFY(answer->cutNotice() && answer->cutNotice()->isVisible());
        QVERIFY(m_world->chat->chatStatus() != ChatStatusType::IDLE);
    }

    // A generated title belongs to the conversation it was asked for: it names it also when
    // the user left it during the reply (a click in the drawer), or when its list was fetched
    // again and another assistant's list is shown when it comes. A rename the user made before
    // it came wins; of two renames the last, also when the first one's save answers last. The
    // drawer shows the name the conversation keeps once every answer has come.
    void aGeneratedTitleNamesItsOwnConversation_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("saved"); // the titles saved, in order
        const QString generated = QStringLiteral("生成的标题");
        QTest::newRow("left during the reply") << "leave" << QStringList{generated};
        QTest::newRow("listed again, another assistant shown") << "elsewhere" << QStringList{generated};
        QTest::newRow("renamed before it came") << "rename" << QStringList{QStringLiteral("我起的名")};
        QTest::newRow("renamed twice, the first save answering last")
            << "rename" << QStringList{QStringLiteral("第一个名"), QStringLiteral("第二个名")};
    }
    void aGeneratedTitleNamesItsOwnConversation()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, saved);
        const QString title = saved.last();
        const ScopedDuration gate(Durations::selectAssistantGate, Durations::ms(0));
        QVERIFY(openChat(false, 1, {}, {assistantJson(2, "另一位")}));
        const qint64 asked = m_world->curChatId();
        Reply reply = Reply::lines({tokenLine("答", {{"user_msg_id", 501}, {"ai_msg_id", 502}})});
        if (meanwhile == "leave")
            reply.open();
        m_world->ai().script(chat_paths::send, reply);
        // It comes after what the user does meanwhile has been sent, and before the user's
        // own saves answer.
        const auto titleDelay = meanwhile == "elsewhere" ? 2500ms : 600ms;
        m_world->ai().script(chat_paths::title, envelope({{"title", "生成的标题"}}).after(titleDelay));
        typeAndEnter(QStringLiteral("你好"));
        QTRY_COMPARE(m_world->msgs().front()->text, QStringLiteral("答"));
        const qint64 other = asked == 12 ? 13 : 12;
        if (meanwhile == "leave") {
            QTRY_VERIFY(drawerItem(other));
            click(drawerItem(other));
            QTRY_COMPARE(m_world->curChatId(), other);
            QTRY_COMPARE(m_world->sent(chat_paths::title).size(), size_t(1));
        } else if (meanwhile == "elsewhere") {
            QTRY_COMPARE(m_world->sent(chat_paths::title).size(), size_t(1));
            // A new conversation has the list fetched again; then the user turns to another
            // assistant, whose list holds none of these conversations.
            m_world->ai().script(chat_paths::create, envelope({{"id", 21}, {"title", nullptr}}));
            m_world->ai().scriptOnce(chat_paths::chats, chatListReply({{"今天", {21, 13, 12}}, {"昨天", {11}}}, 4));
            m_world->ai().scriptOnce(chat_paths::chats, chatListReply({{"今天", {31}}}, 1));
            click(m_page->drawer()->newChatButton());
            QTRY_VERIFY(m_world->curChatId() == 21 && !chat()->isLoading());
            chooseAssistant(1);
            QTRY_VERIFY(m_world->curChatId() == 31 && !chat()->isLoading());
            QTRY_COMPARE(m_world->sent(chat_paths::editTitle).size(), size_t(1));
            QTRY_COMPARE(m_world->fs.service.ai.pendingCount(), 0);
            chooseAssistant(0);
            QTRY_VERIFY(m_world->curAssistantId() == 1 && m_world->curChatId() == 21 && !chat()->isLoading());
        } else {
            QTRY_COMPARE(m_world->sent(chat_paths::title).size(), size_t(1)); // on its way
            // The saves answer after the generated title has come, the first one last.
            for (qsizetype i = 0; i < saved.size(); ++i)
                m_world->ai().scriptOnce(chat_paths::editTitle,
                                         envelope(Json::object()).after(i == 0 && saved.size() > 1 ? 1500ms : 900ms));
            for (const QString &name : saved) {
                click(drawerItem(asked)->editIcon());
                QTRY_VERIFY(drawerItem(asked) && drawerItem(asked)->titleField()
                            && drawerItem(asked)->titleField()->hasFocus());
                QLineEdit *field = drawerItem(asked)->titleField();
                field->selectAll();
                field->insert(name);
                QTest::keyClick(field, Qt::Key_Return);
                QTRY_VERIFY(drawerItem(asked) && !drawerItem(asked)->titleField());
            }
            QTRY_COMPARE(m_world->sent(chat_paths::editTitle).size(), size_t(saved.size()));
        }
        const auto shows = [&](const DrawerConversationItem *row) {
            const auto labels = row ? row->findChildren<QLabel *>() : QList<QLabel *>();
            return std::any_of(labels.begin(), labels.end(), [&](const QLabel *l) { return l->text() == title; });
        };
        // What the user sees at last: the generated title once its save has answered; their
        // own name once every save and the generated title have answered.
        if (meanwhile != "rename")
            QTRY_VERIFY(shows(drawerItem(asked)));
        QTRY_COMPARE(m_world->fs.service.ai.pendingCount(), 0);
        QVERIFY(m_world->fs.awaitSentRequests());
        QStringList titles;
        for (const auto &request : m_world->sent(chat_paths::editTitle)) {
            QCOMPARE(request.json()->value("chat_id", ""), std::to_string(asked));
            titles << QString::fromStdString(request.json()->value("title", ""));
        }
        QCOMPARE(titles, saved);
        QTRY_VERIFY(shows(drawerItem(asked)));
    }

    // A reply whose body brings no event (a portal's page with status 200) fails as a broken
    // one does: the reply shows the default error and the composer offers "重新生成".
    void aReplyWithoutAnyEventFails()
    {
        QVERIFY(openChat(false, 2));
        m_world->ai().script(chat_paths::send,
                             Reply::raw(200, "text/html", QByteArrayLiteral("<html>\n<body>请先登录</body>\n</html>\n")));
        typeAndEnter(QStringLiteral("你好"));
        QVERIFY(m_world->idle());
        QVERIFY(chat()->errorFlag());
        QTRY_VERIFY(composer()->regenerateButton()->isVisible());
        settle();
        const ChatAiMsgView *reply = list()->items().last()->aiView();
        QVERIFY(reply && reply->errorLabel()->isVisible());
        QCOMPARE(reply->errorLabel()->text(), QStringLiteral("网络异常，请检查网络。"));
    }

    void pictureTileWaitsForItsUpload()
    {
        auto attachment = std::make_shared<ChatUploadFileModel>(
            ChatUploadFileModel{.status = ChatUploadFileStatus::UPLOADING, .path = "/tmp/a.png", .name = "a.png"});
        int retries = 0;
        int deletes = 0;
        ChatUploadFileItemView tile(attachment, [&] { ++deletes; }, [&] { ++retries; });
        tile.show();
        QVERIFY(tile.isPicture());
        QVERIFY(tile.isProgressShown());
        click(&tile);
        attachment->status = ChatUploadFileStatus::ERROR;
        tile.sync();
        QVERIFY(tile.retryOverlay()->isVisible());
        click(tile.retryOverlay());
        QCOMPARE(retries, 1);
        QVERIFY(m_services.previews.isEmpty());
        attachment->status = ChatUploadFileStatus::SUC;
        tile.sync();
        QVERIFY(!tile.isProgressShown() && !tile.retryOverlay()->isVisible());
        click(&tile);
        QCOMPARE(m_services.previews, QStringList{"/tmp/a.png"});
        QCOMPARE(m_services.pickedPreviews, QStringList{"/tmp/a.png"});
        click(tile.closeButton());
        QCOMPARE(deletes, 1);
    }

    // Typed while the assistant list is slow: the conversation that then opens by itself
    // (the newest, the one saved last time, or one created for an empty list) keeps the text.
    // The user's own click on a conversation starts it empty.
    void typedTextOutlivesTheConversationThatOpensByItself_data()
    {
        QTest::addColumn<QString>("opens");
        QTest::addColumn<qint64>("opened");
        QTest::newRow("the newest") << "newest" << qint64(13);
        QTest::newRow("the saved one") << "saved" << qint64(11);
        QTest::newRow("a created one") << "created" << qint64(21);
    }
    void typedTextOutlivesTheConversationThatOpensByItself()
    {
        QFETCH(QString, opens);
        QFETCH(qint64, opened);
        m_world->scriptDefaults();
        m_world->ai().script(chat_paths::assistants, assistantsReply({assistantJson(1, "小助手")}).after(300ms));
        if (opens == "saved")
            m_world->fs.prefs->setInt(PrefKeys::lastAiConversationId, 11);
        if (opens == "created") {
            m_world->ai().script(chat_paths::chats, chatListReply({}, 0));
            m_world->ai().script(chat_paths::create, envelope({{"id", 21}, {"title", nullptr}}));
        }
        putControllers();
        showWindow();
        chat()->onResume();
        GrowingTextEdit *field = composer()->textField();
        click(field);
        QTest::keyClicks(field, "what is new");
        QVERIFY(!m_world->app->curAssistant.value()); // typed before the list arrived
        QVERIFY(QTest::qWaitFor(
            [&] { return m_world->curChatId() == opened && !chat()->isLoading() && !m_world->msgs().empty(); }));
        QCOMPARE(field->toPlainText(), QStringLiteral("what is new"));
        QCOMPARE(chat()->inputController(), QStringLiteral("what is new"));
        if (opens == "created")
            return;

        const qint64 other = opened == 12 ? 13 : 12;
        QTRY_VERIFY(drawerItem(other));
        click(drawerItem(other));
        QTRY_VERIFY(m_world->curChatId() == other && !chat()->isLoading());
        QVERIFY(field->toPlainText().isEmpty());
    }

    // However a conversation opens (a click in the drawer, "开启新对话", the first load), the
    // composer takes the keyboard: Enter then regenerates nothing, and a typed letter lands
    // in the field.
    void anOpenedConversationGivesTheComposerTheKeys_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<qint64>("opened");
        QTest::newRow("a click in the drawer") << "drawer" << qint64(12);
        QTest::newRow("开启新对话") << "new" << qint64(21);
        QTest::newRow("the first load") << "first" << qint64(13);
    }
    void anOpenedConversationGivesTheComposerTheKeys()
    {
        QFETCH(QString, opening);
        QFETCH(qint64, opened);
        m_world->scriptDefaults();
        putControllers();
        showWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        const auto loaded = [this](qint64 id) {
            const auto asked = m_world->sent(chat_paths::msgs);
            return m_world->curChatId() == id && !chat()->isLoading() && !asked.empty()
                   && asked.back().queryValue("chat_id") == QString::number(id);
        };
        chat()->onResume();
        QVERIFY(QTest::qWaitFor([&] { return loaded(13); }));
        if (opening == "drawer") {
            QTRY_VERIFY(drawerItem(opened));
            click(drawerItem(opened));
        } else if (opening == "new") {
            m_world->ai().script(chat_paths::create, envelope({{"id", opened}, {"title", nullptr}}));
            m_world->ai().script(chat_paths::chats, chatListReply({{"今天", {opened, 13, 12}}, {"昨天", {11}}}, 4));
            QTRY_VERIFY(composer()->newChatButton()->isVisible());
            click(composer()->newChatButton());
        }
        QVERIFY(QTest::qWaitFor([&] { return loaded(opened); }));
        list()->syncNow();
        ChatAiMsgView *reply = list()->items().last()->aiView();
        QVERIFY(reply && reply->regenerateIcon()->isVisible());
        const QString newest = m_world->msgs().front()->text;

        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(0));
        QCOMPARE(m_world->msgs().size(), size_t(2));
        QCOMPARE(m_world->msgs().front()->text, newest);
        QCOMPARE(m_world->curChatId(), opened);
        QVERIFY(composer()->textField()->hasFocus());
        QCOMPARE(composer()->textField()->toPlainText(), QStringLiteral("a"));
    }

    // A title the user renames while its conversation still loads keeps the keyboard.
    void aTitleBeingRenamedKeepsTheKeysWhileItsConversationLoads()
    {
        QVERIFY(openChat(false, 2));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_world->ai().script(chat_paths::msgs, msgsReply(2).after(800ms));
        const size_t asked = m_world->sent(chat_paths::msgs).size();
        click(drawerItem(12));
        QTRY_VERIFY(drawerItem(12) && drawerItem(12)->editIcon());
        click(drawerItem(12)->editIcon());
        QTRY_VERIFY(drawerItem(12)->titleField() && drawerItem(12)->titleField()->hasFocus());
        QVERIFY(chat()->isLoading());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_X);
        QTRY_VERIFY(m_world->sent(chat_paths::msgs).size() > asked && !chat()->isLoading());
        QLineEdit *field = drawerItem(12)->titleField();
        QVERIFY(field && field->hasFocus());
        QVERIFY(field->text().endsWith(u'x'));
        QVERIFY(composer()->textField()->toPlainText().isEmpty());
    }

    // After a send the composer keeps the keys, however the question went out: what the user
    // types while the reply streams waits in the field, Enter sends nothing until the reply
    // has ended, and then sends it.
    void theComposerKeepsTheKeysAfterASend_data()
    {
        QTest::addColumn<QString>("sending");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("the send button") << "button";
        QTest::newRow("an edited question") << "editor";
    }
    void theComposerKeepsTheKeysAfterASend()
    {
        QFETCH(QString, sending);
        QVERIFY(openChat(false, 2));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto allowed = std::make_shared<int>(0);
        m_world->ai().script(chat_paths::send, growingReply(allowed));
        QWindow *window = m_window->windowHandle();
        if (sending == "editor") {
            ChatMsgWidget *question = list()->items()[0];
            QVERIFY(openEditor(question));
            click(question->userView()->editor()->sendButton());
        } else {
            click(composer()->textField());
            QTest::keyClick(window, 'q');
            if (sending == "enter")
                QTest::keyClick(window, Qt::Key_Return);
            else
                click(composer()->sendButton());
        }
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QTRY_VERIFY(m_world->msgs().front()->text.startsWith(QStringLiteral("第0行")));
        QCOMPARE(chat()->chatStatus(), ChatStatusType::GENERATING);
        for (const char key : std::string_view("next"))
            QTest::keyClick(window, key);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(composer()->textField()->hasFocus());
        QCOMPARE(composer()->textField()->toPlainText(), QStringLiteral("next"));

        *allowed = -1;
        QVERIFY(m_world->idle());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好", {{"user_msg_id", 905}, {"ai_msg_id", 906}})}));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(2));
        QCOMPARE(m_world->sent(chat_paths::send)[1].json()->at("message"), "next");
        QVERIFY(m_world->idle());
    }

    // Whatever took the keys from the composer, coming back to the chat gives them back: a
    // conversation opened in the drawer, the reference panel or the add-file dialog closed,
    // back from a pushed page, the question editor left by Escape, a failed reply asked
    // again with "重新生成", a tag clicked in a reply. The letter typed then lands in the composer.
    void everyReturnToTheChatGivesTheComposerTheKeys_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("a click in the drawer") << "drawer";
        QTest::newRow("the reference panel closed") << "reference";
        QTest::newRow("the add-file dialog cancelled") << "file dialog";
        QTest::newRow("back from a pushed page") << "pushed";
        QTest::newRow("Escape in the question editor") << "editor";
        QTest::newRow("a failed reply asked again") << "regenerate";
        QTest::newRow("a tag clicked in a reply") << "tag";
    }
    void everyReturnToTheChatGivesTheComposerTheKeys()
    {
        QFETCH(QString, away);
        ScopedDuration slide(Durations::pageSlide, Durations::ms(0));
        const Json references = Json::array({{{"url", "https://d/a.pdf"}, {"file_name", "a.pdf"}}});
        const Json records = Json::array({{{"id", 902}, {"sender", 2}, {"content", "回答的文字 #写一首诗#"}, {"reference", references}},
                                          {{"id", 901}, {"sender", 1}, {"content", "问题"}}});
        QVERIFY(openChat(false, 2, envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 60}, {"records", records}})));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QWindow *window = m_window->windowHandle();
        // The keys elsewhere first: a click in the reply's text.
        MarkdownTextBlock *text = blockStarting(list()->items().last(), QStringLiteral("回答"));
        QVERIFY(text);
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(text, QPoint(2, 8)));
        QVERIFY(!composer()->textField()->hasFocus());

        if (away == "drawer") {
            QTRY_VERIFY(drawerItem(12));
            click(drawerItem(12));
            QTRY_VERIFY(m_world->curChatId() == 12 && !chat()->isLoading() && !m_world->msgs().empty());
        } else if (away == "reference") {
            QTRY_VERIFY(!list()->items().last()->aiView()->referenceRows().isEmpty());
            click(list()->items().last()->aiView()->referenceRows().front());
            QVERIFY(m_drawer->showRightDrawer());
            click(m_page->referencePanel()->closeButton());
            QVERIFY(!m_drawer->showRightDrawer());
        } else if (away == "file dialog") {
            DesktopServices desktop(m_window.get());
            FilePicker::install(&desktop);
            const auto uninstall = qScopeGuard([] { FilePicker::install(nullptr); });
            click(composer()->addFileButton());
            QPointer<QFileDialog> dialog;
            QTRY_VERIFY((dialog = m_window->findChild<QFileDialog *>()) && dialog->isVisible());
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY(!dialog);
            // The window comes to the front again, as the desktop brings it back after its dialog.
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            QVERIFY(chat()->attachments.isEmpty());
        } else if (away == "pushed") {
            nav().toNamed(QStringLiteral("/feed_back"));
            FeedBackPage *feedback = nullptr;
            QTRY_VERIFY((feedback = qobject_cast<FeedBackPage *>(m_window->router()->currentPage())) && feedback->isVisible());
            click(feedback->contentInput()->field());
            QTest::keyClick(window, 'z');
            QCOMPARE(feedback->contentInput()->textEdit()->toPlainText(), QStringLiteral("z"));
            click(feedback->findChild<AiTitleView *>()->backButton());
            QTRY_COMPARE(m_window->router()->currentRoute(), QStringLiteral("/home"));
        } else if (away == "editor") {
            ChatMsgWidget *question = list()->items()[0];
            QVERIFY(openEditor(question));
            QTest::keyClick(window, 'x');
            QTest::keyClick(window, Qt::Key_Escape);
            QCOMPARE(chat()->msgEditing(), qint64(0));
            QTRY_VERIFY(!question->userView()->editor() && question->userView()->bubble()->isVisible());
            QCOMPARE(question->userView()->bubbleText()->toPlainText(), QStringLiteral("问题"));
            QCOMPARE(m_world->msgs()[1]->editText, QStringLiteral("问题x"));
        } else if (away == "regenerate") {
            m_world->ai().script(chat_paths::send, Reply::raw(200, "text/html", QByteArrayLiteral("<html></html>\n")));
            click(composer()->textField());
            QTest::keyClick(window, 'q');
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY(composer()->regenerateButton()->isVisible());
            m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好", {{"user_msg_id", 905}, {"ai_msg_id", 906}})}));
            click(composer()->regenerateButton());
            QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(2));
            QVERIFY(m_world->idle());
        } else if (away == "tag") {
            m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好", {{"user_msg_id", 905}, {"ai_msg_id", 906}})}));
            const int tag = int(text->toPlainText().indexOf(QStringLiteral("写一首诗")));
            QVERIFY(tag > 0);
            QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(text, pointAt(text, tag + 1)));
            QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
            QCOMPARE(m_world->sent(chat_paths::send)[0].json()->at("message"), "写一首诗");
            QVERIFY(m_world->idle());
        }
        QTest::keyClick(window, 'k');
        QTRY_VERIFY(composer()->textField()->hasFocus());
        QCOMPARE(composer()->textField()->toPlainText(), QStringLiteral("k"));
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(away == "regenerate" ? 2 : away == "tag" ? 1 : 0));
    }

    // Tab from the composer leaves the keys on an icon or card button only with its focus
    // drawn; Space where the keys are on no button presses nothing.
    void tabLandsOnAButtonOnlyWithItsFocusDrawn()
    {
        QVERIFY(openChat(false, 2));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QWindow *window = m_window->windowHandle();
        click(composer()->textField());
        QList<QWidget *> reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            const bool button = qobject_cast<InkWell *>(focus);
            QVERIFY2(!button || FocusRing::target() == focus, focus->metaObject()->className());
            if (!reached.contains(focus))
                reached << focus;
            if (!button)
                QTest::keyClick(window, Qt::Key_Space);
        }
        QVERIFY(reached.contains(composer()->textField()));
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(0));
        QCOMPARE(m_world->sent(chat_paths::create).size(), size_t(0));
        QVERIFY(m_drawer->showLeftDrawer() && !m_drawer->showRightDrawer());
    }

    // In the message list End goes to the newest message and Home to the oldest one loaded,
    // with Ctrl as well; what comes into view is drawn.
    void endAndHomeGoToTheEnds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::newRow("End") << int(Qt::Key_End) << false;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << true;
        QTest::newRow("Home") << int(Qt::Key_Home) << false;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << true;
    }
    void endAndHomeGoToTheEnds()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        const bool end = key == Qt::Key_End;
        QVERIFY(openChat(false, 40, longMsgsReply(40)));
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 3 * list()->viewport()->height());
        QTRY_COMPARE(bar->value(), bar->maximum());
        QWindow *window = m_window->windowHandle();
        // The keys in the list: a click in a reply's text, pages away from the end asked for.
        for (int i = 0; i < 3 && end; ++i)
            QTest::keyClick(list(), Qt::Key_PageUp);
        QTRY_VERIFY(onlyNearItemsBuilt());
        settle();
        MarkdownTextBlock *text = nullptr;
        for (ChatMsgWidget *item : list()->items()) {
            MarkdownTextBlock *block = item->chatMsgModel()->isMe ? nullptr : blockStarting(item, QStringLiteral("这是"));
            if (block && list()->viewport()->rect().contains(block->mapTo(list()->viewport(), QPoint(2, 8)))) {
                text = block;
                break;
            }
        }
        QVERIFY(text);
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(text, QPoint(2, 8)));
        QVERIFY(text->hasFocus());
        QVERIFY(bar->value() != (end ? bar->maximum() : 0));

        QTest::keyClick(window, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QTRY_VERIFY(inViewDrawn());
        settle();
        QTRY_COMPARE(bar->value(), end ? bar->maximum() : 0);
        ChatMsgWidget *shown = end ? list()->items().last() : list()->items().first();
        QCOMPARE(shown, end ? firstInView(true) : firstInView());
        QCOMPARE(drawnText(shown), shown->chatMsgModel()->text);
        QCOMPARE(composer()->backToBottomButton()->isVisible(), !end);
    }

    // Wherever a long conversation was read, a new one shows its first exchange: the
    // question sent through the composer and its reply stand in view, drawn.
    void aNewConversationShowsItsFirstExchange_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("the very top") << "top";
        QTest::newRow("the middle") << "middle";
        QTest::newRow("the bottom") << "bottom";
    }
    void aNewConversationShowsItsFirstExchange()
    {
        QFETCH(QString, at);
        QVERIFY(openChat(false, 70, longMsgsReply(70)));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 3 * list()->viewport()->height());
        QTRY_COMPARE(bar->value(), bar->maximum());
        QWindow *window = m_window->windowHandle();
        if (at != "bottom") {
            MarkdownTextBlock *text = blockStarting(list()->items().last(), QStringLiteral("这是"));
            QVERIFY(text);
            QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(text, QPoint(2, 8)));
            QVERIFY(text->hasFocus());
            if (at == "top") {
                QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
                QTRY_COMPARE(bar->value(), 0);
            } else {
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(window, Qt::Key_PageUp);
                QVERIFY(bar->value() > 0 && bar->value() < bar->maximum());
            }
            QTRY_VERIFY(inViewDrawn());
        }
        m_world->ai().script(chat_paths::create, envelope({{"id", 21}, {"title", nullptr}}));
        m_world->ai().script(chat_paths::chats, chatListReply({{"今天", {21, 13, 12}}, {"昨天", {11}}}, 4));
        m_world->ai().script(chat_paths::msgs, msgsReply(0));
        QTRY_VERIFY(composer()->newChatButton()->isVisible());
        click(composer()->newChatButton());
        QTRY_VERIFY(m_world->curChatId() == 21 && !chat()->isLoading() && m_world->msgs().empty());
        m_world->ai().script(chat_paths::send,
                             Reply::lines({tokenLine("新对话的回答", {{"user_msg_id", 905}, {"ai_msg_id", 906}})}));
        click(composer()->textField());
        QTest::keyClicks(composer()->textField(), QStringLiteral("a new question"));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(m_world->idle());
        QTRY_COMPARE(list()->items().size(), 2);
        const QRect view = list()->viewport()->rect();
        for (ChatMsgWidget *item : list()->items()) {
            QTRY_COMPARE(drawnText(item), item->chatMsgModel()->text);
            QTRY_VERIFY2(view.contains(QRect(item->mapTo(list()->viewport(), QPoint()), item->size())),
                         qPrintable(item->chatMsgModel()->text));
        }
        QCOMPARE(drawnText(list()->items().first()), QStringLiteral("a new question"));
        QCOMPARE(drawnText(list()->items().last()), QStringLiteral("新对话的回答"));
        QVERIFY(!composer()->backToBottomButton()->isVisible());
    }

    // The way back to the newest message shows as soon as its end leaves the view: not while
    // the list shows only less of the free space under it.
    void theWayBackShowsOnceTheNewestEndLeavesTheView_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one line up") << 1 << false;
        QTest::newRow("two lines up: the end at the view's edge") << 2 << false;
        QTest::newRow("three lines up") << 3 << true;
    }
    void theWayBackShowsOnceTheNewestEndLeavesTheView()
    {
        QFETCH(int, lines);
        QFETCH(bool, shown);
        QVERIFY(openChat(false, 20, longMsgsReply(20)));
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        settle();
        const QWidget *newest = list()->items().last();
        const int freeBelow = list()->widget()->height() - newest->geometry().bottom() - 1;
        QCOMPARE(freeBelow, 2 * bar->singleStep()); // two lines of the arrow key
        for (int i = 0; i < lines; ++i)
            QTest::keyClick(list(), Qt::Key_Up);
        settle();
        QCOMPARE(bar->value(), bar->maximum() - lines * bar->singleStep());
        const int endInView = newest->geometry().bottom() - bar->value();
        QCOMPARE(endInView < list()->viewport()->height(), !shown);
        QCOMPARE(composer()->backToBottomButton()->isVisible(), shown);
    }

    // The wheel turned while the list runs back to the newest message ends the run: the list
    // stays where the wheel took it.
    void theWheelStopsTheWayBack()
    {
        QVERIFY(openChat(false, 20, longMsgsReply(20)));
        QScrollBar *bar = list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 1000);
        QTRY_COMPARE(bar->value(), bar->maximum());
        widget_steps::wheel(list()->viewport(), 10);
        settle();
        QTRY_VERIFY(composer()->backToBottomButton()->isVisible());
        auto *run = list()->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(run);
        click(composer()->backToBottomButton());
        QCOMPARE(run->state(), QAbstractAnimation::Running);
        const int before = bar->value();
        widget_steps::wheel(list()->viewport(), 1);
        const int wheeled = bar->value();
        QVERIFY(wheeled < before);
        QTRY_COMPARE(run->state(), QAbstractAnimation::Stopped);
        settle();
        QCOMPARE(bar->value(), wheeled);
        QVERIFY(composer()->backToBottomButton()->isVisible());
    }

    // Read in the middle of the newest reply, whose top has gone past the view's top, the
    // text stays still at every frame as the reply grows at its end below the view.
    void theNewestReplyReadInItsMiddleStaysStill()
    {
        QVERIFY(openChat(false, 2));
        auto allowed = std::make_shared<int>(60);
        m_world->ai().script(chat_paths::send, growingReply(allowed));
        typeAndEnter(QStringLiteral("写长一点"));
        QTRY_VERIFY(lineArrived(60));
        ChatMsgWidget *reply = list()->itemFor(m_world->msgs().front().get());
        QVERIFY(reply);
        const int view = list()->viewport()->height();
        QTRY_VERIFY((settle(), reply->y() < viewTop() - view));
        widget_steps::wheel(list()->viewport(), 2);
        settle();
        const int before = reply->y() - viewTop();
        QVERIFY(before < 0 && reply->geometry().bottom() >= viewTop() + view); // the view inside the reply
        SeenItem seen(list(), reply);
        *allowed = 80;
        QTRY_VERIFY(lineArrived(80));
        settle();
        QVERIFY(!seen.heights.isEmpty());
        for (const int offset : std::as_const(seen.offsets))
            QCOMPARE(offset, before);
        QCOMPARE(reply->y() - viewTop(), before);
        *allowed = -1;
        QVERIFY(m_world->idle());
    }

    // Shift+Enter starts a new line in the composer; Enter alone sends the lines.
    void shiftEnterBreaksTheLine()
    {
        QVERIFY(openChat(false, 2));
        m_world->ai().script(chat_paths::send,
                             Reply::lines({tokenLine("好", {{"user_msg_id", 903}, {"ai_msg_id", 904}})}));
        GrowingTextEdit *field = composer()->textField();
        click(field);
        QTest::keyClicks(field, QStringLiteral("one"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        QTest::keyClicks(field, QStringLiteral("three"));
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(0));
        QCOMPARE(field->toPlainText(), QStringLiteral("one\n\nthree"));
        QCOMPARE(chat()->inputController(), QStringLiteral("one\n\nthree"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QCOMPARE(m_world->sent(chat_paths::send)[0].json()->at("message"), "one\n\nthree");
        QVERIFY(m_world->idle());
    }

    // A failed assistant list shows the error view; its retry loads the list and the chat.
    void aFailedAssistantListOffersARetry()
    {
        m_world->scriptDefaults();
        m_world->ai().script(chat_paths::assistants, Reply::envelope(500, QStringLiteral("服务繁忙")));
        putControllers();
        showWindow();
        chat()->onResume();
        KavriErrorView *error = pane()->errorView();
        QTRY_VERIFY(chat()->assistantListError());
        QVERIFY(error->isVisible());
        QVERIFY(error->errorBlock()->isVisible());
        QVERIFY(!pane()->mainLayer()->isVisible());
        const size_t asked = m_world->sent(chat_paths::assistants).size();
        m_world->ai().script(chat_paths::assistants, assistantsReply({assistantJson(1)}));
        click(error->errorBlock()->findChild<QWidget *>(QStringLiteral("refresh")));
        QTRY_VERIFY(m_world->curChatId() == 13 && !chat()->isLoading() && !m_world->msgs().empty());
        QVERIFY(!error->isVisible());
        QVERIFY(pane()->mainLayer()->isVisible());
        QCOMPARE(m_world->sent(chat_paths::assistants).size(), asked + 1);
    }

    // The conversations of a newly chosen assistant fail to load, or its first conversation
    // cannot be made: the pane shows the error with its retry instead of a spinner, and the
    // drawer shows none of the previous assistant's conversations under the new name.
    void aFailedConversationListOffersARetry_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::newRow("the list") << false;
        QTest::newRow("the first conversation") << true;
    }
    void aFailedConversationListOffersARetry()
    {
        QFETCH(bool, creating);
        QVERIFY(openChat(false, 2, {}, {assistantJson(2, "另一位")}));
        QTRY_VERIFY(drawerItem(13));
        if (creating) {
            m_world->ai().script(chat_paths::chats, chatListReply({}, 0));
            m_world->ai().script(chat_paths::create, Reply::envelope(500, QStringLiteral("服务繁忙")));
        } else {
            m_world->ai().script(chat_paths::chats, Reply::envelope(500, QStringLiteral("服务繁忙")));
        }
        chooseAssistant(1);
        KavriErrorView *error = pane()->errorView();
        QTRY_VERIFY(chat()->chatListError());
        QVERIFY(!chat()->isLoading());
        QVERIFY(error->isVisible() && error->errorBlock()->isVisible());
        QVERIFY(!pane()->mainLayer()->isVisible());
        QCOMPARE(m_world->curAssistantId(), qint64(2)); // the one the header names
        QTRY_VERIFY(m_page->drawer()->conversationItems().isEmpty());

        m_world->ai().script(chat_paths::chats, chatListReply({{"今天", {31, 32}}}, 2));
        click(error->errorBlock()->findChild<QWidget *>(QStringLiteral("refresh")));
        QTRY_VERIFY(m_world->curChatId() == 31 && !chat()->isLoading() && !m_world->msgs().empty());
        QVERIFY(!error->isVisible());
        QVERIFY(pane()->mainLayer()->isVisible());
        QTRY_VERIFY(drawerItem(31) && drawerItem(32) && !drawerItem(13));
    }

    // A list load that fails after a newer load of the same assistant's list has shown it
    // (the user went to another assistant, back, and to it again) leaves the newer list in place.
    void anOlderFailedListLeavesTheNewerOne()
    {
        const ScopedDuration gate(Durations::selectAssistantGate, Durations::ms(0));
        QVERIFY(openChat(false, 2, {}, {assistantJson(2, "另一位")}));
        QTRY_VERIFY(drawerItem(13));
        m_world->ai().scriptOnce(chat_paths::chats, Reply::envelope(500, QStringLiteral("服务繁忙")).after(1500ms));
        m_world->ai().scriptOnce(chat_paths::chats, chatListReply({{"今天", {31, 32}}}, 2));
        chooseAssistant(1);
        QTRY_COMPARE(m_world->sent(chat_paths::chats).size(), size_t(2));
        chooseAssistant(0);
        QTRY_VERIFY(m_world->curAssistantId() == 1 && m_world->curChatId() == 13 && !chat()->isLoading());
        chooseAssistant(1);
        QTRY_VERIFY(m_world->curChatId() == 31 && !chat()->isLoading() && drawerItem(31));
        QTRY_COMPARE(m_world->toasts(), QStringList{QStringLiteral("服务繁忙")}); // the older load has failed
        QVERIFY(!chat()->chatListError());
        QVERIFY(!pane()->errorView()->isVisible());
        QVERIFY(pane()->mainLayer()->isVisible());
        QVERIFY(drawerItem(31) && drawerItem(32));
    }

    // An uploaded file in the composer, then another conversation opened (a click in the
    // drawer, or "开启新对话"): the composer is empty, its button dimmed, Enter sends nothing.
    void anEmptiedComposerSendsNothing_data()
    {
        QTest::addColumn<qint64>("opened");
        QTest::newRow("another conversation") << qint64(12);
        QTest::newRow("a new conversation") << qint64(21);
    }
    void anEmptiedComposerSendsNothing()
    {
        QFETCH(qint64, opened);
        QVERIFY(openChat(false, 2));
        QTemporaryDir dir;
        QVERIFY(attachFile(dir) && uploaded());
        QVERIFY(composer()->sendButton()->canSend());
        if (opened == 21) {
            m_world->ai().script(chat_paths::create, envelope({{"id", 21}, {"title", nullptr}}));
            m_world->ai().script(chat_paths::chats, chatListReply({{"今天", {21, 13, 12}}, {"昨天", {11}}}, 4));
            click(m_page->drawer()->newChatButton());
        } else {
            QTRY_VERIFY(drawerItem(opened));
            click(drawerItem(opened));
        }
        QTRY_VERIFY(m_world->curChatId() == opened && !chat()->isLoading() && !m_world->msgs().empty());
        QVERIFY(composer()->attachmentViews().isEmpty());
        QVERIFY(!composer()->sendButton()->canSend());
        typeAndEnter(QString());
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(chat_paths::send).size(), size_t(0));
    }

    // Files attached for one assistant stay behind when the user turns to another, whether
    // that one takes files or not; the typed text goes along.
    void filesStayWithTheirAssistant_data()
    {
        QTest::addColumn<bool>("takesFiles");
        QTest::newRow("takes files") << true;
        QTest::newRow("takes no files") << false;
    }
    void filesStayWithTheirAssistant()
    {
        QFETCH(bool, takesFiles);
        Json other = assistantJson(2, "另一位");
        other["can_upload_file"] = takesFiles;
        QVERIFY(openChat(false, 2, {}, {other}));
        QTemporaryDir dir;
        QVERIFY(attachFile(dir) && uploaded());
        GrowingTextEdit *field = composer()->textField();
        click(field);
        QTest::keyClicks(field, "still here");
        chooseAssistant(1);
        QTRY_VERIFY(m_world->curAssistantId() == 2 && chat()->chatListModel() && !chat()->isLoading()
                    && !m_world->msgs().empty());
        QVERIFY(chat()->attachments.isEmpty());
        QVERIFY(composer()->attachmentViews().isEmpty());
        QCOMPARE(composer()->addFileButton()->isVisible(), takesFiles);
        QCOMPARE(field->toPlainText(), QStringLiteral("still here"));

        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("好")}));
        click(field);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        const Json body = *m_world->sent(chat_paths::send)[0].json();
        QCOMPARE(body.at("message"), "still here");
        QVERIFY(!body.contains("upload_file_list"));
    }

    // A question sent again (edited, or regenerated) carries its own files, not the
    // composer's, which stay there for the next question, uploaded or still uploading.
    void aResentQuestionCarriesItsOwnFiles_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("uploading");
        QTest::newRow("edited") << true << false;
        QTest::newRow("regenerated") << false << false;
        QTest::newRow("regenerated while a file uploads") << false << true;
    }
    void aResentQuestionCarriesItsOwnFiles()
    {
        QFETCH(bool, edited);
        QFETCH(bool, uploading);
        const Json own = Json::array(
            {{{"id", "5"}, {"file_url", "https://f/old.pdf"}, {"file_name", "old.pdf"}, {"file_type", "PDF"}}});
        const Json records = Json::array({{{"id", 902}, {"sender", 2}, {"content", "回答"}},
                                          {{"id", 901}, {"sender", 1}, {"content", "看看这份"}, {"upload_file_list", own}}});
        QVERIFY(openChat(false, 2,
                         envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 60}, {"records", records}})));
        QTemporaryDir dir;
        if (uploading)
            m_world->ai().script(chat_paths::upload, Reply::never());
        QVERIFY(attachFile(dir));
        QVERIFY(uploading || uploaded());
        const auto composerFile = chat()->attachments[0];

        m_world->ai().script(chat_paths::send, Reply::lines({tokenLine("再答", {{"user_msg_id", 903}})}));
        if (edited) {
            ChatMsgWidget *question = list()->items()[0];
            QVERIFY(openEditor(question));
            click(question->userView()->editor()->sendButton());
        } else {
            click(list()->items().last()->aiView()->regenerateIcon());
        }
        QTRY_COMPARE(m_world->sent(chat_paths::send).size(), size_t(1));
        QVERIFY(m_world->idle());
        const Json body = *m_world->sent(chat_paths::send)[0].json();
        QCOMPARE(body.at("start_from_msg_id"), 901);
        QCOMPARE(body.at("upload_file_list"), own);
        QCOMPARE(m_world->msgs()[1]->uploadFileList.size(), size_t(1));
        QCOMPARE(chat()->attachments.size(), 1);
        QCOMPARE(chat()->attachments[0], composerFile);
        QCOMPARE(composer()->attachmentViews().size(), 1);
    }

    void marginsFollowThePanels()
    {
        QVERIFY(openChat(false, 2));
        QVERIFY(m_drawer->showLeftDrawer());
        QCOMPARE(pane()->x(), NewHomeChatDrawer::kWidth);
        QVERIFY(!pane()->expandButton()->isVisible());
        QCOMPARE(pane()->mainLayer()->x(), 0);

        m_drawer->setShowLeftDrawer(false);
        QCOMPARE(pane()->x(), 0);
        QVERIFY(pane()->expandButton()->isVisible());
        QCOMPARE(pane()->mainLayer()->x(), 40);

        const int half = (m_window->width() - NewPcChatView::kLeftMenuWidth) / 2;
        m_drawer->showDocument(QStringLiteral("a"), QStringLiteral("https://d/a.pdf"), {}, 1);
        QCOMPARE(pane()->x(), 0);
        QCOMPARE(pane()->width(), m_page->width() - half);
        QVERIFY(!pane()->expandButton()->isVisible());
        m_drawer->closeDocument();
        QCOMPARE(pane()->width(), m_page->width());
        QVERIFY(pane()->expandButton()->isVisible());

        m_drawer->showMoreSettingView();
        QCOMPARE(pane()->x(), half);
        QVERIFY(!pane()->expandButton()->isVisible());

        m_drawer->hideMoreSettingView();
        QCOMPARE(pane()->x(), NewHomeChatDrawer::kWidth);
    }

    // The role settings slid in over the chat leave through it: their back arrow closes them
    // and brings the conversation drawer back.
    void theRoleSettingsLeaveThroughTheChat()
    {
        QVERIFY(openChat(false, 2));
        m_drawer->showMoreSettingView();
        NewHomeChatDrawerRoleSettingView *settings = m_page->roleSettings()->settingView();
        QVERIFY(settings);
        QVERIFY(!m_drawer->showLeftDrawer());
        click(settings->backButton());
        QCOMPARE(m_world->app->showMoreSetting(), false);
        QVERIFY(m_drawer->showLeftDrawer());
        QVERIFY(!m_page->roleSettings()->settingView());
    }
};

QTEST_MAIN(TestChatPane)
#include "tst_chat_pane.moc"
