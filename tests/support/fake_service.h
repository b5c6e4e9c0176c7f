#pragma once

#include "config/app_events.h"
#include "devserver/dev_service.h"
#include "devserver/fault_server.h"
#include "scoped_value.h"
#include "test_fakes.h"

#include <QObject>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

class AppSettingModel;
class PreferenceStore;

// One test's world against the local service:
// - the AI-side and the business server of devserver::DevService on free ports, model
//   routes installed, nothing scripted;
// - a fresh registry, event bus and clock; preferences in a temporary INI file;
// - AppSettingModel in the custom environment, whose two hosts point at the servers;
// - the three HTTP clients created and their headers set, as start-up does;
// - a RecordingFeedback installed, TokenInvalidEvent posts collected.
// Script per test: `service.ai.script("/api/v1/...", devserver::Reply::envelope(200, "ok", data))`,
// then inspect `service.ai.requests()`.
class FakeService
{
public:
    // Signed in with `token` (none: signed out) before the clients get their headers; the
    // model takes the token as the sample user's session.
    explicit FakeService(std::optional<QString> token = QStringLiteral("tok-1"));
    ~FakeService();
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    devserver::DevService service;
    devserver::DevServer &ai() { return service.ai; }
    devserver::DevServer &business() { return service.business; }

    RecordingFeedback feedback;
    std::vector<TokenInvalidEvent> tokenInvalidEvents;
    // A context for request callbacks; destroy it to test replies arriving after it died.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    AppSettingModel *appSetting = nullptr;
    PreferenceStore *prefs = nullptr;
    QTemporaryDir dir;

    // Points the custom environment's AI-side (or business) host at `origin` and moves
    // the clients there.
    void pointAiAt(const QString &origin);
    void pointBusinessAt(const QString &origin);

    // The service records a request only on a later pass of the event loop, so a check that
    // nothing was sent first calls this: a marker request goes out through each of the
    // app's three clients, and once all are recorded, so is everything sent before them.
    // Events already posted are delivered first. The markers are then forgotten. False
    // when they did not arrive.
    [[nodiscard]] bool awaitSentRequests();

private:
    QObject m_eventOwner;
};
