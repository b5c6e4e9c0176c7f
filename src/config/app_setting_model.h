#pragma once

#include "base/rx.h"
#include "model/chat/ai_cache_model.h"
#include "config/device_info_model.h"
#include "config/env_type.h"

#include <QObject>

#include <memory>

struct AvailableAiAssistants;
struct AiAssistantChatListItem;
struct UserInfoModel;
struct UserInfoModel2;

// The one app-wide state object, registered at start-up and never removed.
class AppSettingModel : public QObject
{
    Q_OBJECT
public:
    explicit AppSettingModel(QObject *parent = nullptr);
    ~AppSettingModel() override;

    DeviceInfoModel deviceInfo;
    AiCacheModel aiCache;
    EnvType envType = EnvType::prod;
    Rx<std::shared_ptr<AvailableAiAssistants>> curAssistant;
    Rx<std::shared_ptr<AiAssistantChatListItem>> curChat;
    Rx<std::shared_ptr<AiAssistantChatListItem>> chatBeforePreview;
    Rx<std::shared_ptr<UserInfoModel>> userInfo;
    Rx<std::shared_ptr<UserInfoModel2>> userInfo2;
    qint64 curDraftId = 0;
    RxList<std::shared_ptr<AvailableAiAssistants>> roleTempList;
    Rx<bool> showMoreSetting{false};

    // Ends the app state of a signed-in user.
    void clearAll();

signals:
    // clearAll ran: whatever holds a user's data lets it go.
    void cleared();

public:
    // The instance registered at start-up.
    static AppSettingModel *current();
};
