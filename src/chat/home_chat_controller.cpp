/*
 * Runs the home chat: it picks the current assistant, loads that assistant's conversation list,
 * opens one conversation, loads its messages page by page, and keeps each conversation's unsent
 * composer text. The current assistant and chat live in AppSettingModel, and both lists are cached
 * in its aiCache, so a reopen shows cached data before asking the server. Most actions first pass
 * through stopRequestMsg so a running reply ends before the view changes, and most server replies
 * check that their assistant, chat or list object is still the one shown before touching state.
 * isLoading is tied to a token so only the newest load clears it; initSetting must run once to
 * connect the listeners and events.
 */
#include "chat/home_chat_controller.h"

#include "account/user_utils.h"
#include "model/assistant/available_ai_assistants.h"
#include "base/clock.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"
#include "config/kavri_utils.h"
#include "config/pref_keys.h"
#include "net/stream_utils.h"

#include <algorithm>

namespace {
// Duration of the animation scrollToBottom uses.
constexpr int kScrollToBottomMs = 200;

// Counts conversations across all date groups, for comparison with the server's total: groups of
// 20 and 5 against a total of 40 leave more to load.
qint64 conversationCount(const AiAssistantChatListModel &list)
{
    qint64 n = 0;
    for (const auto &group : list.records)
        n += qint64(group.list.size());
    return n;
}
} // namespace

// The preference store may be missing, which readPrefInt and writePrefInt tolerate; the app
// settings are used throughout, hence the assert.
HomeChatController::HomeChatController(QObject *parent)
    : Controller(parent),
      m_prefs(Registry::find<PreferenceStore>()),
      m_appSetting(Registry::find<AppSettingModel>())
{
    Q_ASSERT(m_appSetting);
}

// Drops the event handlers initSetting registered with this as owner, so no event reaches a
// destroyed controller.
HomeChatController::~HomeChatController() { EventManager::unregister(this); }

std::optional<qint64> HomeChatController::curAssistantId() const
{
    const auto &assistant = m_appSetting->curAssistant.value();
    return assistant ? assistant->assistantId : std::nullopt;
}

// -1 stands for no conversation, whether none is selected or it has no id; _keepDraft and
// _openConversation rely on that.
qint64 HomeChatController::curChatId() const
{
    const auto &chat = m_appSetting->curChat.value();
    return chat && chat->id ? *chat->id : -1;
}

// Also -1 when no store exists or the key was never written, matching the -1 written to forget a
// choice.
qint64 HomeChatController::readPrefInt(const QString &key) const
{
    return m_prefs ? m_prefs->getInt(key).value_or(-1) : -1;
}

void HomeChatController::writePrefInt(const QString &key, qint64 value)
{
    if (m_prefs)
        m_prefs->setInt(key, value);
}

// Each load takes a new token, and only the newest one's end clears isLoading: if load 5 starts
// and then load 6, load 5 ending leaves the state on, and load 6 ending clears it.
qint64 HomeChatController::_beginLoading()
{
    isLoading.set(true);
    return ++m_loadToken;
}

void HomeChatController::_endLoading(qint64 token)
{
    if (token == m_loadToken)
        isLoading.set(false);
}

void HomeChatController::initSetting()
{
    // Whether a message can be sent is recomputed whenever the text, the reply status or the
    // attachments change.
    inputController.listen(this, [this] { updateCheckCanSendMsg(); });
    chatStatus.listen(this, [this] { updateCheckCanSendMsg(); });
    attachments.listen(this, [this] { updateCheckCanSendMsg(); });
    m_appSetting->curAssistant.listen(this, [this] { _onAssistantChanged(); });
    // The two listeners of the position share one load-more check, so one position loads once.
    connect(&scrollController, &ListScrollController::positionChanged, this, [this] {
        _onScroll();
        // As soon as the newest message's end leaves the view, a way back to it shows.
        showBackToBottom.set(scrollController.pixels() > scrollController.trailingSpace());
    });
    connect(&scrollController, &ListScrollController::positionChanged, this, [this] { _onScroll(); });
    // Resets the gate that throttles assistant selection events.
    lastSelectEventMs = 0;
    EventManager::on<SelectAiAssistantEvent>([this](const SelectAiAssistantEvent &e) { onSelectAiAssistantEvent(e); },
                                             this);
    EventManager::on<DeleteAiAssistantEvent>([this](const DeleteAiAssistantEvent &e) { onDeleteAiAssistantEvent(e); },
                                             this);
    // Clearing the app settings means sign-out.
    connect(m_appSetting, &AppSettingModel::cleared, this, [this] { _resetForSignOut(); });
}

// Loads an older page once the list reaches its far end (offset 0 is the newest end, see
// scrollToBottom), while more pages exist and no other load runs.
void HomeChatController::_onScroll()
{
    // Without a conversation there is nothing older to load; the list may still report.
    if (scrollController.pixels() >= scrollController.maxScrollExtent() && hasMoreMsg() && !isLoadingMore
        && !isLoading() && m_appSetting->curChat.value())
        _onLoadMore();
}

void HomeChatController::_onLoadMore()
{
    // The flag is set before asking for the next page, so later scroll reports skip the load until
    // success or error clears it.
    isLoadingMore = true;
    getConversationList(msgPage + 1, [this] { isLoadingMore = false; }, [this] { isLoadingMore = false; });
}

// Only a different assistant id empties the conversation list and the attachments; a refreshed
// record of the same assistant keeps them.
void HomeChatController::_onAssistantChanged()
{
    const auto id = curAssistantId();
    if (id == m_listedAssistantId)
        return;
    m_listedAssistantId = id;
    chatListModel.set(nullptr);
    attachments.clear();
}

void HomeChatController::onSelectAiAssistantEvent(const SelectAiAssistantEvent &event)
{
    const qint64 now = Clock::monotonicMs();
    // An event arriving within selectAssistantGate of the last accepted one is ignored entirely.
    if (now - lastSelectEventMs <= qint64(Durations::selectAssistantGate.count()))
        return;
    lastSelectEventMs = now;
    // The assistant now current is remembered even when nothing is reloaded.
    writePrefInt(PrefKeys::lastAiAssistantId, curAssistantId().value_or(-1));
    if (!event.isNeedReload)
        return;
    chatListPage = 1;
    if (!event.isNeedNewChat) {
        getAiAssistantChatList();
        return;
    }
    // forceNew lets creatNewConversation pass its already-new check; it is reset right after,
    // because that check runs during the call.
    forceNew = true;
    creatNewConversation();
    forceNew = false;
    // The event's assistant is then fetched again and shown through _showFetchedAssistant.
    if (event.aiAssistant && event.aiAssistant->assistantId) {
        m_homeService.getAssistantInfo(this, QString::number(*event.aiAssistant->assistantId),
                                       [this](const HomeService::Assistant &assistant) { _showFetchedAssistant(assistant); });
    }
}

void HomeChatController::_showFetchedAssistant(const std::shared_ptr<AvailableAiAssistants> &assistant)
{
    // Observers hear of it even when the record is the one already current.
    if (m_appSetting->curAssistant.value() == assistant)
        m_appSetting->curAssistant.refresh();
    else
        m_appSetting->curAssistant.set(assistant);
}

// With no assistant current, or the current one deleted, the choice is cleared and the user's
// assistants are reloaded; deleting another assistant changes nothing here.
void HomeChatController::onDeleteAiAssistantEvent(const DeleteAiAssistantEvent &event)
{
    const auto &current = m_appSetting->curAssistant.value();
    if (current && !sameAssistantId(event.aiAssistant.get(), current.get()))
        return;
    m_appSetting->curAssistant.set(nullptr);
    writePrefInt(PrefKeys::lastAiAssistantId, -1);
    getUserAssistantList();
}

// Coming back without an assistant tries again to choose one.
void HomeChatController::onResume()
{
    if (!m_appSetting->curAssistant.value())
        getUserAssistantList();
}

// Needs a signed-in user. The assistant remembered under lastAiAssistantId wins, and when several
// entries match, the loop keeps the later one; otherwise the first entry is used. The chat list
// then loads with needCheckLast, so the last opened conversation reopens. A failure shows the
// error only when no assistant is current, so one already chosen stays usable.
void HomeChatController::getUserAssistantList()
{
    if (!UserUtils::checkIsLogin())
        return;
    stopRequestMsg(false, [this] {
        m_homeService.getUserAssistantList(this, [this](const std::vector<UserAssistantModel> &list) {
            assistantListError.set(false);
            const qint64 last = readPrefInt(PrefKeys::lastAiAssistantId);
            std::shared_ptr<AvailableAiAssistants> chosen;
            for (const auto &entry : list) {
                if (entry.ai_assistant && entry.ai_assistant->assistantId == last)
                    chosen = entry.ai_assistant;
            }
            // An empty list leaves the chat without an assistant.
            if (!chosen && !list.empty())
                chosen = list.front().ai_assistant;
            if (!chosen)
                return;
            m_appSetting->curAssistant.set(chosen);
            getAiAssistantChatList(true);
        }, [this] { assistantListError.set(!m_appSetting->curAssistant.value()); });
    });
}

// Resets paging and the error, then shows the current assistant's conversations from aiCache when
// a non-empty list is cached, and otherwise fetches page 1. Without an assistant id, the load ends
// at once.
void HomeChatController::getAiAssistantChatList(bool needCheckLast)
{
    stopRequestMsg(false, [this, needCheckLast] {
        const qint64 token = _beginLoading();
        chatListError.set(false);
        m_chatListCheckLast = needCheckLast;
        chatListPage = 1;
        hasMoreChatList.set(true);
        const auto assistant = m_appSetting->curAssistant.value();
        if (!assistant || !assistant->assistantId) {
            _endLoading(token);
            return;
        }
        const qint64 assistantId = *assistant->assistantId;
        // A record whose can_upload_file tests false is fetched again in full; the result is shown
        // only if that assistant is still current.
        if (!assistant->can_upload_file) {
            m_homeService.getAssistantInfo(this, QString::number(assistantId),
                                           [this, assistantId](const HomeService::Assistant &full) {
                                               if (curAssistantId() == assistantId)
                                                   _showFetchedAssistant(full);
                                           });
        }
        const auto cached = m_appSetting->aiCache.getAiAssistantChatListModel(assistantId);
        if (cached && !cached->records.empty()) {
            // The cached list may hold pages merged by load-more; go on after the last one.
            chatListPage = int(std::max<qint64>(1, cached->current));
            dealWithChatResult(assistantId, cached, needCheckLast);
            return;
        }
        m_homeService.getAiAssistantChatList(
            this, QString::number(assistantId), 1,
            [this, token, assistantId, needCheckLast](const std::shared_ptr<AiAssistantChatListModel> &list) {
                if (curAssistantId() != assistantId) {
                    _endLoading(token); // a reply for an assistant no longer current
                    return;
                }
                dealWithChatResult(assistantId, list, needCheckLast);
            },
            [this, token, assistantId] { _failChatList(token, assistantId); });
    });
}

void HomeChatController::_failChatList(qint64 token, qint64 assistantId)
{
    // Only the newest load of the assistant still current fails the pane.
    if (token == m_loadToken && curAssistantId() == assistantId)
        chatListError.set(true);
    // This token's loading state ends either way.
    _endLoading(token);
}

// The assistant list is retried first, since no conversation list loads without an assistant; the
// chat list is retried with the needCheckLast of its failed load.
void HomeChatController::retryFailedLoad()
{
    if (assistantListError())
        getUserAssistantList();
    else if (chatListError())
        getAiAssistantChatList(m_chatListCheckLast);
}

// Caches the list, then opens a conversation in it. An empty list gets one conversation created on
// the server, put into a new group of its own and opened.
void HomeChatController::dealWithChatResult(qint64 assistantId, const std::shared_ptr<AiAssistantChatListModel> &list,
                                            bool needCheckLast)
{
    m_appSetting->aiCache.setAiAssistantChatListModel(assistantId, list);
    if (list->records.empty()) {
        // No new token is taken: on success, opening the conversation goes on to a load with a
        // newer token, and on failure _failChatList ends this one.
        const qint64 token = m_loadToken;
        m_homeService.createAiAssistantNewConversatioin(
            this, assistantId,
            [this, token, assistantId, list](const ChatItem &item) {
                if (curAssistantId() != assistantId) {
                    _endLoading(token);
                    return;
                }
                list->records.push_back(NewAiChatListDateModel{QStringLiteral("今天"), {item}});
                chatListModel.set(list);
                chatListModel.refresh();
                m_appSetting->curChat.set(item);
                hasMoreChatList.set(false);
                _openConversation(item, true);
            },
            [this, token, assistantId] { _failChatList(token, assistantId); });
        return;
    }
    bool selected = false;
    // With needCheckLast, the conversation remembered under lastAiConversationId is opened when
    // any group holds it; otherwise the first conversation of the first group is opened. records
    // is not empty here, because the empty case returned above.
    if (needCheckLast) {
        const qint64 last = readPrefInt(PrefKeys::lastAiConversationId);
        for (const auto &group : list->records) {
            const auto it = std::find_if(group.list.begin(), group.list.end(),
                                         [last](const ChatItem &c) { return c && c->id == last; });
            if (it != group.list.end()) {
                _openConversation(*it, true);
                selected = true;
                break;
            }
        }
    }
    chatListModel.set(list);
    chatListModel.refresh();
    hasMoreChatList.set(conversationCount(*list) < list->total);
    if (!selected && !list->records.front().list.empty())
        _openConversation(list->records.front().list.front(), true);
}

void HomeChatController::clickConversation(const ChatItem &item) { _openConversation(item, false); }

// keepComposer is true for opens the code makes itself and false for a user's click, which also
// clears the attachments.
void HomeChatController::_openConversation(const ChatItem &item, bool keepComposer)
{
    stopRequestMsg(false, [this, item, keepComposer] {
        chatListError.set(false); // the pane shows the conversation chosen
        // Example: leaving 7 for 9 keeps 7's text as its draft and shows 9's draft; opening 9
        // again while in 9 leaves the composer as it is.
        const qint64 left = curChatId();
        // Runs while curChat still names the conversation being left, so a set errorFlag drops
        // that conversation's cached messages.
        _clearMessageList();
        const qint64 opened = item && item->id ? *item->id : -1;
        // The same conversation again keeps what is typed; another one gets its own draft.
        if (left != opened)
            _keepDraft();
        m_appSetting->curChat.set(item);
        writePrefInt(PrefKeys::lastAiConversationId, opened);
        // An automatic open with no conversation before it keeps anything already typed instead of
        // showing a draft.
        if (left != opened)
            _showDraft(keepComposer && left < 0);
        if (!keepComposer)
            attachments.clear();
        // Page 1 loads with the composer kept, so the draft just shown survives resetStatus.
        _getConversationList(1, {}, {}, true);
        emit conversationOpened();
    });
}

void HomeChatController::_keepDraft()
{
    // Keyed by the current chat, so this must run before curChat changes; an empty composer makes
    // the store forget that chat's draft.
    if (const qint64 id = curChatId(); id >= 0)
        m_drafts.keep(id, {inputController(), inputSelection()});
}

void HomeChatController::_showDraft(bool keepTyped)
{
    if (keepTyped && !inputController().isEmpty())
        return;
    // take removes the draft from the store; with no draft, the composer is emptied and the
    // selection is left as it is.
    const std::optional<ComposerDraft> draft = m_drafts.take(curChatId());
    inputController.set(draft ? draft->text : QString());
    if (draft)
        inputSelection.set(draft->selection);
}

void HomeChatController::_clearMessageList()
{
    // No page of the new list is loaded yet: a retry after a failed first page asks page 1.
    msgPage = 0;
    // A fresh list object makes replies still on their way for the old one fail their stillCurrent
    // check.
    msgList.set(std::make_shared<ChatMsgList>());
    msgEditing.set(0);
    msgIsHover.set(0);
    // An unanswered question was shown: the conversation's cached messages are dropped so the next
    // open fetches them from the server.
    if (errorFlag()) {
        errorFlag.set(false);
        if (m_appSetting->curChat.value())
            m_appSetting->aiCache.removeChatMsgModelList(curChatId());
    }
}

// keepComposer leaves the text and attachments in place; the rest of the view returns to a fresh
// conversation, and the list scrolls to its newest end.
void HomeChatController::resetStatus(bool keepComposer)
{
    msgEditing.set(0);
    if (!keepComposer) {
        inputController.set(QString());
        attachments.clear();
    }
    showBackToBottom.set(false);
    needCenterInput.set(false);
    scrollToBottom();
}

void HomeChatController::getConversationList(int page, Callback onSuccess, Callback onError)
{
    // The public entry never keeps the composer when page 1 resets the view.
    _getConversationList(page, std::move(onSuccess), std::move(onError), false);
}

void HomeChatController::_getConversationList(int page, Callback onSuccess, Callback onError, bool keepComposer)
{
    // Load-more's retry of a failed first page keeps what the user typed meanwhile.
    if (page == 1 && !isLoadingMore)
        resetStatus(keepComposer);
    const ChatItem chat = m_appSetting->curChat.value();
    // Without a conversation, the error callback runs and no load starts.
    if (!chat) {
        if (onError)
            onError();
        return;
    }
    const qint64 chatId = chat->id.value_or(-1);
    const qint64 token = _beginLoading();
    const ChatMsgListPtr list = msgList();
    const ChatMsgListPtr cached = m_appSetting->aiCache.getChatMsgModelList(chatId);
    const qint64 cachedPage = m_appSetting->aiCache.getChatMsgModelListPage(chatId);
    // The cache needs a page above 0 and an empty shown list, so load-more pages always come from
    // the server.
    if (cached && !cached->empty() && cachedPage > 0 && list->empty()) {
        msgList.set(cached);
        msgPage = int(cachedPage);
        hasMoreMsg.set(m_appSetting->aiCache.getChatMsgModelListLoadmore(chatId));
        updateNeedCenterInput();
        if (onSuccess)
            onSuccess();
        _endLoading(token);
        _deliverPendingQuestion(chatId, true);
        return;
    }
    // A reply is used only while its conversation and its list object are still the ones
    // shown; leaving and coming back gives a new list, so an old reply cannot duplicate.
    const auto stillCurrent = [this, chat, list] { return m_appSetting->curChat.value() == chat && msgList() == list; };
    m_homeService.getConversationChatList(
        this, page, chatId,
        [this, token, page, chatId, list, stillCurrent, onSuccess,
         onError](const ApiPageResult<ConversationListModel> &reply) {
            // A stale reply still ends its token and runs onError, so callers such as load-more
            // clear their flags.
            if (!stillCurrent()) {
                _endLoading(token);
                if (onError)
                    onError();
                return;
            }
            for (const auto &record : reply.records) {
                // Records that convertMsg cannot turn into a message are skipped.
                if (auto msg = KavriUtils::convertMsg(record))
                    list->push_back(std::move(msg));
            }
            msgPage = page;
            // Page 2 of 3 leaves more to load; page 3 of 3 does not.
            hasMoreMsg.set(page < reply.pages);
            _checkNeedRemoveFirstMsg();
            // The newest question has no answer (a failed reply is not kept): it can be asked again.
            if (page == 1 && !list->empty() && list->front()->isMe)
                errorFlag.set(true);
            updateNeedCenterInput();
            msgList.refresh();
            // Cached with its page and whether more remain, for the cache path above.
            m_appSetting->aiCache.setChatMsgModelList(chatId, list, msgPage, hasMoreMsg());
            if (onSuccess)
                onSuccess();
            _endLoading(token);
            if (page == 1)
                _deliverPendingQuestion(chatId, true);
        },
        [this, token, page, chatId, stillCurrent, onError] {
            const bool current = stillCurrent();
            _endLoading(token);
            // hasMoreMsg stays true after a failure, so scrolling can ask again.
            if (current)
                hasMoreMsg.set(true);
            if (onError)
                onError();
            // A failed first page still hands over a waiting question, into the composer, since it
            // cannot be sent.
            if (current && page == 1)
                _deliverPendingQuestion(chatId, false);
        });
}

void HomeChatController::_deliverPendingQuestion(qint64 loadedChatId, bool loaded)
{
    if (!m_pendingQuestion)
        return;
    // Cleared before use, so it is delivered once. It is sent only when page 1 of its own
    // conversation loaded; otherwise it goes into the composer so it is not lost.
    const QString question = *std::exchange(m_pendingQuestion, std::nullopt);
    if (loaded && m_pendingQuestionChatId == loadedChatId)
        sendRequestMsg(question);
    else
        inputController.set(question);
}

void HomeChatController::_checkNeedRemoveFirstMsg()
{
    auto &list = *msgList();
    // Removes the oldest message when its msgId is -1, it is not the user's, and other messages
    // exist; a lone message stays.
    if (list.size() > 1 && list.back()->msgId == -1 && !list.back()->isMe) {
        list.pop_back();
        msgList.refresh();
    }
}

void HomeChatController::updateNeedCenterInput()
{
    const auto &assistant = m_appSetting->curAssistant.value();
    // A conversation that holds a question of the user's is no longer a new one.
    const auto &list = *msgList();
    const bool asked = std::any_of(list.begin(), list.end(), [](const auto &m) { return m->isMe; });
    // An official assistant's conversation holding only its opening line centers the input; one
    // question from the user, or a second message, ends that.
    needCenterInput.set(assistant && assistant->is_official.value_or(false) && list.size() < 2 && !asked);
}

// Offset 0 is the newest end of the message list.
void HomeChatController::scrollToBottom() { scrollController.animateTo(0, kScrollToBottomMs); }

// Without a current assistant, this reloads the user's assistants instead. A conversation with at
// most one message already counts as new and only gets a toast, unless forceNew is set.
void HomeChatController::creatNewConversation(std::function<void(const ChatItem &)> onSuccess)
{
    const auto assistantId = curAssistantId();
    if (!m_appSetting->curAssistant.value() || !assistantId) {
        getUserAssistantList();
        return;
    }
    if (msgList()->size() <= 1 && !forceNew) {
        kavriCommonToast(QStringLiteral("已经处于新对话"), 0);
        return;
    }
    // The token is ended by a failed stop or creation; on success, the chat-list load that follows
    // takes a newer token.
    const qint64 token = _beginLoading();
    stopRequestMsg(
        false,
        [this, token, id = *assistantId, onSuccess] {
            m_homeService.createAiAssistantNewConversatioin(
                this, id,
                [this, id, onSuccess](const ChatItem &item) {
                    // The left conversation's text is kept before curChat moves to the new one.
                    _keepDraft();
                    m_appSetting->curChat.set(item);
                    // The user asked for this conversation: the composer starts empty, as on a click.
                    inputController.set(QString());
                    attachments.clear();
                    if (onSuccess)
                        onSuccess(item);
                    // The cached list lacks the new conversation, so it is dropped and the list is
                    // fetched again.
                    m_appSetting->aiCache.removeAiAssistantChatListModel(id);
                    getAiAssistantChatList();
                },
                [this, token] { _endLoading(token); });
        },
        [this, token] { _endLoading(token); });
}

void HomeChatController::getAiAssistantChatListLoadmore()
{
    const auto assistantId = curAssistantId();
    // The list's footer asks again while the end stays in view; one page at a time.
    const auto requested = chatListModel();
    // m_chatListLoadingMore names the list a page is being fetched for, so repeated footer
    // requests for that list are ignored until the reply. It is weak, so a dropped list blocks
    // nothing.
    if (!assistantId || (requested && m_chatListLoadingMore.lock() == requested))
        return;
    m_chatListLoadingMore = requested;
    // The page advances before the request and goes back on failure only if nothing else moved it
    // and the same list is still shown.
    chatListPage += 1;
    const int page = chatListPage;
    // The page belongs to the list shown now; a list reloaded meanwhile starts its own paging.
    m_homeService.getAiAssistantChatList(
        this, QString::number(*assistantId), page,
        [this, id = *assistantId, page, requested](const std::shared_ptr<AiAssistantChatListModel> &more) {
            _endChatListLoadMore(requested);
            const auto shown = chatListModel();
            if (curAssistantId() != id || !shown || shown != requested)
                return;
            // Groups merge by date: with A and B shown and a page holding B and C, B's
            // conversations join the existing B, and C is added after it.
            std::vector<NewAiChatListDateModel> appended;
            for (const auto &group : more->records) {
                const auto it = std::find_if(shown->records.begin(), shown->records.end(),
                                             [&](const NewAiChatListDateModel &g) { return g.date == group.date; });
                if (it != shown->records.end())
                    it->list.insert(it->list.end(), group.list.begin(), group.list.end());
                else
                    appended.push_back(group);
            }
            shown->records.insert(shown->records.end(), appended.begin(), appended.end());
            shown->current = page;
            // Shown again from the cache meanwhile, the paging restarted at the cache's page.
            chatListPage = std::max(chatListPage, page);
            chatListModel.refresh();
            hasMoreChatList.set(conversationCount(*shown) < shown->total);
        },
        [this, id = *assistantId, page, requested] {
            _endChatListLoadMore(requested);
            if (curAssistantId() == id && chatListPage == page && chatListModel() == requested)
                chatListPage -= 1;
        });
}

void HomeChatController::_endChatListLoadMore(const std::shared_ptr<AiAssistantChatListModel> &requested)
{
    // Only this list's marker is cleared; one set for a newer list stays.
    if (m_chatListLoadingMore.lock() == requested)
        m_chatListLoadingMore.reset();
}

void HomeChatController::editConversationName(const QString &title, const ChatItem &item)
{
    if (!item || !item->id)
        return;
    // Each rename bumps the conversation's counter, and a reply whose count is no longer the
    // latest is ignored. Renaming to A (1) and then to B (2) means A's reply sees 2 and changes
    // nothing.
    _saveTitle(title, item, ++m_userRenames[*item->id]);
}

void HomeChatController::_saveTitle(const QString &title, const ChatItem &item, int renames)
{
    const qint64 id = *item->id;
    m_homeService.editChatTitle(this, title, id, [this, title, item, id, renames] {
        if (m_userRenames.value(id) != renames)
            return; // the user renamed it again meanwhile
        item->title = title;
        // A list fetched again holds records of its own for the same conversation.
        const auto name = [&](AiAssistantChatListModel *list) {
            for (NewAiChatListDateModel &group : list->records) {
                for (const ChatItem &c : group.list) {
                    if (c && c->id == id)
                        c->title = title;
                }
            }
        };
        if (const auto shown = chatListModel())
            name(shown.get());
        // Cached lists of every assistant get the new title too, so a cached list shown later does
        // not keep the old one.
        for (const auto &cached : std::as_const(m_appSetting->aiCache.chatListCache)) {
            if (cached)
                name(cached.get());
        }
        if (const ChatItem current = m_appSetting->curChat.value(); current && current->id == id)
            current->title = title;
        chatListModel.refresh();
        // Records were changed in place, so both values are refreshed to notify.
        m_appSetting->curChat.refresh();
    });
}

void HomeChatController::deleteConversation(const QString &groupDate, const ChatItem &item)
{
    if (!item || !item->id)
        return;
    // The reply being written into it is stopped while the server still has the
    // conversation, as the user's own stop (no title for a conversation about to go); the
    // deletion then ends as it does while idle.
    if (m_appSetting->curChat.value() == item)
        stopRequestMsg(true, [this, groupDate, item] { _deleteConversation(groupDate, item); });
    else
        _deleteConversation(groupDate, item);
}

void HomeChatController::_deleteConversation(const QString &groupDate, const ChatItem &item)
{
    m_homeService.deleteConversatioin(this, *item->id, [this, groupDate, item] {
        // On success, the draft is forgotten and the conversation is removed from its group,
        // together with a group it leaves empty.
        m_drafts.forget(*item->id);
        // The group is looked up again: the shown list may have changed while deleting.
        if (const auto shown = chatListModel()) {
            for (auto it = shown->records.begin(); it != shown->records.end(); ++it) {
                if (it->date != groupDate || std::find(it->list.begin(), it->list.end(), item) == it->list.end())
                    continue;
                std::erase(it->list, item);
                if (it->list.empty())
                    shown->records.erase(it);
                break;
            }
        }
        chatListModel.refresh();
        // A conversation not shown ends here. Deleting the shown one empties the view, and the
        // assistant's list is fetched again without its cached copy.
        if (m_appSetting->curChat.value() != item)
            return;
        _clearMessageList();
        // A question sent while the deletion was on its way has no conversation left.
        if (chatStatus() == ChatStatusType::GENERATING)
            _dropRunningReply();
        m_appSetting->curChat.set(nullptr);
        if (const auto id = curAssistantId())
            m_appSetting->aiCache.removeAiAssistantChatListModel(*id);
        getAiAssistantChatList();
    });
}

void HomeChatController::createPreviewConversation(qint64 assistantId, std::function<void(const ChatItem &)> onCreated,
                                                   bool isFirstTime)
{
    // The first preview parks the current conversation in chatBeforePreview and always creates a
    // conversation; a later call with at most one message shown creates nothing, since the preview
    // is already fresh.
    if (m_appSetting->curChat.value() && !m_appSetting->chatBeforePreview.value()) {
        m_appSetting->chatBeforePreview.set(m_appSetting->curChat.value());
        isFirstTime = true;
    }
    if (!m_appSetting->curAssistant.value()) {
        // Without an assistant, only an error toast (type 2) is shown.
        kavriCommonToast(QStringLiteral("这里异常待定??"), 2);
        return;
    }
    if (msgList()->size() <= 1 && !isFirstTime)
        return;
    // A failed creation has no handler and changes nothing.
    stopRequestMsg(false, [this, assistantId, onCreated] {
        m_homeService.createAiAssistantNewConversatioinForPreview(
            this, assistantId,
            [this, onCreated](const ChatItem &item) {
                // The conversation being left keeps its text as a draft; the preview becomes
                // current, and its page 1 loads.
                _keepDraft();
                m_appSetting->curChat.set(item);
                _clearMessageList();
                if (const auto id = curAssistantId())
                    m_appSetting->aiCache.removeAiAssistantChatListModel(*id);
                getConversationList(1);
                if (onCreated)
                    onCreated(item);
            },
            {});
    });
}

void HomeChatController::closePreviewConversation()
{
    // Returns to the parked conversation and clears the parking; the current assistant is then
    // announced again through SelectAiAssistantEvent, which onSelectAiAssistantEvent handles.
    if (const auto parked = m_appSetting->chatBeforePreview.value()) {
        m_appSetting->curChat.set(parked);
        m_appSetting->chatBeforePreview.set(nullptr);
        _showDraft(false); // what was typed in the preview is not the parked conversation's
    }
    if (const auto assistant = m_appSetting->curAssistant.value())
        EventManager::fireEvent(SelectAiAssistantEvent{assistant, true, false, false});
}

void HomeChatController::_dropRunningReply()
{
    // Stops the reply in progress without waiting for its end: the bumped static token makes its
    // late events stale, and the status returns to idle.
    ++s_requestToken; // its late events no longer apply
    StreamUtils::closeStream(); // also one held by a stop under way
    chatStatus.set(ChatStatusType::IDLE);
    isStopping = false;
}

void HomeChatController::_resetForSignOut()
{
    // Returns every list, flag and paging value to its start, so nothing of the signed-out user
    // stays shown here or in the drafts.
    _dropRunningReply();
    m_pendingQuestion.reset();
    m_drafts.clear();
    msgList.set(std::make_shared<ChatMsgList>());
    attachments.clear();
    inputController.set(QString());
    assistantListError.set(false);
    chatListError.set(false);
    chatListModel.set(nullptr);
    errorFlag.set(false);
    msgEditing.set(0);
    msgIsHover.set(0);
    hoverChatId.set(0);
    ++m_loadToken; // no load of the previous user may end the next one's
    isLoading.set(false);
    isLoadingMore = false;
    m_chatListLoadingMore.reset();
    hasMoreMsg.set(true);
    hasMoreChatList.set(true);
    msgPage = 1;
    chatListPage = 1;
    needCenterInput.set(false);
    updateCheckCanSendMsg();
}
