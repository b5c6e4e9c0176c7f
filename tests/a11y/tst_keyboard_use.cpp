// The app with keys alone and as a screen reader meets it: the real pages in a real window
// against the local service, walked with Tab, Space, Return and the arrows, and read through
// Qt's accessibility interfaces (the ones AT-SPI and UI Automation are given).

#include "account/user_utils.h"
#include "account/view/feed_back_page.h"
#include "account/view/new_login_page.h"
#include "app/app_pages.h"
#include "base/durations.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_composer.h"
#include "chat/view/drawer_conversation_item.h"
#include "config/app_setting_model.h"
#include "home/view/left_menu_button.h"
#include "home/view/new_pc_home_page.h"
#include "knowledge/knowledge_pages.h"
#include "knowledge/view/file_part_preview_item_view.h"
#include "paint/view/paint_option_tiles.h"
#include "paint/view/paint_tab_widget.h"
#include "support/app_road.h"
#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "ui/plain_tool_tip.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/control_access.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"
#include "ui/widgets/panel_slide.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

using widget_steps::click;

namespace {
const QString kPhone = QStringLiteral("13800138000");
const QString kLogin = QStringLiteral("/api/app/account/login/byCode");
const QString kSend = QStringLiteral("/api/v1/chat/send-msg/");
const QString kDelete = QStringLiteral("/api/v1/chat/delete-chat/");
const QString kRename = QStringLiteral("/api/v1/chat/update-chat-title/");
const QString kAttach = QStringLiteral("/api/v1/user/attach-user-assistant/");
const QString kStop = QStringLiteral("/api/v1/chat/stop-msg/");
const QString kPreviewSegments = QStringLiteral("/api/v1/chat/preview-document-segments/");
const QString kCreateDataset = QStringLiteral("/api/v1/chat/create-dataset/");
const QString kFeedback = QStringLiteral("/api/app/user/feedback/save");

// One Tab stop as a screen reader is told of it.
struct Stop {
    QPointer<QWidget> widget;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QRect at; // in the window, when it had the focus
    bool shown = false;
};

bool inMessageList(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (w->inherits("ChatMessageListView"))
            return true;
    }
    return false;
}

bool hasGlyph(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000)
            return true;
    }
    return false;
}

Stop describe(QWidget *w)
{
    Stop stop{w};
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w)) {
        stop.role = iface->role();
        stop.name = iface->text(QAccessible::Name);
    }
    return stop;
}

// A role a screen reader announces as something to act on or to read.
bool isControlRole(QAccessible::Role role)
{
    static const QList<QAccessible::Role> roles{
        QAccessible::Button, QAccessible::PushButton, QAccessible::ButtonMenu, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::PageTab, QAccessible::PageTabList, QAccessible::ListItem,
        QAccessible::List, QAccessible::Link, QAccessible::MenuItem, QAccessible::EditableText,
        QAccessible::ComboBox, QAccessible::Table, QAccessible::Document, QAccessible::StaticText};
    return roles.contains(role);
}

// What a user takes for a control: something to click, tick, pick or type into.
bool looksLikeControl(const QWidget *w)
{
    if (auto *well = qobject_cast<const InkWell *>(w))
        return well->accessibleRole() != QAccessible::Graphic; // a picture drawn as one
    return qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTabBar *>(w);
}
} // namespace

class TestKeyboardUse : public QObject
{
    Q_OBJECT
private:
    AppRoad m_road;
    std::unique_ptr<FakeService> &m_fake = m_road.fake;
    std::unique_ptr<ShellWindow> &m_window = m_road.window;

    PageRouter *router() const { return m_road.router(); }
    template<typename Page>
    Page *page() const
    {
        return m_road.page<Page>();
    }
    // The sign-in page in the active window, where the keys go.
    NewLoginPage *openSignIn()
    {
        NewLoginPage *login = m_road.openSignIn();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get()) ? login : nullptr;
    }
    NewPcHomePage *openHomeSignedIn()
    {
        NewPcHomePage *home = m_road.openHomeSignedIn();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get()) ? home : nullptr;
    }

    static QWidget *focus() { return QApplication::focusWidget(); }
    // The drawer's row of conversation `id`, shown and chosen.
    DrawerConversationItem *rowOf(qint64 id) const
    {
        for (DrawerConversationItem *row : m_window->findChildren<DrawerConversationItem *>()) {
            if (row->chatId() == id && row->isVisible() && row->isSelected())
                return row;
        }
        return nullptr;
    }
    // The chat's composer is up: an assistant chosen, its conversation shown.
    bool composerShown() const
    {
        auto *composer = m_window->findChild<ChatComposer *>();
        return m_fake->appSetting->curAssistant() && composer && composer->isVisible();
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *to = focus() ? focus() : m_window.get();
        QTest::keyClick(to, Qt::Key(key), modifiers);
    }
    // Tab until `reached` holds of the focus, at most a round of the page.
    bool tabTo(const std::function<bool(QWidget *)> &reached, int most = 120)
    {
        for (int i = 0; i < most; ++i) {
            if (focus() && reached(focus()))
                return true;
            press(Qt::Key_Tab);
        }
        return focus() && reached(focus());
    }
    bool tabToName(const QString &name)
    {
        return tabTo([&name](QWidget *w) { return describe(w).name == name; });
    }
    // One round of Tab from where the keys are: every stop once, in order.
    QList<Stop> tabRound()
    {
        QList<Stop> stops;
        QList<QWidget *> seen;
        for (int i = 0; i < 300; ++i) {
            press(Qt::Key_Tab);
            QWidget *now = focus();
            if (!now || (!seen.isEmpty() && now == seen.first()))
                break;
            if (seen.contains(now))
                continue;
            seen << now;
            Stop stop = describe(now);
            stop.at = QRect(now->mapTo(m_window.get(), QPoint()), now->size());
            stop.shown = now->isVisible();
            stops << stop;
        }
        return stops;
    }
    // Chinese comes through an input method: `text` committed to the focus.
    static void typeIn(const QString &text)
    {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(focus(), &typed);
    }
    // The chat page from the rail by keys, its composer up and nothing loading.
    bool openChatByKeys()
    {
        NewPcHomePage *home = openHomeSignedIn();
        return home && openFromRail(home, QStringLiteral("对话"))
               && QTest::qWaitFor([this] { return composerShown() && !m_fake->feedback.loadingVisible; });
    }
    // On the rail by keys: Tab to the entry, Space.
    bool openFromRail(NewPcHomePage *home, const QString &label)
    {
        LeftMenuButton *entry = nullptr;
        for (LeftMenuButton *b : home->menuButtons()) {
            if (b->text() == label)
                entry = b;
        }
        if (!entry || !tabTo([entry](QWidget *w) { return w == entry; }))
            return false;
        press(Qt::Key_Space);
        return QTest::qWaitFor([entry] { return entry->selected(); });
    }

private slots:
    void initTestCase()
    {
        AppRoad::prepare();
        Durations::drawerSlide = Durations::ms(0);
    }
    void init() { m_road.start(); }
    void cleanup() { m_road.stop(); }

    // Tab goes phone → 发送验证码 → code → consent → 登录; Space asks for the code; Return in the
    // code field signs in only once 登录 can (the consent given, a number and a code typed).
    void signInByKeysAlone()
    {
        NewLoginPage *login = openSignIn();
        QVERIFY(login);
        QVERIFY(tabTo([login](QWidget *w) { return w == login->phoneField(); }));
        QTest::keyClicks(focus(), kPhone);
        const QList<QWidget *> order{login->codeButton(), login->codeField(), login->agreeBox(),
                                     static_cast<QWidget *>(login->loginButton())};
        for (QWidget *expected : order) {
            press(Qt::Key_Tab);
            QCOMPARE(focus(), expected);
        }
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focus(), login->codeButton());
        press(Qt::Key_Space); // 发送验证码
        QTRY_VERIFY(m_road.sentCodes.contains(kPhone));
        press(Qt::Key_Tab);
        QTest::keyClicks(focus(), m_road.sentCodes.value(kPhone));
        press(Qt::Key_Tab);
        QCOMPARE(focus(), login->agreeBox());
        QVERIFY(login->agreeBox()->isChecked());
        press(Qt::Key_Space); // the consent withdrawn: Return signs nothing in
        QVERIFY(!login->agreeBox()->isChecked());
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focus(), login->codeField());
        press(Qt::Key_Return);
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(m_fake->business().requestsTo(kLogin).size(), size_t(0));
        QCOMPARE(router()->currentRoute(), QStringLiteral("/login"));

        press(Qt::Key_Tab);
        press(Qt::Key_Space);
        QVERIFY(login->agreeBox()->isChecked());
        press(Qt::Key_Tab, Qt::ShiftModifier);
        press(Qt::Key_Return);
        QTRY_COMPARE(router()->routeNames(), QStringList{QStringLiteral("/home")});
        QVERIFY(UserUtils::checkIsLogin());
        QCOMPARE(m_fake->business().requestsTo(kLogin).size(), size_t(1));
    }

    // Every control a user sees on a page is a Tab stop with a role and a name (never an icon
    // glyph), on screen; at least 95 in 100 of the page's visible controls are named controls.
    void everyPageByKeys_data()
    {
        QTest::addColumn<QString>("rail"); // the rail entry that opens the page, or its route; none: sign-in
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("list"); // a list (of cards, works) whose rows come from the service
        const QStringList rail{"探索", "对话", "绘画", "我的", "更多"};
        QTest::newRow("sign-in") << QString()
                                 << QStringList{"手机号", "发送验证码", "验证码", NewLoginPage::kPrivacySentence, "登录"}
                                 << false;
        QTest::newRow("探索") << QStringLiteral("探索") << rail << true;
        QTest::newRow("对话") << QStringLiteral("对话")
                            << rail + QStringList{"开启新对话", "上传文件", "写下你想问的内容", "发送"} << false;
        QTest::newRow("绘画") << QStringLiteral("绘画") << rail + QStringList{"生成绘画"} << true;
        QTest::newRow("我的") << QStringLiteral("我的") << rail << false;
        QTest::newRow("a new knowledge base")
            << QStringLiteral("/add_data_set") << QStringList{"返回", "知识库名称", "知识库描述", "点击上传 支持txt,pdf类型的文件"}
            << false;
        QTest::newRow("feedback") << QStringLiteral("/feed_back")
                                  << QStringList{"产品建议", "请输入六个字以上的反馈描述（必填）", "添加图片", "提交反馈"}
                                  << false;
    }
    void everyPageByKeys()
    {
        QFETCH(QString, rail);
        QFETCH(QStringList, names);
        QFETCH(bool, list);
        if (rail.isEmpty()) {
            QVERIFY(openSignIn());
        } else {
            NewPcHomePage *home = openHomeSignedIn();
            QVERIFY(home);
            if (rail.startsWith(QLatin1Char('/'))) {
                nav().toNamed(rail);
                QTRY_COMPARE(router()->currentRoute(), rail);
                // In its place, the slide over.
                QTRY_VERIFY(m_window->rect().contains(
                    QRect(router()->currentPage()->mapTo(m_window.get(), QPoint()), router()->currentPage()->size())));
            } else {
                QVERIFY(openFromRail(home, rail));
            }
            if (rail == QStringLiteral("对话"))
                QTRY_VERIFY(composerShown());
            QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        }
        const auto shownRow = [this] {
            const QList<InkWell *> wells = m_window->findChildren<InkWell *>();
            return std::any_of(wells.begin(), wells.end(), [](InkWell *w) {
                return w->accessibleRole() == QAccessible::ListItem && w->isVisible();
            });
        };
        if (list)
            QTRY_VERIFY(shownRow());
        const QList<Stop> stops = tabRound();
        QStringList reached;
        for (const Stop &stop : stops) {
            QVERIFY(stop.widget);
            const QString where = QStringLiteral("%1 \"%2\"").arg(stop.widget->metaObject()->className(), stop.name);
            // The message list and the messages in it are read as messages, which tell their own
            // roles and texts.
            if (!inMessageList(stop.widget)) {
                QString inside;
                if (auto *area = qobject_cast<QScrollArea *>(stop.widget.data()); area && area->widget()) {
                    for (QWidget *c : area->widget()->findChildren<QWidget *>())
                        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible())
                            inside += QStringLiteral(" %1").arg(c->metaObject()->className());
                }
                QVERIFY2(isControlRole(stop.role), qPrintable(where + " role " + QString::number(stop.role) + inside));
                QVERIFY2(!stop.name.trimmed().isEmpty(), qPrintable(where));
            }
            QVERIFY2(!hasGlyph(stop.name), qPrintable(where));
            // On screen while it has the focus: nothing parked outside the window, nothing
            // hidden, nothing scrolled away is a stop.
            QVERIFY2(stop.shown, qPrintable(where));
            QVERIFY2(m_window->rect().intersects(stop.at), qPrintable(where));
            reached << stop.name;
        }
        for (const QString &name : names)
            QVERIFY2(reached.contains(name), qPrintable(name + " not reached; reached: " + reached.join(" | ")));
        if (rail == QStringLiteral("对话")) { // read as seen: from the rail on into the drawer, its picker first
            const qsizetype last = reached.indexOf(QStringLiteral("更多"));
            QCOMPARE(stops[(last + 1) % stops.size()].role, QAccessible::ButtonMenu);
        }
        // The window is met as one, by the program's name; a side panel parked out of sight is
        // hidden, so no reader finds it showing.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Sorvel"));
        for (PanelSlide *slide : m_window->findChildren<PanelSlide *>()) {
            auto *panel = static_cast<QWidget *>(slide->parent());
            const QRect at(panel->mapTo(m_window.get(), QPoint()), panel->size());
            QVERIFY2(!panel->isVisible() || m_window->rect().intersects(at), panel->metaObject()->className());
        }
        if (list) // the rows are one stop, each row a list item
            QVERIFY(std::count_if(stops.begin(), stops.end(),
                                  [](const Stop &stop) { return stop.role == QAccessible::ListItem; }) == 1);

        int controls = 0;
        int named = 0;
        QStringList unnamed;
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (!looksLikeControl(w) || !w->isVisible() || w->visibleRegion().isEmpty() || inMessageList(w))
                continue;
            ++controls;
            const Stop stop = describe(w);
            if (isControlRole(stop.role) && !stop.name.trimmed().isEmpty() && !hasGlyph(stop.name))
                ++named;
            else
                unnamed << QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), stop.name);
        }
        qInfo("%s: %lld Tab stops; %d of %d visible controls named", QTest::currentDataTag(),
              qlonglong(stops.size()), named, controls);
        QVERIFY2(named * 100 >= controls * 95, qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // The focus is drawn where the keys put it and only there: a click on a control leaves the
    // keys where they were and draws nothing; Tab draws the ring on the control it reaches.
    void theFocusIsDrawnWhenTheKeysMoveIt()
    {
        NewPcHomePage *home = openHomeSignedIn();
        QVERIFY(home);
        LeftMenuButton *chat = home->menuButtons()[3]; // 我的
        QWidget *before = focus();
        click(chat);
        QTRY_VERIFY(chat->selected());
        QVERIFY(!chat->hasFocus());
        QCOMPARE(focus(), before);
        QVERIFY(FocusRing::target() != chat);

        const QImage plain = chat->grab().toImage();
        QVERIFY(tabTo([chat](QWidget *w) { return w == chat; }));
        QCOMPARE(FocusRing::target(), chat);
        const QImage ringed = chat->grab().toImage();
        QVERIFY(plain != ringed);
        press(Qt::Key_Tab);
        QVERIFY(FocusRing::target() != chat);
        QCOMPARE(chat->grab().toImage(), plain);
    }

    // A dialog is a dialog: Tab goes round its own buttons, Escape closes it, and the keys go
    // back to the control that opened it.
    void aDialogHoldsTheKeysAndGivesThemBack()
    {
        NewPcHomePage *home = openHomeSignedIn();
        QVERIFY(home);
        LeftMenuButton *opener = home->menuButtons()[2];
        QVERIFY(tabTo([opener](QWidget *w) { return w == opener; }));
        KavriCommonDialog::show(QStringLiteral("确定是否删除？"), [] {});
        QTRY_COMPARE(router()->dialogCount(), 1);
        QWidget *frame = focus();
        QVERIFY(frame);
        QCOMPARE(describe(frame).role, QAccessible::Dialog);
        QStringList round;
        for (int i = 0; i < 4; ++i) {
            press(Qt::Key_Tab);
            round << describe(focus()).name;
        }
        QCOMPARE(round, (QStringList{"取消", "确定", "取消", "确定"}));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(describe(focus()).name, QStringLiteral("取消"));
        press(Qt::Key_Escape);
        QTRY_COMPARE(router()->dialogCount(), 0);
        QCOMPARE(focus(), opener);
    }

    // The rail's ≡ menu by keys: a menu of menu items, opened on its first entry, the arrows
    // move, Escape gives the keys back to ≡, Return chooses; 帮助与反馈 opens the feedback
    // page, where a type, a description and 提交反馈 send the feedback.
    void feedbackFromTheRailMenuByKeys()
    {
        NewPcHomePage *home = openHomeSignedIn();
        QVERIFY(home);
        QVERIFY(tabToName(QStringLiteral("更多")));
        QWidget *more = focus();
        press(Qt::Key_Return);
        QTRY_VERIFY(home->overflowMenu());
        QCOMPARE(describe(home->overflowMenu()).role, QAccessible::PopupMenu);
        const Stop first = describe(focus());
        QCOMPARE(first.role, QAccessible::MenuItem);
        press(Qt::Key_Down);
        QVERIFY(describe(focus()).name != first.name);
        press(Qt::Key_Up);
        QCOMPARE(describe(focus()).name, first.name);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!home->overflowMenu());
        QCOMPARE(focus(), more);

        press(Qt::Key_Space);
        QTRY_VERIFY(home->overflowMenu() && home->overflowMenu()->isVisible());
        for (int i = 0; i < 8 && describe(focus()).name != QStringLiteral("帮助与反馈"); ++i)
            press(Qt::Key_Down);
        QCOMPARE(describe(focus()).name, QStringLiteral("帮助与反馈"));
        press(Qt::Key_Return);
        QTRY_VERIFY(page<FeedBackPage>());

        QVERIFY(tabToName(QStringLiteral("其他问题")));
        press(Qt::Key_Space);
        QVERIFY(qobject_cast<QPushButton *>(focus())->isChecked());
        QVERIFY(tabToName(QStringLiteral("请输入六个字以上的反馈描述（必填）")));
        typeIn(QStringLiteral("只用键盘也能提交反馈"));
        QVERIFY(tabToName(QStringLiteral("提交反馈")));
        const size_t saved = m_fake->business().requestsTo(kFeedback).size();
        press(Qt::Key_Space);
        QTRY_VERIFY2(m_fake->business().requestsTo(kFeedback).size() == saved + 1,
                     qPrintable(m_fake->feedback.toastTexts().join(QStringLiteral(", "))));
    }

    // The drawer's assistant menu by keys: opened on its first entry, the arrows move the focus
    // through its menu items, Escape gives the keys back to the picker; Return on another
    // assistant chooses it (attached, as the menu's own choice is) and the chat shows it.
    void chooseTheAssistantByKeys()
    {
        QVERIFY(openChatByKeys());
        const qint64 before = m_fake->appSetting->curAssistant()->assistantId.value_or(0);
        QVERIFY(tabTo([](QWidget *w) { return describe(w).role == QAccessible::ButtonMenu; }));
        QWidget *picker = focus();
        QCOMPARE(describe(picker).name, m_fake->appSetting->curAssistant()->name.value_or(QString()));
        press(Qt::Key_Space);
        QTRY_COMPARE(describe(focus()).role, QAccessible::MenuItem);
        const QString first = describe(focus()).name;
        press(Qt::Key_Down);
        QCOMPARE(describe(focus()).role, QAccessible::MenuItem);
        QVERIFY(describe(focus()).name != first);
        press(Qt::Key_Up);
        QCOMPARE(describe(focus()).name, first);
        press(Qt::Key_Escape);
        QTRY_COMPARE(focus(), picker);

        press(Qt::Key_Return);
        QTRY_COMPARE(describe(focus()).role, QAccessible::MenuItem);
        for (int i = 0; i < 8 && describe(focus()).name == describe(picker).name; ++i)
            press(Qt::Key_Down);
        const QString chosen = describe(focus()).name;
        QVERIFY(chosen != describe(picker).name);
        const size_t attached = m_fake->ai().requestsTo(kAttach).size();
        press(Qt::Key_Return);
        QTRY_COMPARE(describe(picker).name, chosen);
        QVERIFY(m_fake->appSetting->curAssistant()->assistantId.value_or(0) != before);
        QTRY_COMPARE(m_fake->ai().requestsTo(kAttach).size(), attached + 1);
        QTRY_VERIFY(composerShown());
    }

    // On the chat page by keys: the question typed in the composer goes out on Return; the
    // drawer's list is walked with the arrows and a conversation opened with Return, renamed,
    // and deleted through its question box (Tab stays in the box, Escape gives the keys back to
    // the delete icon).
    void askAndDeleteByKeys()
    {
        QVERIFY(openChatByKeys());
        QVERIFY(tabToName(QStringLiteral("写下你想问的内容")));
        typeIn(QStringLiteral("明天的计划"));
        const size_t sent = m_fake->ai().requestsTo(kSend).size();
        press(Qt::Key_Return);
        QTRY_COMPARE(m_fake->ai().requestsTo(kSend).size(), sent + 1);
        QTRY_VERIFY(m_fake->appSetting->curChat() && m_fake->appSetting->curChat()->id);

        const auto onCurrentRow = [](QWidget *w) {
            return describe(w).role == QAccessible::ListItem && qobject_cast<InkWell *>(w)->isSelected();
        };
        // The list is one stop, on the current conversation; the arrows go through the rows,
        // Return opens one.
        const qint64 asked = *m_fake->appSetting->curChat()->id;
        QTRY_VERIFY(rowOf(asked));
        QVERIFY(tabTo(onCurrentRow));
        QWidget *current = focus();
        press(Qt::Key_Down);
        if (focus() == current)
            press(Qt::Key_Up);
        QVERIFY(focus() != current);
        QCOMPARE(describe(focus()).role, QAccessible::ListItem);
        press(Qt::Key_Return);
        QTRY_VERIFY(*m_fake->appSetting->curChat()->id != asked);
        // A conversation opened, the composer has the keys.
        QTRY_COMPARE(describe(focus()).name, QStringLiteral("写下你想问的内容"));
        QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        QTRY_VERIFY(rowOf(*m_fake->appSetting->curChat()->id)); // the list made again
        // Renamed by keys: 编辑标题 opens the title field with the keys in it, Return saves.
        QVERIFY(tabTo(onCurrentRow));
        QVERIFY(tabToName(QStringLiteral("编辑标题")));
        press(Qt::Key_Space);
        QTRY_COMPARE(describe(focus()).name, QStringLiteral("对话标题"));
        typeIn(QStringLiteral("新的标题"));
        press(Qt::Key_Return);
        QTRY_COMPARE(m_fake->ai().requestsTo(kRename).size(), size_t(1));
        QTRY_VERIFY(rowOf(*m_fake->appSetting->curChat()->id));

        QVERIFY(tabTo(onCurrentRow));
        QVERIFY(tabToName(QStringLiteral("删除对话")));
        QWidget *deleteIcon = focus();
        press(Qt::Key_Space);
        QTRY_COMPARE(describe(focus()).name, QStringLiteral("取消"));
        press(Qt::Key_Tab);
        QCOMPARE(describe(focus()).name, QStringLiteral("确定"));
        press(Qt::Key_Tab);
        QCOMPARE(describe(focus()).name, QStringLiteral("取消"));
        press(Qt::Key_Escape);
        QTRY_COMPARE(focus(), deleteIcon);
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(m_fake->ai().requestsTo(kDelete).size(), size_t(0));

        press(Qt::Key_Return);
        QTRY_COMPARE(describe(focus()).name, QStringLiteral("取消"));
        press(Qt::Key_Tab);
        press(Qt::Key_Space);
        QTRY_COMPARE(m_fake->ai().requestsTo(kDelete).size(), size_t(1));
    }

    // A streaming reply is stopped by keys: Tab from the composer reaches 停止生成, Space asks
    // the service to stop this conversation's reply, and the reply ends marked as stopped.
    void stopAReplyByKeys()
    {
        m_fake->service.aiModel.tokenPause = devserver::ms(300); // still writing when the keys get there
        QVERIFY(openChatByKeys());
        QVERIFY(tabToName(QStringLiteral("写下你想问的内容")));
        typeIn(QStringLiteral("写一首长诗"));
        press(Qt::Key_Return);
        QTRY_VERIFY(m_fake->appSetting->curChat() && m_fake->appSetting->curChat()->id);
        auto *stop = m_window->findChild<NewSendBtnView *>();
        QVERIFY(stop);
        QTRY_COMPARE(describe(stop).name, QStringLiteral("停止生成"));
        QVERIFY(tabTo([stop](QWidget *w) { return w == stop; }));
        QCOMPARE(m_fake->ai().requestsTo(kStop).size(), size_t(0));
        press(Qt::Key_Space);
        QTRY_COMPARE(m_fake->ai().requestsTo(kStop).size(), size_t(1));
        QCOMPARE(m_fake->ai().requestsTo(kStop)[0].json()->at("chat_id"), *m_fake->appSetting->curChat()->id);
        const auto stoppedShown = [this] {
            const QList<ChatAiMsgView *> replies = m_window->findChildren<ChatAiMsgView *>();
            return std::any_of(replies.begin(), replies.end(), [](ChatAiMsgView *reply) {
                return reply->stopLabel()->isVisible() && reply->stopLabel()->text() == QStringLiteral("（用户停止）");
            });
        };
        QTRY_VERIFY(stoppedShown());
        QTRY_COMPARE(describe(stop).name, QStringLiteral("发送"));
    }

    // A knowledge base made by keys alone: name and description typed, a document picked
    // through the upload area, 下一步; on the segment step the custom strategy chosen with
    // Space and its boxes filled, 确定并预览 shows the segments, 确定 creates it.
    void makeAKnowledgeBaseByKeys()
    {
        knowledge_pages::ScriptedPicker picker;
        FilePicker::install(&picker);
        const auto uninstall = qScopeGuard([] { FilePicker::install(nullptr); });
        const QString document = knowledge_pages::writeDocument(
            m_fake->dir, QStringLiteral("菜园.txt"), "番茄需要充足的阳光，每天浇水。\n\n黄瓜要搭架子，夏天多施肥。");
        QVERIFY(!document.isEmpty());
        picker.paths = {document};

        QVERIFY(openHomeSignedIn());
        nav().toNamed(QStringLiteral("/add_data_set"));
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("/add_data_set"));
        QVERIFY(tabToName(QStringLiteral("知识库名称")));
        typeIn(QStringLiteral("菜园笔记"));
        QVERIFY(tabToName(QStringLiteral("知识库描述")));
        typeIn(QStringLiteral("种菜的经验"));
        QVERIFY(tabToName(QStringLiteral("点击上传 支持txt,pdf类型的文件")));
        press(Qt::Key_Space);
        // The uploaded file is listed with its own delete icon, named after it.
        const QString removeFile = QStringLiteral("删除文件 菜园.txt");
        const auto listed = [this, &removeFile] {
            const QList<InkWell *> wells = m_window->findChildren<InkWell *>();
            return std::any_of(wells.begin(), wells.end(),
                               [&removeFile](InkWell *w) { return w->isVisible() && describe(w).name == removeFile; });
        };
        QTRY_VERIFY(listed());
        QVERIFY(tabToName(removeFile));
        QVERIFY(tabToName(QStringLiteral("下一步")));
        press(Qt::Key_Space);

        QVERIFY(tabToName(QStringLiteral("自定义分段")));
        QWidget *custom = focus();
        press(Qt::Key_Space);
        QTRY_COMPARE(QAccessible::queryAccessibleInterface(custom)->state().checked, 1);
        QVERIFY(tabToName(QStringLiteral("标识符")));
        typeIn(QStringLiteral("。"));
        QVERIFY(tabToName(QStringLiteral("最大长度")));
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus(), QStringLiteral("250"));
        QVERIFY(tabToName(QStringLiteral("移除空格")));
        press(Qt::Key_Space);
        QVERIFY(tabToName(QStringLiteral("确定并预览")));
        const size_t previews = m_fake->ai().requestsTo(kPreviewSegments).size();
        press(Qt::Key_Space);
        QTRY_COMPARE(m_fake->ai().requestsTo(kPreviewSegments).size(), previews + 1);
        const Json strategy = m_fake->ai().requestsTo(kPreviewSegments).back().json()->at("strategy");
        QCOMPARE(strategy.at("type"), Json("custom"));
        QCOMPARE(strategy.at("max_length"), Json(250));
        QCOMPARE(strategy.at("remove_continuous_whitespace"), Json(true));
        QTRY_VERIFY(!m_window->findChildren<FilePartPreviewItemView *>().isEmpty());
        QVERIFY(tabToName(QStringLiteral("确定")));
        press(Qt::Key_Space);
        QTRY_COMPARE(m_fake->ai().requestsTo(kCreateDataset).size(), size_t(1));
        QCOMPARE(m_fake->ai().requestsTo(kCreateDataset)[0].json()->at("name"), Json("菜园笔记"));
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("/home"));
    }

    // The painting editor's ratio and style by keys: each row is one stop, the arrows walk
    // its tiles without choosing, Return chooses the one the keys are on.
    void chooseThePaintingsRatioAndStyleByKeys()
    {
        NewPcHomePage *home = openHomeSignedIn();
        QVERIFY(home);
        QVERIFY(openFromRail(home, QStringLiteral("绘画")));
        QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        QVERIFY(tabToName(QStringLiteral("生成绘画")));
        press(Qt::Key_Space);
        QTRY_VERIFY(m_window->findChild<PaintTabWidget *>() && m_window->findChild<PaintTabWidget *>()->isVisible());
        auto *tab = m_window->findChild<PaintTabWidget *>();
        const auto rows = {std::vector<PaintOptionTile *>(tab->ratioChips().begin(), tab->ratioChips().end()),
                           std::vector<PaintOptionTile *>(tab->styleTiles().begin(), tab->styleTiles().end())};
        for (const std::vector<PaintOptionTile *> &row : rows) {
            QVERIFY(tabTo([&row](QWidget *w) { return std::find(row.begin(), row.end(), w) != row.end(); }));
            const auto at = [&row] { return int(std::find(row.begin(), row.end(), focus()) - row.begin()); };
            const int from = at();
            const auto chosen = [&row] {
                return int(std::find_if(row.begin(), row.end(), [](PaintOptionTile *t) { return t->isSelected(); })
                           - row.begin());
            };
            const int before = chosen();
            press(Qt::Key_Right);
            press(Qt::Key_Right);
            QCOMPARE(at(), from + 2);
            QCOMPARE(chosen(), before); // walking chooses nothing
            press(Qt::Key_Left);
            QCOMPARE(at(), from + 1);
            press(Qt::Key_Return);
            QTRY_COMPARE(chosen(), from + 1);
            QCOMPARE(QAccessible::queryAccessibleInterface(focus())->state().checked, 1);
            QCOMPARE(describe(focus()).role, QAccessible::RadioButton);
        }
    }

    // A tool tip reaches a screen reader as its text; an elided label is named whole.
    void toolTipsAndCutTextsAreReadAsText()
    {
        const QString text = QStringLiteral("<b>今天的计划</b> & 明天的，一个很长很长很长很长很长很长的标题");
        ElidedLabel label(text);
        label.resize(40, 20);
        label.show();
        QVERIFY(label.text() != text); // cut on screen
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), text);
        QCOMPARE(iface->text(QAccessible::Description), text);
        QVERIFY(label.toolTip().startsWith(QStringLiteral("<qt>"))); // shown plain, as before

        InkWell well({});
        setPlainToolTip(&well, text);
        QAccessibleInterface *wellFace = QAccessible::queryAccessibleInterface(&well);
        QCOMPARE(wellFace->text(QAccessible::Name), text);
    }
};

QTEST_MAIN(TestKeyboardUse)
#include "tst_keyboard_use.moc"
