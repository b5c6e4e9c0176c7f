#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "config/env_type.h"

#include <QString>

#include <optional>

class AppSettingModel;
class PreferenceStore;

// The page controller of "/egg": points the running program at another environment and
// signs the user out, so they sign in again against the new servers.
class EggPageController : public Controller
{
    Q_OBJECT
public:
    explicit EggPageController(QObject *parent = nullptr);

    // The environment this page last chose.
    EnvType chosenEnv = EnvType::prod;
    AppSettingModel *appSettings;
    PreferenceStore *preferenceStore;
    // The highlighted environment button: the EnvType index (3, custom, highlights none).
    Rx<int> selectedIndex{0};

    void onInit() override;
    // A tap on an environment button; the highlighted one changes nothing.
    void selectEnv(int index) { selectedIndex.set(index); }
    // The custom pair of hosts, each an http or https origin.
    void updateCustomApi(const QString &aiHost, const QString &businessHost);

    // `text` without surrounding blanks and trailing "/", when it is an http(s) origin.
    static std::optional<QString> normalizedOrigin(const QString &text);

private:
    void _switchToIndex(int index);
    void _applyEnv(EnvType env);
};
