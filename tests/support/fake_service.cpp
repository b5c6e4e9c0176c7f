/*
 * Builds a local fake backend and the process-wide state that tests need to talk to it. The
 * constructor resets the Registry, EventManager and Clock, installs its feedback sink, optionally
 * seeds a session for a token, and starts the service. It then registers a preference store and
 * app settings that point the custom environment at the fake's AI and business origins, and only
 * after that initialises the HTTP clients. The destructor undoes the global parts.
 * awaitSentRequests sends marker requests and waits until the fake has received them.
 */
#include "fake_service.h"

#include "base/clock.h"
#include "base/event_manager.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"
#include "net/http_client.h"
#include "net/http_clients.h"

#include <QNetworkReply>
#include <QTest>

// With no token the session starts signed out; with a token, the fake knows that token as user 1.
FakeService::FakeService(std::optional<QString> token)
{
    Registry::instance().resetForTest();
    EventManager::resetForTest();
    Clock::resetForTest();
    UiFeedback::install(&feedback);
    if (token)
        service.data.sessions.insert(*token, 1); // the model knows the token as the sample user's
    // The insert above copies *token before the token is moved here.
    ApiConfig::setAccessToken(std::move(token));
    service.listen();

    // The store writes to prefs.ini in this object's dir, and the registry keeps the store.
    prefs = Registry::put(new PreferenceStore(dir.filePath(QStringLiteral("prefs.ini"))));
    prefs->setString(PrefKeys::customEditApiHostKey, service.ai.origin());
    prefs->setString(PrefKeys::customEditJavaApiHostKey, service.business.origin());
    appSetting = Registry::put(new AppSettingModel);
    appSetting->envType = EnvType::custom;

    initClient();
    initUploadClient();
    initBusinessClient();
    initAppInfoAfterProtocl();

    // The subscription is tied to m_eventOwner; the destructor also resets EventManager.
    EventManager::on<TokenInvalidEvent>([this](const TokenInvalidEvent &e) { tokenInvalidEvents.push_back(e); },
                                        &m_eventOwner);
}

FakeService::~FakeService()
{
    // Event handlers and registered objects are cleared before the feedback sink and the token are
    // removed.
    EventManager::resetForTest();
    Registry::instance().resetForTest();
    UiFeedback::install(nullptr);
    ApiConfig::setAccessToken(std::nullopt);
}

// The client base URLs are synced after the preference changes, so clients that already exist use
// the new origin.
void FakeService::pointAiAt(const QString &origin)
{
    prefs->setString(PrefKeys::customEditApiHostKey, origin);
    syncClientBaseUrl();
}

void FakeService::pointBusinessAt(const QString &origin)
{
    prefs->setString(PrefKeys::customEditJavaApiHostKey, origin);
    syncClientBaseUrl();
}

// Sends one marker GET through each client that exists and waits until the fake has received every
// one. The plain and upload clients count toward the AI server and the Java client toward the
// business server, so with all three the targets are 2 and 1. The markers are then forgotten, so
// tests' request counts leave them out. The result is false if the wait runs out.
bool FakeService::awaitSentRequests()
{
    static const QString markerPath = QStringLiteral("/api/test-marker");
    // Events already posted go first, so what they send goes out before the markers.
    QCoreApplication::sendPostedEvents();
    const ClientSelector clients[] = {{}, {.isUpload = true}, {.isJava = true}};
    int aiMarkers = 0;
    int businessMarkers = 0;
    for (const ClientSelector &selector : clients) {
        HttpClient *client = selectClient(selector);
        if (!client)
            continue;
        QNetworkReply *reply = client->get(QStringLiteral("/test-marker"), {});
        // Nothing reads the reply; it is deleted when it finishes.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        ++(selector.isJava ? businessMarkers : aiMarkers);
    }
    const bool arrived = QTest::qWaitFor([&] {
        return int(ai().requestsTo(markerPath).size()) == aiMarkers
            && int(business().requestsTo(markerPath).size()) == businessMarkers;
    });
    ai().forgetRequestsTo(markerPath);
    business().forgetRequestsTo(markerPath);
    return arrived;
}
