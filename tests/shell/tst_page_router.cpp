/*
 * Tests PageRouter inside a ShellWindow: pushing, replacing, clearing and popping routes; the
 * lifetime of controllers that a route's binding or its page registers; dialogs and popups taking
 * back presses before pages; errors thrown while building a page; navigation started during a
 * build; and the slide animation. Before each test, init resets the Registry and EventManager,
 * sets the slide to zero so each navigation finishes inside its call, and installs a fresh window
 * on /login. A route pairs a name with a page factory that takes arguments and an optional binding
 * that lazily registers controllers. Pages store the controller they found, so tests can compare
 * controller identities. closedLog lists every onClose by route name, in order.
 */
#include "base/controller.h"
#include "base/durations.h"
#include "base/error_zone.h"
#include "base/event_manager.h"
#include "base/registry.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/shell_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// Counts closes per route name across the test.
QStringList &closedLog()
{
    // A function-local static, so controllers can log without reaching a test object; init clears
    // it for each test.
    static QStringList log;
    return log;
}

class RouteController : public Controller
{
    Q_OBJECT
public:
    explicit RouteController(QString name) : m_name(std::move(name)) {}
    // Each close appends this controller's name, which lets tests check both which controllers
    // closed and in what order.
    void onClose() override { closedLog() << m_name; }
    QString m_name;
};

class HomeProbe : public RouteController
{
    Q_OBJECT
public:
    HomeProbe() : RouteController(QStringLiteral("/home")) {}
};

class AboutProbe : public RouteController
{
    Q_OBJECT
public:
    AboutProbe() : RouteController(QStringLiteral("/about")) {}
};

// Registered by a page's constructor, not by a binding.
class PageOwned : public RouteController
{
    Q_OBJECT
public:
    PageOwned() : RouteController(QStringLiteral("page-owned")) {}
};

// Logs nothing on close, so it can be registered outside any route and checked for survival.
class RunScoped : public Controller
{
    Q_OBJECT
};

// A page that looks its controller up, as real pages do.
template <class C>
QWidget *pageFinding(const QString &title)
{
    // Built without a parent; the router places it.
    auto *page = new QWidget;
    page->setObjectName(title);
    // Looked up while the page is built. The tests expect a controller here, so a route's binding
    // must have registered it before the factory runs.
    page->setProperty("controller", QVariant::fromValue<QObject *>(Registry::find<C>()));
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("edit"));
    return page;
}

std::vector<PageRouter::Route> routes()
{
    // /home and /about have bindings that lazily register their probes. /about also registers
    // PageOwned from inside its factory. /login and /throws have no binding.
    return {
        {QStringLiteral("/home"), [](const QVariant &) { return pageFinding<HomeProbe>(QStringLiteral("home")); },
         [] { Registry::lazyPut<HomeProbe>([] { return new HomeProbe; }); }},
        {QStringLiteral("/about"),
         [](const QVariant &) {
             // Registered while /about is being built, and expected to close with /about when that
             // route leaves.
             Registry::put(new PageOwned);
             return pageFinding<AboutProbe>(QStringLiteral("about"));
         },
         [] { Registry::lazyPut<AboutProbe>([] { return new AboutProbe; }); }},
        {QStringLiteral("/login"), [](const QVariant &) { return new QLabel(QStringLiteral("login")); }, {}},
        {QStringLiteral("/throws"), [](const QVariant &) -> QWidget * { throw std::runtime_error("broken page"); },
         {}},
    };
}

// Yields null both for a missing page and for a page that stored no controller.
QObject *controllerOf(QWidget *page) { return page ? page->property("controller").value<QObject *>() : nullptr; }
} // namespace

class TestPageRouter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Global state is reset before the window is built, so the new window's routes start from
        // an empty registry.
        Registry::instance().resetForTest();
        EventManager::resetForTest();
        closedLog().clear();
        // A zero slide lets each navigation finish within its call; the slide tests raise it
        // again.
        Durations::pageSlide = Durations::ms(0);
        // Starting on /login leaves a stack of depth 1.
        window = std::make_unique<ShellWindow>(routes(), QStringLiteral("/login"));
        window->install();
        // Owned by the window; it is invalid once the window is reset.
        router = window->router();
    }
    void cleanup()
    {
        // The window, with its pages and route controllers, goes before the registry is reset.
        window.reset();
        Registry::instance().resetForTest();
    }

    void reenteringGivesFreshController_data()
    {
        QTest::addColumn<QString>("op");
        QTest::newRow("clear the stack and go") << "offAll";
        QTest::newRow("replace") << "off";
    }
    // Re-entering a route after leaving it gives a new controller. /home gives controller A,
    // leaving for /login closes A and logs "/home", and /home again gives B. The log therefore
    // holds one "/home", and A is only deleted later.
    void reenteringGivesFreshController()
    {
        QFETCH(QString, op);
        auto go = [&](const QString &route) {
            op == QLatin1String("offAll") ? nav().offAllNamed(route) : nav().offNamed(route);
        };
        go(QStringLiteral("/home"));
        QPointer<QObject> first = controllerOf(router->currentPage());
        QVERIFY(first);
        go(QStringLiteral("/login"));
        go(QStringLiteral("/home"));
        QPointer<QObject> second = controllerOf(router->currentPage());
        QVERIFY(second);
        QVERIFY(second != first);
        QCOMPARE(closedLog(), QStringList{QStringLiteral("/home")});
        QCOMPARE(Registry::find<HomeProbe>(), second.data());
        QTRY_VERIFY(first.isNull()); // deleted later, not at once
        // Both operations leave one page, because offAll clears the stack and off replaces the
        // single entry.
        QCOMPARE(router->depth(), 1);
    }

    // A controller may clear the whole stack from its own timer callback; it and its page stay
    // alive until that callback returns and are only deleted later.
    void controllerMayClearStackFromItsOwnCallback()
    {
        nav().offAllNamed(QStringLiteral("/home"));
        QPointer<HomeProbe> home = Registry::find<HomeProbe>();
        QPointer<QWidget> page = router->currentPage();
        bool stillAlive = false;
        // home is the context object, so the callback is dropped if home is already gone when the
        // timer fires.
        QTimer::singleShot(0, home, [&] {
            nav().offAllNamed(QStringLiteral("/login"));
            // Still usable for the rest of its own callback.
            stillAlive = !home.isNull() && !page.isNull();
        });
        QTRY_VERIFY(home.isNull());
        QVERIFY(stillAlive);
        QVERIFY(page.isNull());
        QCOMPARE(router->currentRoute(), QStringLiteral("/login"));
    }

    // An object registered outside any route, before the window exists, is kept through pushes,
    // pops and stack clears.
    void runObjectsSurviveEveryRoute()
    {
        // Start-up registers before the window and its first route exist.
        window.reset();
        auto *kept = Registry::put(new RunScoped);
        QPointer<RunScoped> guard = kept;
        window = std::make_unique<ShellWindow>(routes(), QStringLiteral("/login"));
        window->install();
        router = window->router();
        nav().offAllNamed(QStringLiteral("/home"));
        nav().toNamed(QStringLiteral("/about"));
        nav().back();
        nav().offAllNamed(QStringLiteral("/login"));
        // Flushing the pending deletions makes any queued deletion of kept happen now, before the
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard.isNull());
        QCOMPARE(Registry::find<RunScoped>(), kept);
    }

    // Going back shows the very same page with its typed text and its controller. Only the
    // controllers registered for /about close: first the one its page registered, then the one its
    // binding registered.
    void backReturnsToUnchangedPage()
    {
        nav().offAllNamed(QStringLiteral("/home"));
        QWidget *homePage = router->currentPage();
        QObject *homeController = controllerOf(homePage);
        homePage->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("typed"));

        nav().toNamed(QStringLiteral("/about"), QVariantMap{{QStringLiteral("k"), 1}});
        QCOMPARE(router->routeNames(), (QStringList{QStringLiteral("/home"), QStringLiteral("/about")}));
        QCOMPARE(nav().arguments().toMap().value(QStringLiteral("k")).toInt(), 1);
        QVERIFY(Registry::find<PageOwned>());
        // A covered page is hidden, not destroyed.
        QVERIFY(homePage->isHidden()); // covered

        nav().back();
        QCOMPARE(router->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(router->currentPage(), homePage);
        QVERIFY(homePage->isVisibleTo(window.get()));
        QCOMPARE(homePage->findChild<QLineEdit *>(QStringLiteral("edit"))->text(), QStringLiteral("typed"));
        QCOMPARE(Registry::find<HomeProbe>(), homeController);
        // Both the binding's controller and the one the page registered left with the route.
        QCOMPARE(closedLog(), (QStringList{QStringLiteral("page-owned"), QStringLiteral("/about")}));
        QVERIFY(!Registry::isRegistered<AboutProbe>());
        QVERIFY(!Registry::isRegistered<PageOwned>());
    }

    // Back on the only page is ignored, leaving the stack and its page as they were.
    void backOnLastPageKeepsIt()
    {
        nav().back();
        QCOMPARE(router->routeNames(), QStringList{QStringLiteral("/login")});
        QVERIFY(router->currentPage());
    }

    // Back first closes an open dialog, calling its close callback once, and only the next back
    // pops /about.
    void backClosesDialogFirst()
    {
        nav().offAllNamed(QStringLiteral("/home"));
        nav().toNamed(QStringLiteral("/about"));
        int closed = 0;
        auto *content = new QLabel(QStringLiteral("dialog"));
        // The options give dismissible, the barrier colour and the callback run when the dialog
        // closes.
        showAppDialog(content, {true, QColor(0, 0, 0, 138), [&] { ++closed; }});
        QCOMPARE(router->dialogCount(), 1);
        QVERIFY(window->dialogLayer()->isVisibleTo(window.get()));

        nav().back();
        QCOMPARE(router->dialogCount(), 0);
        QCOMPARE(closed, 1);
        QCOMPARE(router->currentRoute(), QStringLiteral("/about"));
        QVERIFY(!window->dialogLayer()->isVisibleTo(window.get()));

        nav().back();
        QCOMPARE(router->currentRoute(), QStringLiteral("/home"));
    }

    // The window must be shown and the menu must be the active popup; back then closes the menu
    // instead of popping /home back to /login.
    void backClosesPopupFirst()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        nav().toNamed(QStringLiteral("/home"));
        QMenu menu(window.get());
        menu.addAction(QStringLiteral("entry"));
        menu.popup(window->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
        nav().back();
        QTRY_VERIFY(!menu.isVisible());
        QCOMPARE(router->currentRoute(), QStringLiteral("/home"));
    }

    // Dialogs belong to the page that opened them: a pushed page hides them, back brings them
    // back, and leaving the page closes them.
    void dialogsStayWithTheirPage()
    {
        nav().offAllNamed(QStringLiteral("/home"));
        int closed = 0;
        QPointer<QLabel> content = new QLabel(QStringLiteral("dialog"));
        showAppDialog(content, {true, QColor(0, 0, 0, 138), [&] { ++closed; }});

        // A page pushed while the dialog is open covers it; going back shows it again.
        nav().toNamed(QStringLiteral("/about"));
        // The count covers only the dialogs of the current page.
        QCOMPARE(router->dialogCount(), 0);
        QVERIFY(!window->dialogLayer()->isVisibleTo(window.get()));
        nav().back();
        QCOMPARE(router->dialogCount(), 1);
        QVERIFY(content->isVisibleTo(window.get()));

        // Leaving the page closes its dialog.
        nav().offAllNamed(QStringLiteral("/login"));
        QCOMPARE(closed, 1);
        // The closed dialog's content is deleted later, not during the navigation.
        QTRY_VERIFY(content.isNull());
    }

    void barrierPressDismisses_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }
    // A press on the content never closes the dialog; a press on the frame around it closes the
    // dialog only when it is dismissible.
    void barrierPressDismisses()
    {
        QFETCH(bool, dismissible);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *content = new QLabel(QStringLiteral("dialog"));
        content->setFixedSize(100, 50);
        showAppDialog(content, {dismissible, QColor(0, 0, 0, 138), {}});
        // The dialog places its content inside a DialogFrame, which acts as the barrier.
        auto *frame = qobject_cast<DialogFrame *>(content->parentWidget());
        QVERIFY(frame);
        QTest::mouseClick(content, Qt::LeftButton); // inside: stays
        QCOMPARE(router->dialogCount(), 1);
        // A press on the frame itself, away from the content clicked before.
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(router->dialogCount(), dismissible ? 0 : 1);
    }

    // A page class gets its arguments both as the factory parameter and from nav().arguments()
    // while it is being built; going back then returns to /login.
    void pageClassPushCarriesArguments()
    {
        QVariant seen;
        PageRouter::registerPageClass(QStringLiteral("WebPage"), [&](const QVariant &arguments) {
            seen = nav().arguments();
            return new QLabel(arguments.toMap().value(QStringLiteral("url")).toString());
        });
        const QVariantMap args{{QStringLiteral("url"), QStringLiteral("https://example.org")},
                               {QStringLiteral("title"), QString()}, {QStringLiteral("isHtml"), false}};
        nav().toPage(QStringLiteral("WebPage"), args);
        QCOMPARE(router->currentRoute(), QStringLiteral("WebPage"));
        QCOMPARE(seen.toMap(), args);
        QCOMPARE(qobject_cast<QLabel *>(router->currentPage())->text(), QStringLiteral("https://example.org"));
        nav().back();
        QCOMPARE(router->currentRoute(), QStringLiteral("/login"));
    }

    // Unknown route and page names are ignored by push, clear and page-class calls alike.
    void unknownNamesChangeNothing()
    {
        nav().toNamed(QStringLiteral("/nowhere"));
        nav().offAllNamed(QStringLiteral("/nowhere"));
        nav().toPage(QStringLiteral("NoSuchPage"));
        QCOMPARE(router->routeNames(), QStringList{QStringLiteral("/login")});
    }

    // An exception thrown by a factory goes to the ErrorZone handler with its message. The route
    // is still pushed, with an empty page, and back still works.
    void failingPageBuildLeavesEmptyPage()
    {
        QStringList errors;
        ErrorZone::setHandler([&](const QString &e) { errors << e; });
        nav().toNamed(QStringLiteral("/throws"));
        // The handler is removed before the checks, which can return early, so no later code
        // writes to the local list.
        ErrorZone::setHandler({});
        QCOMPARE(errors, QStringList{QStringLiteral("broken page")});
        QCOMPARE(router->currentRoute(), QStringLiteral("/throws"));
        QVERIFY(router->currentPage());
        nav().back();
        QCOMPARE(router->currentRoute(), QStringLiteral("/login"));
    }

    // A navigation asked for during a build runs after that build: /splash becomes current first,
    // and /next replaces it later, leaving a depth of 1.
    void navigationDuringBuildRunsAfterIt()
    {
        // Replaces this window's route table for this test only.
        router->setRoutes({
            {QStringLiteral("/splash"),
             [](const QVariant &) {
                 nav().offNamed(QStringLiteral("/next"));
                 return new QLabel(QStringLiteral("splash"));
             },
             {}},
            {QStringLiteral("/next"), [](const QVariant &) { return new QLabel(QStringLiteral("next")); }, {}},
        });
        nav().offAllNamed(QStringLiteral("/splash"));
        QCOMPARE(router->currentRoute(), QStringLiteral("/splash"));
        QTRY_COMPARE(router->currentRoute(), QStringLiteral("/next"));
        QCOMPARE(router->depth(), 1);
    }

    void slideEndsWithPageInPlace_data()
    {
        QTest::addColumn<QString>("op");
        QTest::newRow("push") << "to";
        QTest::newRow("replace") << "off";
        QTest::newRow("back") << "back";
    }
    // After a 40 ms slide, for any of the three operations, the new current page sits at the
    // origin and fills the layer, and no snapshot or covered page remains visible.
    void slideEndsWithPageInPlace()
    {
        QFETCH(QString, op);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        nav().toNamed(QStringLiteral("/home"));
        Durations::pageSlide = Durations::ms(40);
        // Created after the /home push, so only the signal from the operation under test is
        // caught.
        QSignalSpy shown(router, &PageRouter::pageShown);
        if (op == QLatin1String("to"))
            nav().toNamed(QStringLiteral("/about"));
        else if (op == QLatin1String("off"))
            nav().offNamed(QStringLiteral("/about"));
        else
            nav().back();
        QVERIFY(shown.wait());
        QWidget *page = router->currentPage();
        QCOMPARE(page->pos(), QPoint(0, 0));
        QCOMPARE(page->size(), window->pagesLayer()->size());
        // Only the page on top remains visible: no snapshot, no covered page.
        int visible = 0;
        for (QWidget *w : window->pagesLayer()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            visible += w->isVisible() ? 1 : 0;
        QCOMPARE(visible, 1);
    }

    // A 5000 ms slide is still running when back is called. finishTransition must leave /home at
    // rest and visible.
    void navigatingMidSlideFinishesItFirst()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Durations::pageSlide = Durations::ms(5000);
        nav().toNamed(QStringLiteral("/home"));
        nav().toNamed(QStringLiteral("/about"));
        QCOMPARE(router->routeNames(),
                 (QStringList{QStringLiteral("/login"), QStringLiteral("/home"), QStringLiteral("/about")}));
        // While it slides in, the pushed page starts one layer width to the right.
        QCOMPARE(router->currentPage()->pos().x(), window->pagesLayer()->width());
        nav().back();
        router->finishTransition();
        QCOMPARE(router->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(router->currentPage()->pos(), QPoint(0, 0));
        QVERIFY(router->currentPage()->isVisible());
    }

private:
    // Owns the router and the pages; reset in cleanup.
    std::unique_ptr<ShellWindow> window;
    PageRouter *router = nullptr;
};

QTEST_MAIN(TestPageRouter)
#include "tst_page_router.moc"
