// The right-click menus of the chat page's text as start-up leaves them: Qt's own menus
// (the composer's, the question bubble's) speak Chinese and look like the replies' menu.

#include "chat_world.h"
#include "support/widget_steps.h"

#include "app/app_theme.h"
#include "app/toolkit_translations.h"
#include "assistant/select_ai_assistant_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_user_msg_view.h"
#include "chat/view/growing_text_edit.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_pc_chat_view.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/shell/shell_window.h"

#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

using TextOf = std::function<QWidget *(NewPcChatView *)>;
// Registers the std::function type so it can be used as a QTest data column.
Q_DECLARE_METATYPE(TextOf)

namespace {
// What a menu entry reads, without its mnemonic ("(&C)" or "&") and its shortcut.
QString shown(const QAction *action)
{
    // Keeps the part before the tab that holds the shortcut. For example, "复制(&C)\tCtrl+C" becomes
    // "复制(&C)", and the next line makes it "复制".
    QString text = action->text().section(QLatin1Char('\t'), 0, 0);
    // The "(&X)" group is tried first at each position, so it is removed whole; a lone "&", as in
    // "&Copy", is removed on its own.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    return text.trimmed();
}

// Right-clicks the middle of `w` through its window, as the mouse does, and returns the
// menu that opens, or none when no menu opens.
QMenu *rightClick(QWidget *w)
{
    // The click goes to the QWindow, so the widget's centre is mapped into window coordinates.
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    // Polls (about five seconds by default) until the active popup is a QMenu. The lambda stores
    // that menu as it checks.
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }))
        return nullptr;
    return menu;
}
} // namespace

class TestTextMenus : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ChatWorld> m_world;
    std::unique_ptr<ShellWindow> m_window;
    NewPcChatView *m_page = nullptr;

private slots:
    // Runs once, before any widget is built, in the order start-up uses. The failure message lists
    // the folders that were searched.
    void initTestCase()
    {
        // What start-up does before it builds the main window.
        AppTheme::apply();
        const QStringList loaded = ToolkitTranslations::install();
        QVERIFY2(!loaded.isEmpty(), qPrintable(ToolkitTranslations::folders().join(QLatin1Char(' '))));
        // The first translation file loaded must be the Chinese Qt catalogue.
        QCOMPARE(QFileInfo(loaded.front()).fileName(), QStringLiteral("qt_zh_CN.qm"));
    }
    void init()
    {
        m_world = std::make_unique<ChatWorld>();
        m_world->scriptDefaults();
        Registry::put(new SelectAiAssistantController);
        Registry::put(new NewHomeChatDrawerController);
        QVERIFY(m_world->open());
        // The shell's only route shows an empty QWidget. The chat page is then placed inside that
        // page by hand.
        m_window = std::make_unique<ShellWindow>(
            std::vector<PageRouter::Route>{{"/home", [](const QVariant &) { return new QWidget; }, {}}},
            QStringLiteral("/home"));
        // Lets the views find the router. cleanup uninstalls it with nullptr after the window is
        // gone.
        Navigator::install(m_window->router());
        m_window->resize(1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QWidget *host = m_window->router()->currentPage();
        m_page = new NewPcChatView(host);
        // Leaves a strip of kLeftMenuWidth on the left, as the main window's menu would.
        m_page->setGeometry(NewPcChatView::kLeftMenuWidth, 0, host->width() - NewPcChatView::kLeftMenuWidth,
                            host->height());
        m_page->show();
        // Waits until both a question and a reply are on screen, so both right-click targets
        // exist.
        QTRY_VERIFY(!m_page->findChildren<ChatUserMsgView *>().isEmpty());
        QTRY_VERIFY(!m_page->findChildren<MarkdownTextBlock *>().isEmpty());
    }
    void cleanup()
    {
        // Closes a menu left open by a failed check, so it cannot catch the next test's clicks.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        m_window.reset();
        Navigator::install(nullptr);
        m_world.reset();
    }

    void theMenusSpeakChineseInTheRepliesLook_data()
    {
        QTest::addColumn<TextOf>("textOf");
        QTest::addColumn<QStringList>("includes");
        QTest::newRow("composer") << TextOf([](NewPcChatView *page) -> QWidget * {
            // Targets the viewport, since a text edit takes mouse events on its viewport.
            return page->pane()->composer()->textField()->viewport();
        }) << QStringList{QStringLiteral("剪切"), QStringLiteral("复制"), QStringLiteral("粘贴"), QStringLiteral("全选")};
        QTest::newRow("question bubble") << TextOf([](NewPcChatView *page) -> QWidget * {
            return page->findChildren<ChatUserMsgView *>().front()->bubbleText()->viewport();
        }) << QStringList{QStringLiteral("复制"), QStringLiteral("全选")};
    }

    void theMenusSpeakChineseInTheRepliesLook()
    {
        QFETCH(TextOf, textOf);
        QFETCH(QStringList, includes);
        MarkdownTextBlock *answer = nullptr;
        for (MarkdownTextBlock *block : m_page->findChildren<MarkdownTextBlock *>())
            answer = block->isVisible() && block->isSelectable() ? block : answer;
        QVERIFY(answer);
        QMenu *reply = rightClick(answer);
        QVERIFY(reply);
        // The replies' menu style sheet becomes the reference the other menus must match.
        const QString replyLook = reply->styleSheet();
        QVERIFY(!replyLook.isEmpty());
        reply->close();
        // Until this menu is gone, rightClick would return it again instead of the new one.
        QTRY_VERIFY(!QApplication::activePopupWidget());

        QMenu *menu = rightClick(textOf(m_page));
        QVERIFY(menu);
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << shown(action);
        }
        for (const QString &text : includes)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('/'))));
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
        QCOMPARE(menu->styleSheet(), replyLook);
        // Drawn in that look: the menu's ground is the replies' dark grey.
        const QImage drawn = menu->grab().toImage();
        // Samples two pixels below the top edge, in the middle, where the menu's background shows.
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 2).name(), QStringLiteral("#292929"));
    }
};

QTEST_MAIN(TestTextMenus)
#include "tst_text_menus.moc"
