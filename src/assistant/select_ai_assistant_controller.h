#pragma once

#include "model/assistant/available_ai_assistants.h"
#include "model/assistant/scenario_categories_model.h"
#include "model/assistant/user_assistant_model.h"
#include "base/controller.h"
#include "base/rx.h"
#include "net/home_service.h"

#include <QString>

#include <functional>
#include <memory>

class AppSettingModel;

// The main window's assistant lists: the square's categories, the assistants the user can
// reach ("accessed") and the ones the user made ("own"). It also makes an assistant the
// current one, detaches and deletes assistants, and keeps the cards' hover marks.
class SelectAiAssistantController : public Controller
{
    Q_OBJECT
public:
    using Assistant = std::shared_ptr<AvailableAiAssistants>;

    static constexpr qint64 kCreateTileId = -99;

    explicit SelectAiAssistantController(QObject *parent = nullptr);

    RxList<ScenarioCategoriesModel> categoryList;
    // Both lists start with the create tile after every successful load.
    RxList<UserAssistantModel> userAssistantList;
    RxList<Assistant> userCreateAssistantList;
    Rx<QString> curSquareHoverChatId;
    Rx<QString> curOwnSquareHoverChatId;
    Rx<qint64> mOwnSquareHoverItemId3{0};
    Rx<bool> mIsRecommendDataError{false};
    Rx<bool> mIsUserCreateDataError{false};
    Rx<bool> categoriesError{false};

    void onInit() override;
    void onClose() override;

    void getListInfo();
    void getUserAssistantList();
    void getUserCreateAssistantList();
    void getRoleTempList();

    // Makes `assistant` current; with needAttach it is first attached to the user on the server.
    void onClickConsultantItem(const Assistant &assistant, bool needAttach = true);
    void detachAiAssitant(const Assistant &assistant, std::function<void()> onDone);
    void deleteAiAssistant(const Assistant &assistant);

    void setCurSquareHoverChatId(qint64 id) { curSquareHoverChatId.set(QString::number(id)); }
    void setCurOwnSquareHoverChatId(qint64 id) { curOwnSquareHoverChatId.set(QString::number(id)); }
    void setmOwnSquareHoverItemId3(qint64 id) { mOwnSquareHoverItemId3.set(id); }
    void setmIsRecommendDataError(bool flag) { mIsRecommendDataError.set(flag); }
    void setmIsUserCreateDataError(bool flag) { mIsUserCreateDataError.set(flag); }

    // The "创建助理" tile, made anew for every load.
    static Assistant createTile();

private:
    void _clearHoverMarks();
    bool _isCurrent(const Assistant &assistant) const;

    HomeService m_homeService;
    AppSettingModel *m_appSetting;
    // An attach whose overlay this controller opened and has not closed yet.
    bool m_attachInFlight = false;
};
