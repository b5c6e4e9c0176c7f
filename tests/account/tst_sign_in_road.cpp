// The sign-in page and the main window as a user meets them: real pages in a real window
// against the local service, from typing the number to signing out again.

#include "account/user_utils.h"
#include "account/view/feed_back_page.h"
#include "account/view/new_login_page.h"
#include "account/view/privacy_view.h"
#include "app/app_pages.h"
#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/assistant_tab_view.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/view/chat_composer.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "config/env_type.h"
#include "config/pref_keys.h"
#include "home/home_controller.h"
#include "home/view/home_overflow_menu.h"
#include "home/view/left_menu_button.h"
#include "home/view/my_panel.h"
#include "home/view/new_pc_home_page.h"
#include "paint/paint_recommend_list_controller.h"
#include "paint/view/new_paint_recommend_list_view.h"
#include "paint/view/paint_recommend_list_panel.h"
#include "support/app_road.h"
#include "support/fake_service.h"
#include "support/web_steps.h"
#include "support/widget_steps.h"
#include "ui/shell/shell_window.h"
#include "ui/web/web_page.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QtTest>

#include <memory>

using widget_steps::button;
using web_steps::js;
using widget_steps::click;

namespace {
// Paths the fake serves. SMS sending is on the business service; the assistant list and the
// gallery categories are on the AI service, as the requestsTo calls below show.
const QString kPhone = QStringLiteral("13800138000");
const QString kSendSms = QStringLiteral("/api/app/sms/sendSms");
const QString kAssistants = QStringLiteral("/api/v1/user/get-all-accessed-aiassistants/");
const QString kGallery = QStringLiteral("/api/v1/chat/get-categories-with-drawings/");

using Segments = std::vector<PrivacyView::Segment>;
} // namespace

// Registers Segments as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(Segments)

class TestSignInRoad : public QObject
{
    Q_OBJECT
private:
    // m_road owns the fake service, the window and the codes the fake issued. The three references
    // below alias its members so the tests can use shorter names.
    AppRoad m_road;
    std::unique_ptr<FakeService> &m_fake = m_road.fake;
    std::unique_ptr<ShellWindow> &m_window = m_road.window;
    // Maps each phone number to the code the fake issued for it, so a test can type the right
    // code.
    QHash<QString, QString> &m_sentCodes = m_road.sentCodes;

    PageRouter *router() const { return m_road.router(); }
    template<typename Page>
    Page *page() const
    {
        return m_road.page<Page>();
    }
    NewLoginPage *openSignIn() { return m_road.openSignIn(); }
    NewPcHomePage *openHomeSignedIn() { return m_road.openHomeSignedIn(); }

private slots:
    // prepare runs once for all tests. Each test then starts a fresh road in init and stops it in
    // cleanup.
    void initTestCase() { AppRoad::prepare(); }
    void init() { m_road.start(); }
    void cleanup() { m_road.stop(); }

    // Rows for PrivacyView::split, which cuts the text into segments and marks each occurrence of
    // a listed word as a link (true). Matches are taken by position in the text, not by list
    // order. When two words start at the same place, the one earlier in the list wins: in the tie
    // row "《服务" becomes the link and the rest of the bracketed word stays plain. Adjacent links
    // produce no empty plain segment between them. An empty word is ignored, and empty text gives
    // no segments.
    void privacySentenceSplitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Segments>("segments");
        const QString service = NewLoginPage::kServiceWord;
        const QString privacy = NewLoginPage::kPrivacyWord;
        QTest::newRow("consent sentence")
            << NewLoginPage::kPrivacySentence << QStringList{service, privacy}
            << Segments{{"我已阅读并同意", false}, {service, true}, {"与", false}, {privacy, true}};
        QTest::newRow("earliest word first, whatever the list order")
            << NewLoginPage::kPrivacySentence << QStringList{privacy, service}
            << Segments{{"我已阅读并同意", false}, {service, true}, {"与", false}, {privacy, true}};
        QTest::newRow("tie: the word earlier in the list") << QStringLiteral("看《服务协议》") << QStringList{"《服务", service}
                                                           << Segments{{"看", false}, {"《服务", true}, {"协议》", false}};
        QTest::newRow("links back to back, repeated") << service + privacy + service << QStringList{service, privacy}
                                                      << Segments{{service, true}, {privacy, true}, {service, true}};
        QTest::newRow("no word occurs") << QStringLiteral("纯文本") << QStringList{service}
                                        << Segments{{"纯文本", false}};
        QTest::newRow("empty word ignored") << QStringLiteral("ab") << QStringList{QString()} << Segments{{"ab", false}};
        QTest::newRow("empty text") << QString() << QStringList{service} << Segments{};
    }
    void privacySentenceSplitting()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(Segments, segments);
        QCOMPARE(PrivacyView::split(text, words), segments);
    }

    // The phone field keeps only digits, up to 11. Typing "a1-38 0013800099" drops the letter,
    // dash and space, leaving 13 digits, and keeps the first 11: 13800138000.
    void theBoxesTakeDigitsUpToTheirLength()
    {
        NewLoginPage *login = openSignIn();
        QVERIFY(login);
        QCOMPARE(login->phoneField()->text(), QString()); // first start: nothing stored
        QTest::keyClicks(login->phoneField(), QStringLiteral("a1-38 0013800099"));
        QCOMPARE(login->phoneField()->text(), QStringLiteral("13800138000"));
        // The code field keeps six digits: "12x3456789" gives 123456.
        QTest::keyClicks(login->codeField(), QStringLiteral("12x3456789"));
        QCOMPARE(login->codeField()->text(), QStringLiteral("123456"));
        login->codeField()->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("98a7"));
        login->codeField()->paste(); // a paste with a letter is refused whole
        QCOMPARE(login->codeField()->text(), QString());
        // A paste of digits only is cut to the field's length: seven digits become six.
        QGuiApplication::clipboard()->setText(QStringLiteral("9876543"));
        login->codeField()->paste();
        QCOMPARE(login->codeField()->text(), QStringLiteral("987654"));
    }

    void signInThenSignOut()
    {
        NewLoginPage *login = openSignIn();
        QVERIFY(login);
        QCOMPARE(login->codeButton()->text(), QStringLiteral("发送验证码"));
        QTest::keyClicks(login->phoneField(), kPhone);
        click(login->codeButton());
        // The fake records the code as soon as the SMS request lands.
        QTRY_VERIFY(m_sentCodes.contains(kPhone));
        // Right after sending, the button shows the seconds left instead of its label.
        QTRY_COMPARE(login->codeButton()->text(), QStringLiteral("60s"));
        QTest::keyClicks(login->codeField(), m_sentCodes.value(kPhone));
        click(login->loginButton());

        // The route stack holds only "/home", so the login page was replaced rather than covered.
        QTRY_COMPARE(router()->routeNames(), QStringList{QStringLiteral("/home")});
        QCOMPARE(m_fake->prefs->getString(PrefKeys::lastLoginPhoneNum), std::optional<QString>(kPhone));
        QVERIFY(UserUtils::checkIsLogin());
        auto *home = page<NewPcHomePage>();
        QVERIFY(home);
        QTRY_VERIFY(home->menuButtons()[0]->selected()); // opens on the square
        // The window's assistant lists belong to it and load at once.
        auto *lists = Registry::find<SelectAiAssistantController>();
        QVERIFY(lists);
        // The lists must hold more than one assistant before the chat step, which depends on them.
        QTRY_VERIFY(lists->userAssistantList.size() > 1);
        QTRY_VERIFY(m_fake->appSetting->userInfo2()); // the profiles arrive

        // "对话" with no current assistant loads the user's assistants, which picks one.
        QVERIFY(!m_fake->appSetting->curAssistant());
        // Counted before pressing the chat button, so the check after it proves exactly one more
        // assistant list load.
        const size_t listLoads = m_fake->ai().requestsTo(kAssistants).size();
        click(home->menuButtons()[1]);
        QTRY_VERIFY(home->menuButtons()[1]->selected());
        QCOMPARE(home->currentPanel(), home->chatPanel());
        QTRY_VERIFY(m_fake->appSetting->curAssistant());
        QCOMPARE(m_fake->ai().requestsTo(kAssistants).size(), listLoads + 1);

        home->openOverflowMenu();
        QTRY_VERIFY(home->overflowMenu());
        QVERIFY(home->overflowMenu()->choose(QStringLiteral("退出登录")));
        // Signing out leaves only "/login" on the stack. It clears the session and the current
        // assistant and unregisters the assistant lists, which belong to the main window.
        QTRY_COMPARE(router()->routeNames(), QStringList{QStringLiteral("/login")});
        QVERIFY(!UserUtils::checkIsLogin());
        QVERIFY(!m_fake->appSetting->curAssistant());
        QVERIFY(!Registry::isRegistered<SelectAiAssistantController>());
        QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        login = page<NewLoginPage>();
        QVERIFY(login);
        // The new login page is filled from the number stored by this sign-in, while the code
        // field and the button start fresh.
        QCOMPARE(login->phoneField()->text(), kPhone); // the last sign-in's number
        QCOMPARE(login->codeField()->text(), QString());
        QCOMPARE(login->codeButton()->text(), QStringLiteral("发送验证码")); // a fresh controller
    }

    void aWrongCodeStaysOnThePage()
    {
        NewLoginPage *login = openSignIn();
        QTest::keyClicks(login->phoneField(), kPhone);
        click(login->codeButton());
        QTRY_VERIFY(m_sentCodes.contains(kPhone));
        // Picks a six digit code that is certain to differ from the issued one.
        const QString wrong = m_sentCodes.value(kPhone) == QStringLiteral("000000") ? QStringLiteral("111111")
                                                                                    : QStringLiteral("000000");
        QTest::keyClicks(login->codeField(), wrong);
        click(login->loginButton());
        // One toast of type 2. The route, both fields and the signed-out state stay as they were.
        QTRY_COMPARE(m_fake->feedback.toasts.size(), size_t(1));
        QCOMPARE(m_fake->feedback.toasts.front().type, 2);
        QCOMPARE(router()->currentRoute(), QStringLiteral("/login"));
        QCOMPARE(login->phoneField()->text(), kPhone);
        QCOMPARE(login->codeField()->text(), wrong);
        QVERIFY(!UserUtils::checkIsLogin());
    }

    void uncheckedConsentSendsNothing()
    {
        NewLoginPage *login = openSignIn();
        QTest::keyClicks(login->phoneField(), kPhone);
        // The consent box starts checked, so one click unchecks it, as the next check confirms.
        click(login->agreeBox());
        QVERIFY(!login->agreeBox()->isChecked());
        click(login->codeButton());
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("请同意用户服务条款")});
        // The request list is read only after the fake has waited for sent requests, so zero means
        // none went out.
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(m_fake->business().requestsTo(kSendSms).size(), size_t(0));
    }

    void theMainWindowSwitchesPanels()
    {
        auto *home = openHomeSignedIn();
        QVERIFY(home);
        QWidget *chat = home->chatPanel();
        QWidget *square = home->currentPanel();
        QVERIFY(square && square != chat);

        // The rail's buttons are indexed 0 for the square, 1 for the chat, 2 for the gallery and 3
        // for "我的".
        click(home->menuButtons()[3]); // "我的"
        QTRY_VERIFY(home->menuButtons()[3]->selected());
        QVERIFY(!home->menuButtons()[0]->selected());
        QVERIFY(home->currentPanel() != chat);
        click(home->menuButtons()[0]); // back to "探索": a fresh square
        QTRY_VERIFY(home->menuButtons()[0]->selected());
        // Going back to the square builds a new panel, while the chat panel is built once and
        // kept.
        QVERIFY(home->currentPanel() != square);
        QCOMPARE(home->chatPanel(), chat); // the chat stays built throughout

        // Choosing an assistant anywhere brings "对话" to the front.
        EventManager::fireEvent(SelectAiAssistantEvent{});
        // Firing the event from outside the page is enough to switch to the chat and select its
        // button.
        QTRY_COMPARE(home->currentPanel(), chat);
        QVERIFY(home->menuButtons()[1]->selected());

        home->openOverflowMenu();
        QTRY_VERIFY(home->overflowMenu());
        QVERIFY(home->overflowMenu()->choose(QStringLiteral("关于")));
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("/about_page"));

        // Back from the about page returns to "/home", where the overflow menu can be opened
        // again.
        nav().back();
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("/home"));
        home->openOverflowMenu();
        QTRY_VERIFY(home->overflowMenu());
        QVERIFY(home->overflowMenu()->choose(QStringLiteral("帮助与反馈")));
        QTRY_VERIFY(page<FeedBackPage>());
    }

    // Made as small as it goes, the window keeps the rail's entries apart and in sight, and
    // "对话" still brings up the chat with its composer whole.
    void theMainWindowWorksAtItsLeastSize()
    {
        auto *home = openHomeSignedIn();
        QVERIFY(home);
        // The request is held to ShellWindow::minimumWindowSize, and the home page then takes the
        // window's full height.
        m_window->resize(640, 400);
        QCOMPARE(m_window->size(), ShellWindow::minimumWindowSize);
        QTRY_COMPARE(home->height(), ShellWindow::minimumWindowSize.height());
        // The rail is the menu buttons plus the overflow button. Each is mapped into window
        // coordinates, must lie inside the window and may overlap none of the others.
        QList<QWidget *> rail(home->menuButtons().begin(), home->menuButtons().end());
        rail << home->overflowButton();
        for (qsizetype i = 0; i < rail.size(); ++i) {
            const QRect r(rail[i]->mapTo(m_window.get(), QPoint(0, 0)), rail[i]->size());
            QVERIFY(m_window->rect().contains(r));
            for (qsizetype j = i + 1; j < rail.size(); ++j)
                QVERIFY(!r.intersects(QRect(rail[j]->mapTo(m_window.get(), QPoint(0, 0)), rail[j]->size())));
        }
        click(home->menuButtons()[1]);
        QTRY_COMPARE(home->currentPanel(), home->chatPanel());
        QTRY_VERIFY(m_fake->appSetting->curAssistant());
        ChatComposer *composer = nullptr;
        // The chat can hold several composers. The lambda keeps the last visible one, and QTRY
        // retries until one is visible.
        QTRY_VERIFY([&] {
            for (ChatComposer *c : home->chatPanel()->findChildren<ChatComposer *>())
                composer = c->isVisible() ? c : composer;
            return composer;
        }());
        // The send button must also lie fully inside the smallest window.
        QWidget *send = composer->sendButton();
        QVERIFY(m_window->rect().contains(QRect(send->mapTo(m_window.get(), QPoint(0, 0)), send->size())));
    }

    // The gallery's categories are asked for as the window first shows, so "绘画" opens on
    // them; later visits ask for nothing more.
    void theGalleryLoadsWithTheWindow()
    {
        auto *home = openHomeSignedIn();
        QVERIFY(home);
        // One category request is made as soon as the home page shows, before "绘画" is ever opened.
        QTRY_COMPARE(m_fake->ai().requestsTo(kGallery).size(), size_t(1));
        auto *categories = Registry::find<PaintRecommendListController>();
        QVERIFY(categories);
        // The categories come from the fake's gallery reply, so the gallery shows three tabs.
        QTRY_COMPARE(categories->categoryList.size(), 3);
        QVERIFY(home->menuButtons()[0]->selected());

        // Two visits to "绘画" each show the three tabs, yet the request count stays at one, so the
        // categories are loaded once and reused.
        for (int visit = 0; visit < 2; ++visit) {
            click(home->menuButtons()[2]); // "绘画"
            QTRY_VERIFY(home->menuButtons()[2]->selected());
            auto *gallery = qobject_cast<NewPaintRecommendListView *>(home->currentPanel());
            QVERIFY(gallery);
            QCOMPARE(gallery->panel()->tabs().size(), 3);
            click(home->menuButtons()[0]);
            QTRY_VERIFY(home->menuButtons()[0]->selected());
        }
        QCOMPARE(m_fake->ai().requestsTo(kGallery).size(), size_t(1));
    }

    // The keyboard goes only where the user can see it: Tab through a page reaches fields
    // with their caret, and texts, lists and web pages that the keys only scroll or copy
    // from; never a button, tab, box or card that draws no focus and that Enter or Space
    // would then press unseen (as focus passes along the same chain when a focused part hides).
    void theKeysReachOnlyWhatShowsTheFocus_data()
    {
        // Each row sets where Tab is pressed: the sign-in page or a panel, optionally a tab of
        // "我的" and a route pushed on top, plus the class whose visible instance shows that the
        // page has loaded.
        QTest::addColumn<int>("panel"); // of the main window; -1: the sign-in page
        QTest::addColumn<int>("tab");   // of the "我的" panel's tabs; -1: none
        QTest::addColumn<QString>("route"); // pushed over the main window
        QTest::addColumn<QString>("content"); // the class of what the page shows once loaded
        QTest::newRow("sign-in page") << -1 << -1 << "" << "QLineEdit";
        QTest::newRow("探索: the square's cards") << 0 << -1 << "" << "AiAssistantBigItemView";
        QTest::newRow("对话: the chat") << 1 << -1 << "" << "ChatMsgWidget";
        QTest::newRow("绘画: the gallery") << 2 << -1 << "" << "PaintRecommendListItemView";
        QTest::newRow("我的: own assistants") << 3 << -1 << "" << "AiAssistantBigItemView";
        QTest::newRow("我的: knowledge bases") << 3 << 1 << "" << "DataSetFileItemView";
        QTest::newRow("the painting page") << 0 << -1 << "/paint_chat_list_page" << "PaintTabWidget";
        QTest::newRow("a new knowledge base") << 0 << -1 << "/add_data_set" << "QLineEdit";
        QTest::newRow("feedback") << 0 << -1 << "/feed_back" << "QLineEdit";
    }
    void theKeysReachOnlyWhatShowsTheFocus()
    {
        QFETCH(int, panel);
        QFETCH(int, tab);
        QFETCH(QString, route);
        QFETCH(QString, content);
        if (panel < 0) {
            QVERIFY(openSignIn());
        } else {
            NewPcHomePage *home = openHomeSignedIn();
            QVERIFY(home);
            click(home->menuButtons()[size_t(panel)]);
            QTRY_VERIFY(home->menuButtons()[size_t(panel)]->selected());
            if (tab >= 0) {
                auto *mine = qobject_cast<MyPanel *>(home->currentPanel());
                QVERIFY(mine);
                QTabBar *tabs = mine->tabs()->tabBar();
                QTRY_VERIFY(tabs->count() > tab);
                // Clicks the centre of the tab's rect so the tab bar switches as it would for a
                // user.
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                QTRY_COMPARE(tabs->currentIndex(), tab);
            }
            if (!route.isEmpty()) {
                nav().toNamed(route);
                QTRY_COMPARE(router()->currentRoute(), route);
            }
        }
        // Key clicks move focus only in the active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QWidget *page = router()->currentPage();
        // Waits until a visible widget of the expected class exists, so Tab walks a loaded page
        // rather than an empty one.
        QTRY_VERIFY(std::ranges::any_of(page->findChildren<QWidget *>(),
                                        [&](QWidget *w) { return w->inherits(qPrintable(content)) && w->isVisible(); }));
        // Anything inside a CustomWebWidget counts as showing focus; otherwise only line edits,
        // scroll areas and the current FocusRing target do.
        const auto showsTheKeys = [](QWidget *w) {
            for (QWidget *p = w; p; p = p->parentWidget()) {
                if (qobject_cast<CustomWebWidget *>(p))
                    return true;
            }
            // A field shows its caret, a list its rows; a control shows the ring the keys draw.
            return qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractScrollArea *>(w) || FocusRing::target() == w;
        };
        QStringList unseen;
        // Presses Tab 60 times and collects, once each, the class names of focused widgets that
        // show nothing.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (focus && !showsTheKeys(focus) && !unseen.contains(QString::fromLatin1(focus->metaObject()->className())))
                unseen << QString::fromLatin1(focus->metaObject()->className());
        }
        // On failure the message lists those classes.
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
    }

    void theAgreementsOpenFromTheSignInPage_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("title");
        QTest::newRow("service agreement") << NewLoginPage::kServiceWord << QStringLiteral("服务协议");
        QTest::newRow("privacy policy") << NewLoginPage::kPrivacyWord << QStringLiteral("隐私协议");
    }
    void theAgreementsOpenFromTheSignInPage()
    {
        QFETCH(QString, word);
        QFETCH(QString, title);
        // The agreements live on the build's default business host in every environment.
        const QUrl host(EnvType::defaultApiHost2());
        devserver::DevService pages;
        if (!QHostAddress(host.host()).isLoopback() || !pages.listen(0, quint16(host.port())))
            QSKIP("the default business host is not a free loopback port here");
        NewLoginPage *login = openSignIn();
        // Finds the word's segment and emits linkActivated with its index as the link, which is
        // how the view names a clicked segment.
        const auto &segments = login->privacyView()->segments();
        const auto it = std::find_if(segments.begin(), segments.end(), [&](const auto &s) { return s.text == word; });
        QVERIFY(it != segments.end());
        emit login->privacyView()->linkActivated(QString::number(it - segments.begin()));

        // The agreement opens on the "WebPage" route, and the page shows the expected title in a
        // label.
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("WebPage"));
        auto *web = page<WebPage>();
        QVERIFY(web);
        const auto labels = web->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == title; }));
        WebViewSession *view = nullptr;
        // The web view exists only once the page has been drawn, so this waits up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((view = web->body()->webView()), 20000); // once the page has been drawn
        // The page shows the one agreement its address asks for.
        const QString heading = QStringLiteral("(document.querySelector('section.shown h1') || {}).innerText || ''");
        QTRY_COMPARE_WITH_TIMEOUT(js(view, heading), title, 20000);
        // The web view's address must be the configured protocol URL for the service word and the
        // privacy URL otherwise.
        QCOMPARE(view->url(), QUrl(word == NewLoginPage::kServiceWord ? AppH5UrlConfig::getUserProtocolUrl()
                                                                       : AppH5UrlConfig::getPrivateUrl()));

        nav().back();
        // Back returns to the sign-in page.
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("/login"));
    }
};

int main(int argc, char **argv)
{
    // The tests build widgets, so main makes a QApplication before running them.
    QApplication app(argc, argv);
    TestSignInRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sign_in_road.moc"
