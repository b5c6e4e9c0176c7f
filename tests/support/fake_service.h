#pragma once

#include "config/app_events.h"
#include "devserver/dev_service.h"
#include "devserver/fault_server.h"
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

private:
    QObject m_eventOwner;
};

// Sets a duration for the scope of one test, then puts the old value back.
class ScopedDuration
{
public:
    ScopedDuration(std::chrono::milliseconds &target, std::chrono::milliseconds value)
        : m_target(target), m_saved(target)
    {
        m_target = value;
    }
    ~ScopedDuration() { m_target = m_saved; }
    ScopedDuration(const ScopedDuration &) = delete;
    ScopedDuration &operator=(const ScopedDuration &) = delete;

private:
    std::chrono::milliseconds &m_target;
    std::chrono::milliseconds m_saved;
};
