#pragma once

#include <QString>

#include <memory>

struct AvailableAiAssistants;

// The events of the app-wide bus (see EventManager). Plain records.

struct TokenInvalidEvent {
    QString message; // the server's text to show; empty for none
};

struct LogoutEvent {
};

struct SelectAiAssistantEvent {
    std::shared_ptr<AvailableAiAssistants> aiAssistant;
    bool isNeedReload = false;
    bool isNeedNewChat = false;
    bool isNeedRefreshAccessed = false;
};

struct DeleteAiAssistantEvent {
    std::shared_ptr<AvailableAiAssistants> aiAssistant;
};

struct RefreshCustomAiAssistantEvent {
};

struct RefreshDataSetListEvent {
    bool isDocAdded = false;
};
