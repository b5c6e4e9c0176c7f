/*
 * Requests the user's feedback list with callbacks that show and dismiss loading. A failure sets
 * loadFailed; a success clears it and replaces the rows only when records came back.
 */
#include "account/feedback_history_controller.h"

#include "base/ui_feedback.h"
#include "config/app_setting_model.h"

FeedbackHistoryController::FeedbackHistoryController(QObject *parent)
    : Controller(parent), appSetting(AppSettingModel::current())
{
}

void FeedbackHistoryController::getFeedbackList()
{
    userService.feedbackList(
        this, [] { dismissLoading(); }, [this](const QString &) { loadFailed.set(true); },
        [] { showLoading(QString()); },
        [this](const std::optional<ApiPageResult<FeedbackModelEntity>> &page) {
            loadFailed.set(false);
            // An empty answer keeps what an earlier load showed.
            if (page && !page->records.empty())
                historyList.assignAll(page->records);
        });
}
