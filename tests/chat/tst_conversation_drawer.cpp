// The conversation drawer as the user meets it: real widgets over the chat controller,
// the assistant lists and the side-panel controller, against the local service.

#include "chat_world.h"
#include "support/widget_steps.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/durations.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/drawer_assistant_menu.h"
#include "chat/view/drawer_conversation_item.h"
#include "chat/view/new_home_chat_drawer.h"
#include "ui/widgets/common_refresh_layout.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/elided_lines.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/shell/shell_window.h"
#include "ui/shell/window_popup.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/triangle_clipper.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QWheelEvent>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using widget_steps::button;
using widget_steps::click;
using widget_steps::wheel;

namespace {
// The attach and detach endpoints, used both to script the service's replies and to count the
// requests the assistant menu sent.
const QString kAttach = QStringLiteral("/api/v1/user/attach-user-assistant/");
const QString kDetach = QStringLiteral("/api/v1/user/detach-user-assistant/");


// Returns the first descendant of type T under root that is visible, or null if none is, so a
// hidden instance still held in the widget tree does not count as shown.
template <class T>
T *shown(QWidget *root)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

// Each test starts from init() with a fresh world, window and drawer view, with conversations 11,
// 12 and 13 listed and assistants 1 (official) and 5 (editable) loaded.
class TestConversationDrawer : public QObject
{
    Q_OBJECT
private:
    // Reset last in cleanup(), after the window and the navigator.
    std::unique_ptr<ChatWorld> m_world;
    std::unique_ptr<ShellWindow> m_window;
    // Not owned by the test: it is parented to the window's current page.
    NewHomeChatDrawer *m_drawerView = nullptr;
    // Both controllers are handed to Registry::put, which returns the pointer the test keeps; the
    // test never deletes them.
    NewHomeChatDrawerController *m_drawer = nullptr;
    SelectAiAssistantController *m_select = nullptr;

    // Searches only the rows the view has built right now, so it returns null for a row that is
    // not built, such as one scrolled far out of a long list.
    DrawerConversationItem *item(qint64 id) const
    {
        for (DrawerConversationItem *i : m_drawerView->conversationItems()) {
            if (i->chatId() == id)
                return i;
        }
        return nullptr;
    }

private slots:
    // A zero slide makes collapse and expand move the drawer at once, so
    // collapseAndTheFloatingButtons can compare x straight after a click.
    void initTestCase() { Durations::drawerSlide = Durations::ms(0); }
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_world = std::make_unique<ChatWorld>();
        // The default script is laid down first; the assistants reply below is set over it.
        m_world->scriptDefaults();
        // Assistant 5 is editable and the official assistant 1 is not; theAssistantMenu checks the
        // edit button after choosing 5, and collapseAndTheFloatingButtons checks it is hidden for
        // 1.
        Json editable = assistantJson(5, "我的助理");
        editable["is_editable"] = true;
        // Scripted before open(), so the first assistants fetch gets these two.
        m_world->ai().script(chat_paths::assistants, assistantsReply({assistantJson(1, "官方助理", true), editable}));
        m_select = Registry::put(new SelectAiAssistantController);
        m_drawer = Registry::put(new NewHomeChatDrawerController);
        QVERIFY(m_world->open());
        // Three entries for two scripted assistants: the menu later shows two, leaving the create
        // tile out.
        QTRY_COMPARE(m_select->userAssistantList.size(), 3);

        // The drawer view is placed on the current page of a window opened at /home.
        m_window = widget_steps::openWindow({widget_steps::emptyRoute("/home")}, QStringLiteral("/home"));
        m_drawerView = new NewHomeChatDrawer(m_window->router()->currentPage());
        m_drawerView->show();
        // Every test starts only once conversation 13 is drawn.
        QTRY_VERIFY(item(13));
    }
    // Also run at the start of init(), where nothing may be built yet: resetting an empty
    // unique_ptr does nothing.
    void cleanup()
    {
        // The window goes first, then the navigator is cleared, then the world.
        m_window.reset();
        Navigator::install(nullptr);
        m_world.reset();
    }

    void listsTheConversationsInTheirGroups()
    {
        // The three default conversations, under the headings checked next.
        QCOMPARE(m_drawerView->conversationItems().size(), 3);
        const auto labels = m_drawerView->findChildren<QLabel *>();
        const auto hasLabel = [&](const QString &text) {
            return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; });
        };
        QVERIFY(hasLabel(QStringLiteral("今天")) && hasLabel(QStringLiteral("昨天")));
        QVERIFY(hasLabel(QStringLiteral("新建对话"))); // untitled
        // Only the current conversation offers rename and delete.
        const qint64 current = m_world->curChatId();
        // For every row, the current flag, the edit icon and the delete icon all hold exactly when
        // the row is the current conversation.
        for (DrawerConversationItem *i : m_drawerView->conversationItems()) {
            QCOMPARE(i->isCurrent(), i->chatId() == current);
            QCOMPARE(i->editIcon() != nullptr, i->chatId() == current);
            QCOMPARE(i->deleteIcon() != nullptr, i->chatId() == current);
        }
        // Clicking another conversation opens it; the list follows.
        const qint64 other = current == 11 ? 12 : 11;
        click(item(other));
        QTRY_COMPARE(m_world->curChatId(), other);
        // The row is looked up again rather than kept, since the list may rebuild its rows when
        // the current conversation changes.
        QTRY_VERIFY(item(other) && item(other)->editIcon());
    }

    // A page of hundreds of conversations: rows come into view with their own titles as the
    // list scrolls, few at a time; at the end load-more asks for the next page, which follows.
    void aLongPageScrollsInAndLoadsMore()
    {
        // Ids run from 1000 down to 701 with titles 对话0 to 对话299, so a row's title index is 1000 −
        // id: id 701 shows 对话299.
        Json list = Json::array();
        for (int i = 0; i < 300; ++i)
            list.push_back({{"id", 1000 - i}, {"title", "对话" + std::to_string(i)}});
        const Json groups = Json::array({{{"date", "今天"}, {"list", list}}});
        // The one-shot reply serves the first fetch; the standing reply set next serves the page-2
        // fetch, whose one row is id 9 under 更早.
        m_world->ai().scriptOnce(chat_paths::chats, envelope({{"current", 1}, {"pages", 2}, {"total", 301},
                                                              {"size", 300}, {"records", groups}}));
        const Json older = Json::array({{{"date", "更早"}, {"list", Json::array({{{"id", 9}, {"title", "最后一个"}}})}}});
        m_world->ai().script(chat_paths::chats,
                             envelope({{"current", 2}, {"pages", 2}, {"total", 301}, {"size", 300}, {"records", older}}));
        // The cached list of the current assistant is dropped before the list is asked for again,
        // so the view shows the scripted page.
        m_world->app->aiCache.removeAiAssistantChatListModel(m_world->curAssistantId());
        m_world->chat->getAiAssistantChatList();
        // The first row, 1000, becomes current once the page is loaded.
        QTRY_VERIFY(item(1000) && m_world->curChatId() == 1000 && !m_world->chat->isLoading());
        // Fewer than 60 of 300 rows exist: rows are built only around what is in view.
        QVERIFY(m_drawerView->conversationItems().size() < 60);
        // Baseline of chat-list requests; load-more must add exactly one to it.
        const size_t asked = m_world->sent(chat_paths::chats).size();

        QWidget *viewport = m_drawerView->refreshLayout()->child()->viewport();
        // True when, ordered by y, each row shows the title matching its id, neighbours have ids
        // one apart going down, rows sit exactly 66 pixels apart (1000 at y then 999 at y + 66),
        // and at least one row is built.
        const auto titlesInOrder = [&] {
            QList<DrawerConversationItem *> items = m_drawerView->conversationItems();
            std::sort(items.begin(), items.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
            for (qsizetype i = 0; i < items.size(); ++i) {
                const qint64 id = items[i]->chatId();
                if (DrawerConversationItem::shownTitle(*items[i]->item())
                    != QStringLiteral("对话%1").arg(1000 - id))
                    return false;
                if (i > 0 && (items[i - 1]->chatId() != id + 1 || items[i]->y() - items[i - 1]->y() != 66))
                    return false;
            }
            return !items.isEmpty();
        };
        QVERIFY(titlesInOrder());
        // True when the row is built and its rectangle, mapped into the viewport, overlaps the
        // viewport.
        const auto inView = [&](qint64 id) {
            DrawerConversationItem *i = item(id);
            return i && viewport->rect().intersects(QRect(i->mapTo(viewport, QPoint()), i->size()));
        };
        // A negative wheel delta scrolls down; up to 200 small steps until 701, the last row of
        // page one, is in view, checking order and row count at every step.
        for (int i = 0; i < 200 && !inView(701); ++i) {
            wheel(viewport, -10);
            QCoreApplication::processEvents();
            QVERIFY(titlesInOrder());
            QVERIFY(m_drawerView->conversationItems().size() < 60);
        }
        QVERIFY(inView(701));
        QVERIFY(!item(1000)); // scrolled far out of view

        // More steps, at most 20, until a new chat-list request goes out.
        for (int i = 0; i < 20 && m_world->sent(chat_paths::chats).size() == asked; ++i) {
            wheel(viewport, -10);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(m_world->sent(chat_paths::chats).size(), asked + 1);
        // The load-more request asks for page 2.
        QCOMPARE(m_world->sent(chat_paths::chats).back().queryValue("page"), "2");
        // Page 2 reports 2 pages, so no more remain.
        QTRY_VERIFY(!m_world->chat->hasMoreChatList());
        // Row 9 from page 2 must come into view below the first page's rows.
        for (int i = 0; i < 20 && !inView(9); ++i) {
            wheel(viewport, -10);
            QCoreApplication::processEvents();
        }
        QVERIFY(inView(9));
        QCOMPARE(DrawerConversationItem::shownTitle(*item(9)->item()), QStringLiteral("最后一个"));
        // Back at the top, the current conversation is highlighted again, with its actions.
        for (int i = 0; i < 200 && !inView(1000); ++i) {
            wheel(viewport, 10);
            QCoreApplication::processEvents();
        }
        QVERIFY(item(1000) && item(1000)->isCurrent() && item(1000)->editIcon());
    }

    // A long title is cut with a whole "…" to the room its row leaves it: on the current
    // conversation, the room before the edit and delete icons.
    void aLongTitleIsCutBeforeTheIcons()
    {
        // Both titles are longer than a row holds, so each must be elided.
        const std::string first = "跳表的查找复杂度是多少，为什么比平衡树简单";
        const std::string second = "HashMap和TreeMap的区别以及各自的使用场景";
        m_world->ai().script(chat_paths::chats,
                             envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 20},
                                       {"records", Json::array({{{"date", "今天"},
                                                                 {"list", Json::array({{{"id", 13}, {"title", first}},
                                                                                       {{"id", 12}, {"title", second}}})}}})}}));
        m_world->app->aiCache.removeAiAssistantChatListModel(m_world->curAssistantId());
        m_world->chat->getAiAssistantChatList();
        // The list shown before also has 12 and 13: waiting for 12's new title makes sure the new
        // page is drawn.
        QTRY_VERIFY(item(12) && item(12)->item()->title == QString::fromStdString(second) && item(13)
                    && !m_world->chat->isLoading());
        // Each row is checked once as current and once not, so both layouts, with and without the
        // icons, are covered.
        for (const qint64 current : {13, 12}) {
            if (m_world->curChatId() != current)
                click(item(current));
            QTRY_VERIFY(item(current) && item(current)->editIcon() && item(current)->editIcon()->isVisible());
            for (const qint64 id : {13, 12}) {
                DrawerConversationItem *row = item(id);
                QLabel *title = row->titleLabel();
                QVERIFY(title && title->isVisible());
                const QString shown = title->text();
                // The shown text must end with U+2026, the horizontal ellipsis, and its width must
                // fit the label's contents rectangle.
                QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
                QVERIFY2(title->fontMetrics().horizontalAdvance(shown) <= title->contentsRect().width(),
                         qPrintable(shown));
                // On the current row the label must end left of the edit icon; on the other row it
                // must end more than 14 pixels before the row's right edge.
                if (id == current)
                    QVERIFY(title->geometry().right() < row->editIcon()->geometry().left());
                else
                    QVERIFY(title->geometry().right() < row->width() - 14);
            }
        }
    }

    void hoverFollowsThePointer()
    {
        DrawerConversationItem *i = item(11);
        // Moving the pointer to the middle of row 11 makes it the hovered conversation.
        QTest::mouseMove(i, i->rect().center());
        QTRY_COMPARE(m_world->chat->hoverChatId(), qint64(11));
        // A point 5,5 inside the new-chat button, in window coordinates, lies on no row; the move
        // goes to the window handle, and hover must return to 0.
        const QPoint outside = m_drawerView->newChatButton()->mapTo(m_window.get(), QPoint(5, 5));
        QTest::mouseMove(m_window->windowHandle(), outside);
        QTRY_COMPARE(m_world->chat->hoverChatId(), qint64(0));
    }

    // Enter saves what was typed, and so does leaving the field as a user does (Tab, a click
    // on another conversation); a field left as it opened saves nothing (an untitled one is
    // not named "新建对话"), and Escape gives up the rename. A title longer than a line shows
    // is cut in the field, and an edit saves what the field holds.
    void howARenameEnds_data()
    {
        // title is set on the model before editing (empty keeps the row untitled), typed is
        // inserted into the field, leave names how the edit ends, and saved is the expected title
        // of the rename request.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("saved"); // empty: no request
        const QString untitled = QStringLiteral("新建对话");
        // Longer than a field holds by default, too.
        const QString longTitle = QStringLiteral("很长的标题").repeated(10'000);
        // The field opens holding the untitled row's shown text and typing adds to it, so 新建对话
        // plus 周报 is saved.
        QTest::newRow("typed, Enter") << QString() << QStringLiteral("周报") << "enter" << untitled + QStringLiteral("周报");
        QTest::newRow("typed, Tab") << QString() << QStringLiteral("周报") << "tab" << untitled + QStringLiteral("周报");
        QTest::newRow("typed, Escape") << QString() << QStringLiteral("周报") << "escape" << QString();
        QTest::newRow("untouched, Tab") << QString() << QString() << "tab" << QString();
        QTest::newRow("untouched, another conversation") << QString() << QString() << "other" << QString();
        QTest::newRow("long, untouched, Tab") << longTitle << QString() << "tab" << QString();
        // What is saved is the field's cut line followed by the typed text, not the whole stored
        // title.
        QTest::newRow("long, typed, Enter") << longTitle << QStringLiteral("周报") << "enter"
                                            << shownLine(longTitle) + QStringLiteral("周报");
    }
    void howARenameEnds()
    {
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, saved);
        const qint64 renamed = m_world->curChatId();
        DrawerConversationItem *current = item(renamed);
        // Only the model's title is changed; the field reads it when editing starts.
        if (!title.isEmpty())
            current->item()->title = title;
        click(current->editIcon());
        // Starting an edit may rebuild the row, so it is looked up again.
        QTRY_VERIFY(item(renamed) && item(renamed)->titleField());
        QLineEdit *field = item(renamed)->titleField();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->placeholderText(), QStringLiteral("请输入修改的标题"));
        // The field opens with shownLine of the shown title, which for the long title is the cut
        // line.
        QCOMPARE(field->text(), shownLine(DrawerConversationItem::shownTitle(*item(renamed)->item())));
        if (!typed.isEmpty())
            field->insert(typed); // as typed: Chinese text comes through the input method
        // The conversation clicked in the "other" case.
        const qint64 other = renamed == 11 ? 12 : 11;
        if (leave == "enter")
            QTest::keyClick(field, Qt::Key_Return);
        else if (leave == "tab")
            QTest::keyClick(field, Qt::Key_Tab);
        else if (leave == "escape")
            QTest::keyClick(field, Qt::Key_Escape);
        else
            click(item(other));
        // However the edit ends, the controller's edit id returns to 0 and the field goes away.
        QTRY_COMPARE(m_drawer->editNameId(), qint64(0));
        QTRY_VERIFY(item(renamed) && !item(renamed)->titleField());
        // Only clicking another conversation changes the current one.
        QTRY_COMPARE(m_world->curChatId(), leave == "other" ? other : renamed);
        if (saved.isEmpty()) {
            // No rename request may have gone out, and the model title must be unchanged: an empty
            // optional for an untitled row, the set title otherwise.
            QVERIFY(m_world->fs.awaitSentRequests());
            QCOMPARE(m_world->sent(chat_paths::editTitle).size(), size_t(0));
            QCOMPARE(item(renamed)->item()->title, title.isEmpty() ? std::optional<QString>() : std::optional(title));
            return;
        }
        QTRY_COMPARE(m_world->sent(chat_paths::editTitle).size(), size_t(1)); // saved once
        // The request body carries the new title and the chat id.
        const auto body = *m_world->sent(chat_paths::editTitle).front().json();
        QCOMPARE(body.value("title", ""), saved.toStdString());
        // The chat id is compared as a string, so the body holds it as text.
        QCOMPARE(body.value("chat_id", ""), std::to_string(renamed));
        // Afterwards the row shows the saved title.
        QTRY_COMPARE(DrawerConversationItem::shownTitle(*item(renamed)->item()), saved);
    }

    void deleteAsksInAPopup()
    {
        // The delete endpoint answers with an empty object.
        m_world->ai().script(chat_paths::deleteChat, envelope(Json::object()));
        const qint64 current = m_world->curChatId();
        click(item(current)->deleteIcon());
        // The confirmation appears as a visible WindowPopup whose panel holds the common dialog
        // view and is at least 218 wide.
        WindowPopup *popup = shown<WindowPopup>(m_window.get());
        QVERIFY(popup);
        QVERIFY(popup->panel()->findChild<KavriCommonAiDialogView *>());
        QVERIFY(popup->panel()->width() >= 218);
        // Inside the drawer, its pointer under the icon.
        QWidget *window = m_window.get();
        // Both rectangles are taken in window coordinates; the panel must lie horizontally within
        // the drawer.
        const QRect drawer(m_drawerView->mapTo(window, QPoint()), m_drawerView->size());
        const QRect box(popup->panel()->mapTo(window, QPoint()), popup->panel()->size());
        QVERIFY2(box.left() >= drawer.left() && box.right() <= drawer.right(),
                 qPrintable(QStringLiteral("box %1..%2, drawer %3..%4")
                                .arg(box.left()).arg(box.right()).arg(drawer.left()).arg(drawer.right())));
        // The triangle pointer's centre must be within 1 pixel, horizontally, of the delete icon's
        // centre.
        auto *pointer = popup->panel()->findChild<TriangleClipper *>();
        QVERIFY(pointer);
        QWidget *icon = item(current)->deleteIcon();
        QVERIFY(std::abs(pointer->mapTo(window, pointer->rect().center()).x()
                         - icon->mapTo(window, icon->rect().center()).x()) <= 1);
        // The service forgets it, so the reload after the deletion lists the other two.
        std::vector<qint64> rest;
        // The other two ids, in the order 13, 12, 11 with the current one left out.
        for (qint64 id : {13, 12, 11}) {
            if (id != current)
                rest.push_back(id);
        }
        // Scripted before confirming, so the reload that follows the deletion gets only these two.
        m_world->ai().script(chat_paths::chats, chatListReply({{"今天", rest}}, 2));
        click(button(popup, QStringLiteral("确定")));
        // Confirming sends one delete request, closes the popup and removes the row after the
        // reload.
        QTRY_COMPARE(m_world->sent(chat_paths::deleteChat).size(), size_t(1));
        QTRY_VERIFY(!shown<WindowPopup>(m_window.get()));
        QTRY_VERIFY(!item(current));
        // The request names the deleted conversation, its id sent as a string.
        QCOMPARE(m_world->sent(chat_paths::deleteChat).front().json()->value("chat_id", ""), std::to_string(current));
    }

    // Titles, date headings and assistant names from the server are drawn as literal text:
    // an image tag naming a local file shows as typed, and the file is never opened.
    void serverTextIsShownLiterally()
    {
#ifdef Q_OS_LINUX
        // A short relative name, so that no title is elided; it resolves in the working folder.
        QTemporaryDir dir;
        // The working folder moves to the temporary folder and the guard moves it back on every
        // way out of the test, including a failed QVERIFY.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
        // A real image named p.png, so that text read as rich text would resolve the tag to a file
        // there and open it.
        QImage(40, 40, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("p.png")));
        // Any open of the file queues an IN_OPEN event on this nonblocking watch.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0 && inotify_add_watch(watch, QFile::encodeName(dir.filePath("p.png")).constData(), IN_OPEN) >= 0);
        // The same tag is used as an assistant name, a date heading and a title.
        const std::string tag = "<img src=p.png>";
        const QString shownTag = QString::fromStdString(tag);

        Json hostile = assistantJson(7, tag);
        m_world->ai().script(chat_paths::assistants, assistantsReply({assistantJson(1, "官方助理", true), hostile}));
        m_world->ai().script(chat_paths::chats,
                             envelope({{"current", 1}, {"pages", 1}, {"total", 2}, {"size", 20},
                                       {"records", Json::array({{{"date", tag},
                                                                 {"list", Json::array({{{"id", 13}, {"title", tag}},
                                                                                       {{"id", 12}, {"title", "<b>粗</b>"}}})}}})}}));
        // The assistants are fetched again, waiting until assistant 7 with the tag as its name is
        // listed.
        m_select->getUserAssistantList();
        QTRY_VERIFY(std::any_of(m_select->userAssistantList.begin(), m_select->userAssistantList.end(),
                                [](const UserAssistantModel &e) { return e.ai_assistant && e.ai_assistant->assistantId == 7; }));
        m_world->app->aiCache.removeAiAssistantChatListModel(m_world->curAssistantId());
        m_world->chat->getAiAssistantChatList();
        // The list shown before has a conversation 12 too: wait for the new one's title.
        QTRY_VERIFY(item(12) && DrawerConversationItem::shownTitle(*item(12)->item()) == QStringLiteral("<b>粗</b>")
                    && m_world->curChatId() == 13 && !m_world->chat->isLoading());
        // Opening the menu puts the assistant names into labels as well.
        click(m_drawerView->assistantButton());
        QTRY_VERIFY(shown<DrawerAssistantMenu>(m_window.get()));
        // grab() paints the whole window, so every label is drawn before the file is checked.
        m_window->grab();

        QStringList literal;
        // Every label holding tag text must be set to plain text; their texts are collected.
        for (QLabel *label : m_window->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("<img")) || label->text().contains(QStringLiteral("<b>"))) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
                literal << label->text();
            }
        }
        // The heading, the title and the menu entry (a title may end elided).
        QVERIFY2(literal.filter(QStringLiteral("<img src=")).size() >= 3, qPrintable(literal.join(" | ")));
        QVERIFY(literal.contains(shownTag));
        QVERIFY(literal.contains(QStringLiteral("<b>粗</b>")));
        char events[4096];
        // A nonblocking read with no event queued returns -1; an open of the file would have
        // queued one.
        QCOMPARE(read(watch, events, sizeof events), ssize_t(-1)); // nothing opened the file
        close(watch);
#else
        QSKIP("watches file opens with inotify");
#endif
    }

    void theAssistantMenu()
    {
        click(m_drawerView->assistantButton());
        auto *menu = shown<DrawerAssistantMenu>(m_window.get());
        QVERIFY(menu);
        QCOMPARE(int(menu->assistants().size()), 2); // the create tile is left out

        // The official assistant cannot be removed.
        menu->deleteEntry(0);
        QCOMPARE(m_world->toasts().last(), QStringLiteral("官方AI助理不能删除"));

        // Another asks first; "取消" brings the menu back.
        menu->deleteEntry(1);
        QTRY_VERIFY(button(m_window.get(), QStringLiteral("取消")));
        QVERIFY(!menu->isVisible());
        // Cancelling shows the same menu again.
        click(button(m_window.get(), QStringLiteral("取消")));
        QTRY_VERIFY(menu->isVisible());
        // Closed another way, the dialog takes the menu along.
        menu->deleteEntry(1);
        QTRY_VERIFY(button(m_window.get(), QStringLiteral("取消")));
        // Going back closes the dialog without its buttons; the menu is then not only hidden but
        // removed from the window.
        nav().back();
        QTRY_VERIFY(!shown<DrawerAssistantMenu>(m_window.get()));
        QTRY_VERIFY(m_window->findChildren<DrawerAssistantMenu *>().isEmpty());
        // A new menu is opened for the next step.
        click(m_drawerView->assistantButton());
        menu = shown<DrawerAssistantMenu>(m_window.get());
        QVERIFY(menu);

        // A click chooses without attaching.
        menu->chooseEntry(1);
        QTRY_COMPARE(m_world->curAssistantId(), qint64(5));
        QVERIFY(m_world->fs.awaitSentRequests());
        QCOMPARE(m_world->sent(kAttach).size(), size_t(0));
        QTRY_VERIFY(!shown<DrawerAssistantMenu>(m_window.get()));
        QCOMPARE(static_cast<QWidget *>(m_drawerView->editButton())->isVisible(), true); // is_editable
    }

    void theKeyboardChoiceAttaches()
    {
        m_world->ai().script(kAttach, envelope(Json::object()));
        click(m_drawerView->assistantButton());
        auto *menu = shown<DrawerAssistantMenu>(m_window.get());
        QVERIFY(menu);
        // The window must be active for keys to reach the focused widget.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Opened by a click, Down puts the keys on the first entry and moves them on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), menu->entries().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), menu->entries().at(1));
        // Return on the second entry sends one attach request and makes assistant 5 current.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(m_world->sent(kAttach).size(), size_t(1));
        QTRY_COMPARE(m_world->curAssistantId(), qint64(5));
    }

    void detachAfterConfirmation()
    {
        // The detach endpoint answers with an empty object.
        m_world->ai().script(kDetach, envelope(Json::object()));
        click(m_drawerView->assistantButton());
        auto *menu = shown<DrawerAssistantMenu>(m_window.get());
        // Entry 1 is assistant 5; confirming with 确定 sends one detach request, and both the menu
        // and the dialog close.
        menu->deleteEntry(1);
        QTRY_VERIFY(button(m_window.get(), QStringLiteral("确定")));
        click(button(m_window.get(), QStringLiteral("确定")));
        QTRY_COMPARE(m_world->sent(kDetach).size(), size_t(1));
        QTRY_VERIFY(!shown<DrawerAssistantMenu>(m_window.get()));
        QTRY_VERIFY(!button(m_window.get(), QStringLiteral("确定")));
    }

    void collapseAndTheFloatingButtons()
    {
        QVERIFY(!m_drawerView->editButton()->isVisible()); // the official assistant is not editable
        QVERIFY(m_drawerView->collapseButton()->isVisible());
        QCOMPARE(m_drawerView->x(), 0);
        // Collapsing hides the drawer in the controller and moves the view a full window width to
        // the left.
        click(m_drawerView->collapseButton());
        QVERIFY(!m_drawer->showLeftDrawer());
        QCOMPARE(m_drawerView->x(), -m_window->width());
        // While showMoreSetting is on, the collapse button is hidden.
        m_world->app->showMoreSetting.set(true);
        QVERIFY(!m_drawerView->collapseButton()->isVisible());
        // Opening the drawer through the controller brings the view back to 0, and the collapse
        // button shows again.
        m_drawer->setShowLeftDrawer(true);
        QCOMPARE(m_drawerView->x(), 0);
        QVERIFY(m_drawerView->collapseButton()->isVisible());
    }
};

// The moc output is included here because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestConversationDrawer)
#include "tst_conversation_drawer.moc"
