/*
 * Tests application start-up. AppInit::start reads a stored session, shows the splash page, and
 * then replaces it with home or the sign-in page, with the HTTP clients built around the stored
 * token. The remaining tests cover the objects start-up creates outliving every route, the
 * listener that resets panel state when the current assistant changes, the route table, opening
 * each route and page class, and exceptions thrown in event handling reaching ErrorZone's handler.
 * init resets the Registry, events, the user cache, the token and logging before each test, and
 * cleanup deletes the window and clears the Registry and handler. main points the user's folders
 * and the organisation name at a temporary place before the application exists.
 */
#include "account/user_utils.h"
#include "app/app_init.h"
#include "app/app_pages.h"
#include "app/sorvel_application.h"
#include "model/assistant/available_ai_assistants.h"
#include "base/durations.h"
#include "base/error_zone.h"
#include "base/event_manager.h"
#include "base/my_log.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "base/secret_store.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"
#include "net/http_client.h"
#include "net/http_clients.h"
#include "support/scoped_value.h"
#include "ui/shell/shell_window.h"
#include "ui/viewers/ai_html_viewer_controller.h"
#include "ui/viewers/ai_txt_viewer_controller.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QOpenGLContext>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {
// Throws from event() on QEvent::User, so exceptionsInEventsAreReported can check that the error
// is reported and the event loop keeps running.
class Thrower : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom");
        return QObject::event(e);
    }
};

// The store start-up opens, to seed or clear the stored session as a previous run would.
void storeSession(const std::optional<QString> &text)
{
    SecretStore store(QCoreApplication::organizationName(),
                      QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("secrets")));
    QSignalSpy stored(&store, &SecretStore::stored);
    if (text)
        store.write(PrefKeys::userInfoModel, *text);
    else
        store.remove(PrefKeys::userInfoModel);
    // The stored signal may fire during the write; otherwise the call waits up to ten seconds for
    // it.
    QVERIFY(stored.count() > 0 || stored.wait(10'000));
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Registry::instance().resetForTest();
        EventManager::resetForTest();
        UserUtils::resetCacheForTest();
        ApiConfig::setAccessToken(std::nullopt);
        // Logging is switched on here so the splash test can see start-up turn it off again.
        MyLog::setEnabled(true);
        // Route changes then need no slide animation to finish.
        Durations::pageSlide = Durations::ms(0);
    }
    void cleanup()
    {
        // m_window is a QPointer, so this deletes nothing when no window was handed over or it is
        // already gone.
        delete m_window.data();
        Registry::instance().resetForTest();
        ErrorZone::setHandler({});
    }

    // Only a complete record with a numeric user_id, access and refresh leads home and sets the
    // token. A missing record, broken JSON, a text user_id or a missing refresh all lead to
    // sign-in with no token.
    void splashDecision_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("route");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("valid record") << std::optional<QString>(R"({"user_id":7,"access":"tok-7","refresh":""})")
                                      << "/home" << std::optional<QString>(QStringLiteral("tok-7"));
        QTest::newRow("none") << std::optional<QString>() << "/login" << std::optional<QString>();
        QTest::newRow("invalid JSON") << std::optional<QString>(R"({"user_id":7,"access":)") << "/login"
                                      << std::optional<QString>();
        QTest::newRow("user_id as text") << std::optional<QString>(R"({"user_id":"7","access":"t","refresh":""})")
                                         << "/login" << std::optional<QString>();
        QTest::newRow("refresh missing") << std::optional<QString>(R"({"user_id":7,"access":"t"})") << "/login"
                                         << std::optional<QString>();
    }
    void splashDecision()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, route);
        QFETCH(std::optional<QString>, token);
        storeSession(stored);

        QString firstRoute;
        // The callback records the route at the moment the window is handed over, which must still
        // be the splash page.
        AppInit::start([&](ShellWindow *window) {
            m_window = window;
            firstRoute = window->router()->currentRoute();
        });
        QTRY_VERIFY(m_window);
        QCOMPARE(firstRoute, QStringLiteral("/splash_page"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Sorvel"));
        QTRY_COMPARE(m_window->router()->currentRoute(), route);
        // Replaced: going back never returns to the splash page.
        QCOMPARE(m_window->router()->depth(), 1);
        QCOMPARE(ApiConfig::getAccessToken(), token);
        QVERIFY(!MyLog::isEnabled());
        // The clients were made after the token was read: the first request carries it.
        HttpClient *ai = selectClient({});
        HttpClient *upload = selectClient({false, true});
        HttpClient *business = selectClient({true, false});
        QVERIFY(ai && upload && business);
        const QString bearer = token ? QStringLiteral("Bearer ") + *token : QString();
        QCOMPARE(ai->header("authorization"), bearer);
        QCOMPARE(upload->header("authorization"), bearer);
        QCOMPARE(business->header("authorization"), token.value_or(QString()));
        // Both base URLs come from the prod environment's hosts with "/api" appended.
        QCOMPARE(ai->baseUrl(), EnvType(EnvType::prod).getApiHost() + QStringLiteral("/api"));
        QCOMPARE(business->baseUrl(), EnvType(EnvType::prod).getApiHost2() + QStringLiteral("/api"));
    }

    void startupObjectsAndProdEnvironment()
    {
        // A previous run chose another environment on the environment page.
        PreferenceStore().setString(PrefKeys::apiHostKey, QStringLiteral("dev"));
        storeSession(std::nullopt);
        AppInit::start([&](ShellWindow *window) { m_window = window; });
        QTRY_VERIFY(m_window);
        const QImage launcher = QIcon(QStringLiteral(":/assets/images/ic_launcher.png")).pixmap(64).toImage();
        QVERIFY(!launcher.isNull());
        // The window icon is compared pixel by pixel with the launcher image at 64 pixels.
        QCOMPARE(m_window->windowIcon().pixmap(64).toImage(), launcher);
        auto *setting = AppSettingModel::current();
        QVERIFY(setting);
        // The stored "dev" choice is ignored: start-up uses prod.
        QCOMPARE(setting->envType, EnvType(EnvType::prod));
        QPointer<PreferenceStore> prefs = PreferenceStore::current();
        QPointer<SecretStore> secrets = SecretStore::current();
        QVERIFY(prefs && secrets);

        // They belong to the run, not to any route.
        QTRY_COMPARE(m_window->router()->currentRoute(), QStringLiteral("/login"));
        // The web engine waits for the first web page, in a helper: the program itself has
        // loaded none of it (nor the Quick scene graph it draws with) and made no OpenGL context.
        QFile maps(QStringLiteral("/proc/self/maps"));
        // The memory map exists only on Linux. Where it cannot be opened, the library check is
        // skipped, while the OpenGL checks below still run.
        if (maps.open(QIODevice::ReadOnly)) {
            const QByteArray mapped = maps.readAll();
            // (Qt's GUI library links the GL dispatchers; a context would load a driver.)
            for (const char *library : {"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libQt6OpenGL", "libGLX_", "libEGL_",
                                        "_dri.so", "libLLVM"})
                QVERIFY2(!mapped.contains(library), library);
        }
        QVERIFY(!QOpenGLContext::globalShareContext());
        QVERIFY(!QOpenGLContext::currentContext());
        // Visits home, the about page and sign-in. Afterwards the stores and the setting model
        // must be the same objects, so no page owns them.
        nav().offAllNamed(QStringLiteral("/home"));
        nav().toNamed(QStringLiteral("/about_page"));
        nav().back();
        nav().offAllNamed(QStringLiteral("/login"));
        // Runs pending deleteLater calls, so pages dropped by the navigation are really gone
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(prefs && secrets);
        QCOMPARE(AppSettingModel::current(), setting);
    }

    void curAssistantChangeClosesRoleSettings()
    {
        auto *setting = new AppSettingModel;
        // The listener is installed before the model is registered, and each curAssistant change
        // below goes through it.
        AppInit::installCurAssistantListener(setting);
        Registry::put(setting);
        setting->showMoreSetting.set(true);
        // No panel controllers registered (the main window is gone): nothing but the flag.
        setting->curAssistant.set(std::make_shared<AvailableAiAssistants>());
        // Changing the assistant clears showMoreSetting, and clearAll clears it as well.
        QCOMPARE(setting->showMoreSetting.value(), false);
        setting->showMoreSetting.set(true);
        setting->clearAll();
        QCOMPARE(setting->showMoreSetting.value(), false);

        // The drawer reopens over a closed reference panel.
        auto *drawer = Registry::put(new NewHomeChatDrawerController);
        // Showing a document opens the right drawer. The assistant change below must switch back
        // to the left drawer.
        drawer->showDocument(QStringLiteral("文档"), QStringLiteral("http://127.0.0.1:1/a.pdf"), {}, 1);
        QVERIFY(drawer->showRightDrawer() && !drawer->showLeftDrawer());

        // The viewers forget their documents, so the next one of another assistant loads afresh.
        auto *txt = Registry::put(new AiTxtViewerController);
        auto *html = Registry::put(new AiHtmlViewerController);
        txt->filePath = QStringLiteral("http://127.0.0.1:1/a.txt");
        html->filePath = QStringLiteral("http://127.0.0.1:1/a.html");
        setting->curAssistant.set(std::make_shared<AvailableAiAssistants>());
        // Both viewers' paths are emptied by the same assistant change.
        QCOMPARE(txt->filePath, QString());
        QVERIFY(drawer->showLeftDrawer() && !drawer->showRightDrawer());
        QCOMPARE(html->filePath, QString());
    }

    void routeTableIsComplete()
    {
        // QCOMPARE checks order too, so the table must list the routes in exactly this order.
        const QStringList expected{
            "/home", "/login", "/egg", "/add_data_set", "/data_set_detail", "/chat_upload_file_preview",
            "/hit_content_test", "/splash_page", "/paint_recommend_detail_page", "/paint_chat_list_page",
            "/feed_back", "/feed_back_history", "/feed_back_detail", "/create_ai", "/about_page"};
        QStringList names;
        for (const auto &route : AppPages::newPcRoutes()) {
            names << route.name;
            // Every route needs a page factory; a failure names the route.
            QVERIFY2(route.page, qPrintable(route.name));
        }
        QCOMPARE(names, expected);
    }

    void everyRouteAndPageClassOpens()
    {
        // The splash delay is set to a minute, so the splash page does not navigate away while the
        // loop visits routes.
        ScopedDuration splashStays(Durations::splashDelay, Durations::ms(60'000));
        // Registers the page classes, which the toPage calls below open by class name.
        AppPages::registerPageClasses();
        ShellWindow window(AppPages::newPcRoutes(), AppPages::initialRoute);
        window.install();
        for (const auto &route : AppPages::newPcRoutes()) {
            nav().toNamed(route.name);
            QCOMPARE(window.router()->currentRoute(), route.name);
            QVERIFY(window.router()->currentPage());
        }
        for (const QString &pageClass : {QStringLiteral("WebPage"), QStringLiteral("PhotoPreviewPage"),
                                         QStringLiteral("PaintRecommendDetailPage")}) {
            // Each class opens with an empty url argument and becomes the current route under its
            // class name.
            nav().toPage(pageClass, QVariantMap{{QStringLiteral("url"), QString()}});
            QCOMPARE(window.router()->currentRoute(), pageClass);
        }
    }

    void exceptionsInEventsAreReported()
    {
        QStringList reported;
        // The handler collects reported messages, so the test can check the one thrown by Thrower.
        ErrorZone::setHandler([&](const QString &e) { reported << e; });
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(reported, QStringList{QStringLiteral("boom")});
        // The run goes on: later events still arrive.
        QSignalSpy later(&thrower, &QObject::objectNameChanged);
        // A queued call still runs after the exception, so the event loop survived it.
        QMetaObject::invokeMethod(&thrower, [&] { thrower.setObjectName(QStringLiteral("x")); }, Qt::QueuedConnection);
        QVERIFY(later.wait());
    }

private:
    QPointer<ShellWindow> m_window;
};

int main(int argc, char *argv[])
{
    // Start-up writes under the user's folders: keep them inside the test.
    QTemporaryDir home;
    // QStandardPaths resolves from these variables, so they are set before the application is
    // built; start-up then writes only inside the temporary directory.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    // The keychain entries are named after the organisation: never the user's own.
    QCoreApplication::setOrganizationName(QStringLiteral("sorvel-test"));
    QCoreApplication::setApplicationName(QStringLiteral("sorvel-test"));
    // The application is built after the names and variables are set, so its paths and keychain
    // entries use them.
    SorvelApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
