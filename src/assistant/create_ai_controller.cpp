/*
 * Holds the name and role setting typed for a new assistant, keeps canCreate true only while both
 * are filled, and sends both to create the role; on success it shows a toast, asks the custom
 * assistant lists to refresh and goes back.
 */
#include "assistant/create_ai_controller.h"

#include "base/event_manager.h"
#include "base/navigator.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"

namespace {
constexpr int kSuccessToast = 1;
constexpr int kErrorToast = 2;
} // namespace

CreateAiController::CreateAiController(QObject *parent) : Controller(parent) {}

void CreateAiController::onInit()
{
    // The listeners are attached before the route arguments are written in, so prefilled values
    // can update canCreate too.
    const auto update = [this] { canCreate.set(!preferenceController().isEmpty() && !nameController().isEmpty()); };
    preferenceController.listen(this, update);
    nameController.listen(this, update);
    const QVariantMap arguments = nav().arguments().toMap();
    preferenceController.set(arguments.value(QStringLiteral("preference")).toString());
    nameController.set(arguments.value(QStringLiteral("name")).toString());
}

void CreateAiController::createAi2()
{
    // The name is checked before the role setting, so with both empty only the name toast shows.
    if (nameController().isEmpty()) {
        kavriCommonToast(QStringLiteral("请输入名字"), kErrorToast);
        return;
    }
    if (preferenceController().isEmpty()) {
        kavriCommonToast(QStringLiteral("请输入角色设定"), kErrorToast);
        return;
    }
    // Sent exactly as typed.
    m_homeService.createRole2(
        this, nameController(), preferenceController(),
        [](const HomeService::Assistant &) {
            kavriCommonToast(QStringLiteral("创建成功"), kSuccessToast);
            EventManager::fireEvent(RefreshCustomAiAssistantEvent{});
            nav().back();
        },
        [](const QString &) { kavriCommonToast(QStringLiteral("创建失败"), kErrorToast); });
}
