#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "model/account/feedback_model_entity.h"
#include "net/user_service.h"

class AppSettingModel;

// The page controller of "/feed_back_history": the signed-in user's feedback entries.
class FeedbackHistoryController : public Controller
{
    Q_OBJECT
public:
    explicit FeedbackHistoryController(QObject *parent = nullptr);

    UserService userService;
    // Gives the signed-in user's profile (`userInfo2`) shown on every row.
    AppSettingModel *appSetting;
    RxList<FeedbackModelEntity> historyList;
    Rx<bool> loadFailed{false};

    void onInit() override { getFeedbackList(); }
    void getFeedbackList();
};
