/*
 * Loads the current own assistant's draft into observable boxes and selections, mirrors every edit
 * into a working copy, and, whenever that copy differs from the last one submitted, restarts a
 * single-shot timer whose expiry sends the whole draft as a save. Sequence numbers drop replies
 * that belong to an older load or are not the newest save, and a count of unanswered saves lets a
 * publish wait until every save has returned. The registered host receives preview refreshes and
 * the typed opening line, and closing the panel flushes any waiting save.
 */
#include "assistant/new_home_chat_drawer_role_setting_controller.h"

#include "assistant/role_settings_host.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/registry.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"

#include <QTimer>

namespace {
// Example: a wire value of 0, or one beyond the enum's count, gets null from fromWireValue and so
// yields the initial value.
template <class E>
const E *selectionFor(qint64 wire, const E *initial)
{
    // A value the enum does not know shows the initial one; it is sent only with a change.
    const E *value = E::fromWireValue(wire);
    return value ? value : initial;
}

// Compared by value when both exist; otherwise equal only when both are null, so a null record and
// a loaded one always differ.
bool sameRecord(const std::shared_ptr<AvailableAiAssistants> &a, const std::shared_ptr<AvailableAiAssistants> &b)
{
    return a && b ? *a == *b : a == b;
}
} // namespace

NewHomeChatDrawerRoleSettingController::NewHomeChatDrawerRoleSettingController(QObject *parent)
    : Controller(parent), m_appSetting(AppSettingModel::current()), m_host(Registry::find<RoleSettingsHost>()),
      debounceTimer(new QTimer(this))
{
    // Single-shot, so each new edit restarts the wait instead of adding a second save; the preview
    // flag stored at the last edit goes with the save.
    debounceTimer->setSingleShot(true);
    connect(debounceTimer, &QTimer::timeout, this, [this] { _updateRoleInfo(m_pendingRefresh); });
    linkedDatasets.listen(this, [this] { _onLinkedDatasetsChanged(); });
    if (m_appSetting) {
        // However the panel closes, a change still waiting is sent, to its own draft.
        m_appSetting->showMoreSetting.listen(this, [this] {
            if (!m_appSetting->showMoreSetting())
                flushPendingSave();
        });
    }
}

void NewHomeChatDrawerRoleSettingController::onInit()
{
    if (m_appSetting && m_appSetting->curAssistant())
        init();
}

qint64 NewHomeChatDrawerRoleSettingController::_draftId() const
{
    // Zero when no record is loaded or it carries no draft id; saves and publishes then go to id
    // 0.
    return aiAssistants ? aiAssistants->draftId.value_or(0) : 0;
}

// A save is waiting exactly while the debounce timer runs.
bool NewHomeChatDrawerRoleSettingController::hasPendingSave() const { return debounceTimer->isActive(); }

void NewHomeChatDrawerRoleSettingController::init()
{
    // Flushed before aiAssistants is replaced below, because _sendSave reads the draft id from it
    // and must send to the old draft.
    flushPendingSave();
    const auto current = m_appSetting ? m_appSetting->curAssistant() : nullptr;
    // Raising the load number makes replies to earlier loads fail the load == m_loadSeq test
    // below.
    const quint64 load = ++m_loadSeq;
    // With edited and lastSubmitted both null, sameRecord sees them equal, so edits made before
    // the draft arrives start no save.
    edited.reset();
    lastSubmitted.reset();
    hasUnpublishedChanges.set(false);
    m_publishAfterSaves = false;
    if (!current) {
        draftState.set(DraftState::none);
        return;
    }
    aiAssistants = current;
    // Only an own assistant has a draft: asking for another one's only earns a refusal.
    if (!current->is_editable) {
        draftState.set(DraftState::none);
        return;
    }
    draftState.set(DraftState::loading);
    // The record's id is preferred, then assistantId; with neither, 0 is sent.
    const qint64 id = current->id.value_or(current->assistantId.value_or(0));
    m_homeService.getAssistantByDraft(
        this, QString::number(id),
        [this, load](const Assistant &draft) {
            if (load == m_loadSeq)
                _onDraftLoaded(draft);
        },
        [this, load] {
            if (load == m_loadSeq)
                draftState.set(DraftState::failed);
        });
}

void NewHomeChatDrawerRoleSettingController::_onDraftLoaded(const Assistant &draft)
{
    if (m_appSetting)
        m_appSetting->curDraftId = draft->draftId.value_or(0);
    aiAssistants = draft;
    // edited and lastSubmitted start equal, so no save is due until a field changes.
    edited = draft->copy();
    lastSubmitted = draft->copy();
    nameController.set(draft->name.value_or(QString()));
    promptController.set(draft->prompt);
    introController.set(draft->intro);
    briefIntroController.set(draft->brief_intro);
    curDialogueMode.set(selectionFor(draft->dialogue_mode, &AiDialogueModeEnum::continuous));
    curReplyStyle.set(selectionFor(draft->reply_style, &AiReplyStyleEnum::friendly));
    curReplyLanguage.set(selectionFor(draft->reply_language, &AiReplyLanguageEnum::chinese));
    curReplyAccuracy.set(selectionFor(draft->reply_diversity, &AiReplyAccuracyEnum::normal));
    // Filling the list from the draft is not an edit.
    m_reactToDatasets = false;
    linkedDatasets.assignAll(draft->datasets);
    m_reactToDatasets = true;
    hasUnpublishedChanges.set(draft->has_unpublished_changes.value_or(false));
    draftState.set(DraftState::loaded);
}

void NewHomeChatDrawerRoleSettingController::checkNeedUpdate(bool isNeedRefreshPreview)
{
    if (sameRecord(lastSubmitted, edited))
        return;
    // Recorded as submitted at once, before the timer fires, so calls with no new edit do not
    // restart the wait.
    lastSubmitted = edited ? edited->copy() : nullptr;
    // Only the last edit's flag survives: a name edit (false) made within the wait after a prompt
    // edit (true) sends the save with no preview refresh.
    m_pendingRefresh = isNeedRefreshPreview;
    debounceTimer->start(Durations::roleSaveDebounce);
}

QList<qint64> NewHomeChatDrawerRoleSettingController::getDatasetIds() const
{
    QList<qint64> ids;
    for (const auto &dataset : linkedDatasets) {
        if (dataset)
            ids << dataset->id;
    }
    return ids;
}

void NewHomeChatDrawerRoleSettingController::onNameChanged(const QString &text)
{
    nameController.set(text);
    if (edited)
        edited->name = text;
    checkNeedUpdate();
}

void NewHomeChatDrawerRoleSettingController::onBriefIntroChanged(const QString &text)
{
    briefIntroController.set(text);
    if (edited)
        edited->brief_intro = text;
    checkNeedUpdate();
}

void NewHomeChatDrawerRoleSettingController::onPromptChanged(const QString &text)
{
    promptController.set(text);
    if (edited)
        edited->prompt = text;
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::onIntroChanged(const QString &text)
{
    introController.set(text);
    if (edited)
        edited->intro = text;
    // The preview's opening line follows the intro as typed, before any save.
    updateLocalBriefIntro(text);
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::setCurDialogueMode(const AiDialogueModeEnum *value)
{
    curDialogueMode.set(value);
    // value must not be null: _sendSave reads its wire value.
    if (edited)
        edited->dialogue_mode = value->wireValue();
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::setCurReplyStyle(const AiReplyStyleEnum *value)
{
    curReplyStyle.set(value);
    if (edited)
        edited->reply_style = value->wireValue();
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::setCurReplyLanguage(const AiReplyLanguageEnum *value)
{
    curReplyLanguage.set(value);
    if (edited)
        edited->reply_language = value->wireValue();
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::setCurReplyAccuracy(const AiReplyAccuracyEnum *value)
{
    curReplyAccuracy.set(value);
    if (edited)
        edited->reply_diversity = value->wireValue();
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::deleteDataset(const std::shared_ptr<DataSetListModel> &record)
{
    // Pointers are compared, so only that exact record is removed; the list listener then records
    // the edit, as it does for setLinkedDatasets.
    linkedDatasets.removeWhere([&](const auto &d) { return d == record; });
}

void NewHomeChatDrawerRoleSettingController::setLinkedDatasets(const DataSetList &datasets)
{
    linkedDatasets.assignAll(datasets);
}

void NewHomeChatDrawerRoleSettingController::_onLinkedDatasetsChanged()
{
    // False from construction until the first draft loads, and while a loaded draft fills the
    // list.
    if (!m_reactToDatasets)
        return;
    if (edited)
        edited->datasets = linkedDatasets.items();
    checkNeedUpdate(true);
}

void NewHomeChatDrawerRoleSettingController::updateLocalBriefIntro(const QString &text)
{
    if (m_host)
        m_host->showOpeningLine(text);
}

void NewHomeChatDrawerRoleSettingController::_updateRoleInfo(bool isNeedRefreshPreview)
{
    // Sends only while the settings panel is shown; a close sends a waiting save through
    // flushPendingSave instead.
    if (!m_appSetting || !m_appSetting->showMoreSetting())
        return;
    _sendSave(isNeedRefreshPreview);
}

void NewHomeChatDrawerRoleSettingController::flushPendingSave()
{
    if (!debounceTimer->isActive())
        return;
    debounceTimer->stop();
    // The panel is closing: its preview needs no refresh.
    _sendSave(false);
}

void NewHomeChatDrawerRoleSettingController::_sendSave(bool isNeedRefreshPreview)
{
    const quint64 save = ++m_saveSeq;
    // The draft id is captured now, so a reply that arrives after another assistant was loaded is
    // recognised as stale.
    const qint64 draftId = _draftId();
    ++m_savesInFlight;
    const auto finished = [this](bool ok) {
        // Example: two saves out and publish pressed; the first reply brings the count to 1 and
        // publishes nothing, the second brings it to 0 and its success decides between publishing
        // and the failure toast.
        --m_savesInFlight;
        // "发布" pressed meanwhile: the published assistant takes the last saved edit. Had the
        // save failed, publishing would drop that edit unseen: the user hears the click was not done.
        if (m_savesInFlight == 0 && std::exchange(m_publishAfterSaves, false)) {
            if (ok)
                _publish();
            else
                kavriCommonToast(QStringLiteral("保存失败，未能发布"), 2);
        }
        emit saveFinished(ok);
    };
    // The values are read from the boxes and selections at send time, not from edited.
    m_homeService.updateRole(
        this, QString::number(draftId), nameController(), curDialogueMode()->wireValue(), curReplyStyle()->wireValue(),
        curReplyLanguage()->wireValue(), curReplyAccuracy()->wireValue(), promptController(), briefIntroController(),
        introController(), linkedDatasets.items(),
        [this, save, draftId, isNeedRefreshPreview, finished](const Assistant &reply) {
            // Only the newest save of the draft shown says whether it differs from the assistant.
            const bool current = draftId == _draftId();
            if (save == m_saveSeq && current)
                hasUnpublishedChanges.set(reply->has_unpublished_changes.value_or(false));
            if (isNeedRefreshPreview && current && m_host && m_appSetting && m_appSetting->showMoreSetting())
                m_host->refreshPreview(reply->draftId.value_or(0));
            finished(true);
        },
        [finished] { finished(false); });
    // Emitted right after the request is handed over, before any reply.
    emit saveSent();
}

void NewHomeChatDrawerRoleSettingController::publishRoleInfo()
{
    // Stopping the timer keeps the same save from going out a second time when the timer would
    // have fired.
    if (debounceTimer->isActive()) {
        debounceTimer->stop();
        m_publishAfterSaves = true;
        _sendSave(m_pendingRefresh);
        return;
    }
    // Saves are already out but unanswered: the publish waits for the last of them so it does not
    // publish an older state of the draft.
    if (m_savesInFlight > 0) {
        m_publishAfterSaves = true;
        return;
    }
    _publish();
}

void NewHomeChatDrawerRoleSettingController::_publish()
{
    // Only the success reply has a handler; on it the unpublished flag clears.
    m_homeService.publishRole(this, QString::number(_draftId()), [this] {
        kavriCommonToast(QStringLiteral("发布成功"), 1);
        hasUnpublishedChanges.set(false);
        const auto assistant = m_appSetting ? m_appSetting->curAssistant() : nullptr;
        // Other screens hear of the publish through events: the assistant is selected again, and
        // the custom assistant and dataset lists refresh.
        EventManager::fireEvent(SelectAiAssistantEvent{assistant, true, true, false});
        EventManager::fireEvent(RefreshCustomAiAssistantEvent{});
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        emit published();
    });
}
