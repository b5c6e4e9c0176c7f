/*
 * Runs start-up as a chain of named steps, each given a next callback. Synchronous steps are
 * wrapped so that they call next right after their work. initSp passes next to the secret store's
 * load, so the chain waits there. runFrom moves to the following step when next is called, and
 * also when a step throws, so a failing step is logged and skipped. The stores, settings and
 * controllers are registered before the network clients are set up, and the last step builds and
 * shows the window.
 */
#include "app/app_init.h"

#include "account/user_utils.h"
#include "assistant/new_home_chat_drawer_role_setting_controller.h"
#include "app/app_pages.h"
#include "app/app_theme.h"
#include "app/toolkit_translations.h"
#include "app/sorvel_application.h"
#include "base/error_zone.h"
#include "base/file_picker.h"
#include "base/image_probe.h"
#include "base/my_log.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "base/secret_store.h"
#include "base/system_services.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/messages/message_utils.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"
#include "net/http_clients.h"
#include "paint/home_paint_chat_controller.h"
#include "ui/desktop_services.h"
#include "ui/image_file_probe.h"
#include "ui/shell/shell_window.h"
#include "ui/viewers/document_viewers.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <exception>
#include <memory>

namespace {
using Step = std::function<void(std::function<void()> next)>;

struct NamedStep {
    const char *name;
    Step run;
};

Step sync(std::function<void()> fn)
{
    // If fn throws, next is never reached here; runFrom's catch hands over instead.
    return [fn = std::move(fn)](std::function<void()> next) {
        fn();
        next();
    };
}

// Runs steps[index..] one after the other; each hands over exactly once.
void runFrom(std::shared_ptr<std::vector<NamedStep>> steps, size_t index)
{
    if (index >= steps->size())
        return;
    // The shared flag means a step that calls next twice, or calls it and then throws, still
    // advances only once.
    auto handedOver = std::make_shared<bool>(false);
    // Every next callback holds steps, so the vector outlives the wait on the secret store.
    auto next = [steps, index, handedOver] {
        if (std::exchange(*handedOver, true))
            return;
        // Synchronous steps run nested inside the previous step's call; the ten steps of start()
        // nest at most ten deep.
        runFrom(steps, index + 1);
    };
    const NamedStep &step = (*steps)[index];
    try {
        step.run(next);
    } catch (const std::exception &e) {
        MyLog::error(QStringLiteral("start-up step %1 failed: %2").arg(QLatin1String(step.name), QString::fromUtf8(e.what())));
        next();
    } catch (...) {
        MyLog::error(QStringLiteral("start-up step %1 failed").arg(QLatin1String(step.name)));
        next();
    }
}

// On Windows the local, not the roaming, folder: nothing here should travel with a profile.
QString appDataDir() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }
} // namespace

void AppInit::initSp(std::function<void()> done)
{
    Registry::put(new PreferenceStore);
    // Entries are named after the organisation, "Sorvel" (a test sets its own). Only the
    // product's store has entries of earlier versions, which took the bare key.
    const QString service = QCoreApplication::organizationName();
    auto *secrets = Registry::put(new SecretStore(service, QDir(appDataDir()).filePath(QStringLiteral("secrets"))));
    if (service == QLatin1String("Sorvel"))
        secrets->adoptBareEntriesOf(service);
    // Only the session record key is loaded. done is the chain's next callback, so initAppSetting
    // and the steps after it wait for this read.
    secrets->load({PrefKeys::userInfoModel}, std::move(done));
}

void AppInit::installCurAssistantListener(AppSettingModel *setting)
{
    // The setting is the context, so the listener ends with the setting.
    setting->curAssistant.listen(setting, [setting] {
        setting->showMoreSetting.set(false);
        // Each panel's controller is reset only while it exists: a reply that sets the
        // assistant may arrive after the main window (and its controllers) has gone.
        if (Registry::isRegistered<NewHomeChatDrawerController>())
            Registry::find<NewHomeChatDrawerController>()->init();
        if (Registry::isRegistered<NewHomeChatDrawerRoleSettingController>())
            Registry::find<NewHomeChatDrawerRoleSettingController>()->init();
        // Runs after both panels have been reset, on every change of the assistant.
        forgetViewerAddresses();
    });
}

void AppInit::initAppSetting()
{
    auto *setting = new AppSettingModel;
    installCurAssistantListener(setting);
    // Every start uses production, whatever the environment page stored.
    setting->envType = EnvType::prod;
    Registry::put(setting);
    // initSetting runs before registration, so no lookup can find a half-set-up chat controller.
    auto *chat = new HomeChatController;
    chat->initSetting();
    Registry::put(chat);
    Registry::put(new HomePaintChatController);
    MessageUtils::initActionMap();
}

void AppInit::initAppConfig()
{
    // With no stored session record, no access token is set.
    if (auto record = UserUtils::getUserInfo())
        ApiConfig::setAccessToken(record->access);
}

void AppInit::installErrorHandling()
{
    SorvelApplication::installMessageHandler();
    ErrorZone::setHandler([](const QString &error) {
        MyLog::error(error);
        // Every error reaching the zone is both logged and uploaded.
        ExceptionUpload::_getInstance().upload(error);
    });
}

ShellWindow *_getAppWidget()
{
    // The theme, translations and page classes are installed before the window is built, so its
    // first page is created with them.
    AppTheme::apply();
    ToolkitTranslations::install();
    AppPages::registerPageClasses();
    auto *window = new ShellWindow(AppPages::newPcRoutes(), AppPages::initialRoute);
    window->install();
    auto *services = new DesktopServices(window);
    SystemServices::install(services);
    FilePicker::install(services);
    ImageProbe::install(&isDecodableImageFile);
    // The hooks are cleared before the services object is deleted, so nothing calls it once it has
    // gone.
    QObject::connect(window, &QObject::destroyed, [services] {
        SystemServices::install(nullptr);
        FilePicker::install(nullptr);
        delete services;
    });
    return window;
}

void AppInit::start(std::function<void(ShellWindow *)> shown)
{
    auto steps = std::make_shared<std::vector<NamedStep>>(std::vector<NamedStep>{
        {"initSp", [](std::function<void()> next) { initSp(std::move(next)); }},
        {"initAppSetting", sync(initAppSetting)},
        {"initAppConfig", sync(initAppConfig)},
        {"log switch", sync([] { MyLog::setEnabled(false); })},
        // The clients read the environment set above and the token of initAppConfig.
        {"initClient", sync(initClient)},
        {"initUploadClient", sync(initUploadClient)},
        {"initBusinessClient", sync(initBusinessClient)},
        {"initAppInfoAfterProtocl", sync(initAppInfoAfterProtocl)},
        {"error hook", sync(installErrorHandling)},
        {"app widget", sync([shown] {
             // The error hook step above has already installed the zone's handler, so a failure
             // while building the window reaches it.
             ErrorZone::run([&] {
                 ShellWindow *window = _getAppWidget();
                 window->show();
                 // shown is optional; an empty function is skipped.
                 if (shown)
                     shown(window);
             });
         })},
    });
    // Returns once the chain has finished, or once it is waiting on the secret store.
    runFrom(steps, 0);
}
