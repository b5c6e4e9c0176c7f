#pragma once

#include "assistant/role_settings_host.h"

// The role settings' preview runs in the home chat; leaving them reopens the conversation drawer.
class ChatRoleSettingsHost : public RoleSettingsHost
{
public:
    using RoleSettingsHost::RoleSettingsHost;

    void refreshPreview(qint64 draftId) override;
    void showOpeningLine(const QString &text) override;
    void closeSettings() override;
};
