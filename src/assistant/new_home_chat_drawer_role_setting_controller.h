#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "model/assistant/ai_dialogue_mode_enum.h"
#include "model/assistant/ai_reply_accuracy_enum.h"
#include "model/assistant/ai_reply_language_enum.h"
#include "model/assistant/ai_reply_style_enum.h"
#include "model/assistant/available_ai_assistants.h"
#include "net/home_service.h"

#include <QPointer>

#include <memory>

class AppSettingModel;
class QTimer;
class RoleSettingsHost;

// The role settings of an own assistant: its editable draft in boxes and selections, saved
// by itself a short while after the last change, and published on request. Alive as long as
// the main window's page; `init` runs at every change of the current assistant.
class NewHomeChatDrawerRoleSettingController : public Controller
{
    Q_OBJECT
public:
    using Assistant = std::shared_ptr<AvailableAiAssistants>;
    enum class DraftState { none, loading, loaded, failed };

    explicit NewHomeChatDrawerRoleSettingController(QObject *parent = nullptr);

    // Registered after an assistant was chosen: its draft is loaded now.
    void onInit() override;

    Assistant aiAssistants;
    Rx<DraftState> draftState{DraftState::none};
    Rx<const AiDialogueModeEnum *> curDialogueMode{&AiDialogueModeEnum::continuous};
    Rx<const AiReplyStyleEnum *> curReplyStyle{&AiReplyStyleEnum::friendly};
    Rx<const AiReplyLanguageEnum *> curReplyLanguage{&AiReplyLanguageEnum::chinese};
    Rx<const AiReplyAccuracyEnum *> curReplyAccuracy{&AiReplyAccuracyEnum::normal};
    Rx<bool> dialogueModeOpen{false};
    Rx<bool> replyStyleOpen{false};
    Rx<bool> replyLanguageOpen{false};
    Rx<bool> replyAccuracyOpen{false};
    Rx<bool> hasUnpublishedChanges{false};
    Assistant lastSubmitted;
    Assistant edited;
    Rx<QString> nameController;
    Rx<QString> briefIntroController;
    Rx<QString> promptController;
    Rx<QString> introController;
    RxList<std::shared_ptr<DataSetListModel>> linkedDatasets;

    // Loads the current assistant's draft. A save still waiting goes out first, to the
    // draft it was made for.
    void init();
    void checkNeedUpdate(bool isNeedRefreshPreview = false);
    QList<qint64> getDatasetIds() const;
    bool hasPendingSave() const;

    // The edits of the boxes.
    void onNameChanged(const QString &text);
    void onBriefIntroChanged(const QString &text);
    void onPromptChanged(const QString &text);
    void onIntroChanged(const QString &text);
    void setCurDialogueMode(const AiDialogueModeEnum *value);
    void setCurReplyStyle(const AiReplyStyleEnum *value);
    void setCurReplyLanguage(const AiReplyLanguageEnum *value);
    void setCurReplyAccuracy(const AiReplyAccuracyEnum *value);
    void deleteDataset(const std::shared_ptr<DataSetListModel> &record);
    // The link dialog's result.
    void setLinkedDatasets(const DataSetList &datasets);
    void updateLocalBriefIntro(const QString &text);
    // A waiting save goes first; the draft is published after its reply.
    void publishRoleInfo();
    // Sends a waiting save now (the panel is closing).
    void flushPendingSave();

signals:
    void saveSent();
    // A save's reply arrived (ok or not).
    void saveFinished(bool ok);
    void published();

private:
    void _onDraftLoaded(const Assistant &draft);
    void _onLinkedDatasetsChanged();
    void _updateRoleInfo(bool isNeedRefreshPreview);
    void _sendSave(bool isNeedRefreshPreview);
    void _publish();
    qint64 _draftId() const;

    HomeService m_homeService;
    QPointer<AppSettingModel> m_appSetting;
    QPointer<RoleSettingsHost> m_host;
    QTimer *debounceTimer;
    bool m_pendingRefresh = false;
    // Saves sent so far, and those still unanswered; only the newest one's reply sets the flag.
    quint64 m_saveSeq = 0;
    int m_savesInFlight = 0;
    bool m_publishAfterSaves = false;
    // Draft loads: a reply for an older assistant is dropped.
    quint64 m_loadSeq = 0;
    bool m_reactToDatasets = false;
};
