/*
 * Fetches the consultant categories, the user's attached assistants, the assistants the user
 * created, and the role templates, and keeps the two user lists fresh as selection, deletion and
 * custom-assistant events arrive. Both user lists start with a made-up create tile. A click on an
 * assistant either announces it again, selects it locally, or first attaches it on the server
 * behind a loading overlay; detach and delete remove the link or the record and announce it with a
 * delete event. onClose drops the event listeners and lowers any overlay that an unanswered attach
 * left up.
 */
#include "assistant/select_ai_assistant_controller.h"

#include "base/durations.h"
#include "base/event_manager.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"

#include <QTimer>

namespace {
constexpr int kSuccessToast = 1;
constexpr int kErrorToast = 2;
} // namespace

SelectAiAssistantController::SelectAiAssistantController(QObject *parent)
    : Controller(parent), m_appSetting(AppSettingModel::current())
{
}

SelectAiAssistantController::Assistant SelectAiAssistantController::createTile()
{
    // The tile is told apart by kCreateTileId as its assistantId.
    auto tile = std::make_shared<AvailableAiAssistants>();
    tile->assistantId = kCreateTileId;
    tile->name = QStringLiteral("创建助理");
    tile->brief_intro = QStringLiteral("快速创建一个属于自己的助理吧！");
    return tile;
}

void SelectAiAssistantController::onInit()
{
    // The four requests are independent, and their replies may arrive in any order.
    getListInfo();
    getUserAssistantList();
    getUserCreateAssistantList();
    getRoleTempList();
    // The third argument ties each listener to this controller, which onClose passes to
    // unregister.
    EventManager::on<SelectAiAssistantEvent>(
        [this](const SelectAiAssistantEvent &e) {
            if (e.isNeedRefreshAccessed)
                getUserAssistantList();
        },
        this);
    EventManager::on<DeleteAiAssistantEvent>(
        [this](const DeleteAiAssistantEvent &) {
            getUserAssistantList();
            getUserCreateAssistantList();
        },
        this);
    EventManager::on<RefreshCustomAiAssistantEvent>([this](const RefreshCustomAiAssistantEvent &) {
        getUserCreateAssistantList();
    }, this);
}

void SelectAiAssistantController::onClose()
{
    EventManager::unregister(this);
    // The reply of an attach in flight is dropped with us; its overlay must not stay up.
    if (std::exchange(m_attachInFlight, false))
        dismissLoading();
}

void SelectAiAssistantController::getListInfo()
{
    m_homeService.getConsultantTypeList(
        this,
        [this](const std::vector<ScenarioCategoriesModel> &list) {
            categoryList.assignAll(list);
            // A failed request only sets the error flag; the list shown before stays.
            categoriesError.set(false);
        },
        [this] { categoriesError.set(true); });
}

void SelectAiAssistantController::getUserAssistantList()
{
    m_homeService.getUserAssistantList(
        this,
        [this](const std::vector<UserAssistantModel> &list) {
            // Example: a reply of three assistants gives four entries, with the create tile at
            // index 0.
            std::vector<UserAssistantModel> all{UserAssistantModel{createTile(), std::nullopt, Json()}};
            all.insert(all.end(), list.begin(), list.end());
            userAssistantList.assignAll(std::move(all));
            mIsRecommendDataError.set(false);
        },
        [this] { mIsRecommendDataError.set(true); });
}

void SelectAiAssistantController::getUserCreateAssistantList()
{
    m_homeService.getUserCreateAssistantList(
        this,
        [this](const HomeService::AssistantList &list) {
            std::vector<Assistant> all{createTile()};
            all.insert(all.end(), list.begin(), list.end());
            userCreateAssistantList.assignAll(std::move(all));
            mIsUserCreateDataError.set(false);
        },
        [this] { mIsUserCreateDataError.set(true); });
}

void SelectAiAssistantController::getRoleTempList()
{
    m_homeService.getRoleTempList(this, [this](const HomeService::AssistantList &list) {
        if (m_appSetting)
            m_appSetting->roleTempList.assignAll(list);
    });
}

bool SelectAiAssistantController::_isCurrent(const Assistant &assistant) const
{
    const Assistant current = m_appSetting ? m_appSetting->curAssistant() : nullptr;
    return sameAssistantId(assistant.get(), current.get());
}

void SelectAiAssistantController::_clearHoverMarks()
{
    curOwnSquareHoverChatId.set(QStringLiteral("0"));
    curSquareHoverChatId.set(QStringLiteral("0"));
}

void SelectAiAssistantController::onClickConsultantItem(const Assistant &assistant, bool needAttach)
{
    // Clicking the assistant that is already current only fires the selection event again, without
    // changing curAssistant or sending a request.
    if (_isCurrent(assistant)) {
        EventManager::fireEvent(SelectAiAssistantEvent{assistant, false, false, false});
        _clearHoverMarks();
        return;
    }
    // Without an attach the choice is local: curAssistant changes before the event fires, so
    // listeners read the new one.
    if (!needAttach) {
        if (m_appSetting)
            m_appSetting->curAssistant.set(assistant);
        EventManager::fireEvent(SelectAiAssistantEvent{assistant, true, false, false});
        _clearHoverMarks();
        return;
    }
    if (!assistant || !assistant->assistantId)
        return; // nothing to attach: a record without an id cannot be chosen
    showLoading();
    // Records that the overlay is up, so onClose can lower it if this controller closes before the
    // reply.
    m_attachInFlight = true;
    m_homeService.bindAiAssistant(
        this, *assistant->assistantId,
        [this] {
            // The first callback, as in deleteAiAssistant, is the failure path: it only lowers the
            // overlay.
            m_attachInFlight = false;
            dismissLoading();
        },
        [this, assistant] {
            // Cleared before the linger, so a close during it leaves the overlay to the timer
            // below.
            m_attachInFlight = false;
            if (m_appSetting)
                m_appSetting->curAssistant.set(assistant);
            EventManager::fireEvent(SelectAiAssistantEvent{assistant, true, false, true});
            _clearHoverMarks();
            // No context: closing the overlay touches nothing of ours.
            QTimer::singleShot(Durations::attachOverlayLinger, [] { dismissLoading(); });
        });
}

void SelectAiAssistantController::detachAiAssitant(const Assistant &assistant, std::function<void()> onDone)
{
    // Detach raises no overlay itself but lowers the loading overlay on either reply.
    if (!assistant || !assistant->assistantId)
        return;
    m_homeService.detachAiAssistant(
        this, *assistant->assistantId, [] { dismissLoading(); },
        [this, assistant, onDone = std::move(onDone)] {
            // curAssistant is cleared only when the detached assistant is the one currently
            // chosen.
            if (_isCurrent(assistant) && m_appSetting)
                m_appSetting->curAssistant.set(nullptr);
            EventManager::fireEvent(DeleteAiAssistantEvent{assistant});
            // onDone runs after the delete event and before the overlay is lowered.
            if (onDone)
                onDone();
            dismissLoading();
        });
}

void SelectAiAssistantController::deleteAiAssistant(const Assistant &assistant)
{
    if (!assistant || !assistant->assistantId)
        return;
    m_homeService.deleteAiAssistant(
        this, *assistant->assistantId, [] { kavriCommonToast(QStringLiteral("删除失败"), kErrorToast); },
        [this, assistant] {
            kavriCommonToast(QStringLiteral("删除成功"), kSuccessToast);
            // Only the first entry equal by value is removed, so the change shows at once; the
            // delete event then makes this controller's own listener fetch both lists again.
            for (qsizetype i = 0; i < userCreateAssistantList.size(); ++i) {
                const Assistant &entry = userCreateAssistantList[i];
                if (entry && *entry == *assistant) {
                    userCreateAssistantList.removeAt(i);
                    break;
                }
            }
            EventManager::fireEvent(DeleteAiAssistantEvent{assistant});
        });
}
