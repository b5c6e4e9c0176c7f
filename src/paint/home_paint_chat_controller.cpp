/*
 * Keeps the user's drawing-task cards newest-first, loads them page by page, submits new drawing
 * requests and polls each running task with its own timer. The editor and action submissions first
 * put a placeholder card at index 0 and set `isSubmitting`. On success, `_committed` swaps that
 * placeholder for a SUBMITTED card and starts its poll; on failure, `_placeholderFailed` removes
 * it. Every request uses `m_session` as its context, so replacing that object in `clearForSignOut`
 * cuts off late replies. Poll state is kept in `pollTimers` and `pollCounts`, both keyed by task
 * id.
 */
#include "paint/home_paint_chat_controller.h"

#include "account/user_utils.h"
#include "base/durations.h"
#include "config/kavri_utils.h"

#include <QTimer>

namespace {
// This status marks the placeholder card. A card is removed as the placeholder only when it sits
// at the front and carries this status.
const QString kApiRequest = QStringLiteral("API_REQUEST");
// Counted outcomes (errors and non-final replies) after which a poll gives up.
constexpr int kPollLimit = 40;
// This is a distance in the scroll controller's pixels; beyond it the back-to-bottom button shows.
constexpr double kBackToBottomOffset = 300;
constexpr int kScrollToBottomMs = 200;

// Any other status, the empty string included, counts as still running.
bool isFinal(const QString &status) { return status == QLatin1String("SUCCESS") || status == QLatin1String("FAILURE"); }
} // namespace

// `m_session` is a child of the controller, so it is destroyed along with it.
HomePaintChatController::HomePaintChatController(QObject *parent)
    : Controller(parent), scrollController(this), m_session(new QObject(this))
{
}

void HomePaintChatController::onInit()
{
    connect(&scrollController, &ListScrollController::positionChanged, this, [this] { _onScroll(); });
}

void HomePaintChatController::_onScroll()
{
    // `isLoadingMore` stops a second load-more request from starting while one is still pending.
    if (scrollController.pixels() >= scrollController.maxScrollExtent() && loadFailed() && !isLoadingMore)
        _onLoadMore();
    showBackToBottom.set(scrollController.pixels() > kBackToBottomOffset);
}

void HomePaintChatController::_onLoadMore()
{
    // The same lambda serves as both the success and the error callback, so the flag is cleared on
    // either outcome.
    isLoadingMore = true;
    const auto done = [this] { isLoadingMore = false; };
    getConversationList(page + 1, done, done);
}

void HomePaintChatController::refresh()
{
    drawPicChatList.clear();
    getConversationList(1);
}

void HomePaintChatController::getConversationList(int requestedPage, Callback onSuccess, Callback onError)
{
    if (!UserUtils::checkIsLogin()) {
        drawPicChatList.clear();
        return;
    }
    isLoading.set(true);
    homeService.getPaintConversationChatList(
        m_session,
        [this, requestedPage, onSuccess](const std::optional<std::vector<Card>> &list) {
            isLoading.set(false);
            loadError.set(false);
            // A reply with no list ends here. The list and `page` stay unchanged, and `onSuccess`
            // is not run.
            if (!list)
                return;
            auto &cards = drawPicChatList.mutableItems();
            // The reply is appended in reverse order, so a reply of [a, b, c] is added as c, b, a.
            cards.insert(cards.end(), list->rbegin(), list->rend());
            // `page` moves forward only after a page has actually arrived, so a failed load-more
            // asks for the same page next time.
            page = requestedPage;
            loadFailed.set(false);
            if (onSuccess)
                onSuccess();
            drawPicChatList.refresh();
            // Every loaded page restarts polling for all IN_PROGRESS cards, which also resets
            // their counts.
            _checkChatListNeedFetch();
        },
        [this, onError] {
            loadError.set(true);
            isLoading.set(false);
            loadFailed.set(true);
            if (onError)
                onError();
        });
}

void HomePaintChatController::_checkChatListNeedFetch()
{
    // Copied first: a poll start never changes the list, but the ids are what matter.
    QStringList running;
    for (const Card &card : drawPicChatList) {
        if (card->status == QLatin1String("IN_PROGRESS"))
            running << card->taskId;
    }
    for (const QString &taskId : running)
        fetchProgress(taskId);
}

void HomePaintChatController::fetchProgress(const QString &taskId)
{
    // Indexing the map adds a null entry for a new id. The timer is created once per task and then
    // reused by later polls.
    QTimer *&timer = pollTimers[taskId];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, taskId] { _pollOnce(taskId); });
    }
    // Calling `start` on a running timer restarts its interval. The count is reset so the limit
    // applies again from zero.
    timer->start(Durations::paintPoll);
    pollCounts[taskId] = 0;
}

void HomePaintChatController::_stopPoll(const QString &taskId)
{
    // Stopping keeps both the timer and the count, so `fetchProgress` can restart the same task
    // later.
    const auto it = pollTimers.find(taskId);
    if (it != pollTimers.end())
        it->second->stop();
}

void HomePaintChatController::_pollOnce(const QString &taskId)
{
    // A tick does not wait for the previous request; each outcome counts as it arrives.
    homeService.paintImageFetch(
        m_session, taskId,
        [this, taskId](const MidjourneyData &data) {
            // The card is updated before the status check, so the final reply is still shown.
            _updateChatModelById(taskId, data);
            // A missing status is read as empty, which is not final, so polling goes on.
            if (isFinal(data.status.value_or(QString()))) {
                _stopPoll(taskId);
                return;
            }
            const auto count = pollCounts.find(taskId);
            // A count exists only once `fetchProgress` has run. With a limit of 40, the 41st
            // counted non-final reply stops the poll.
            if (count != pollCounts.end() && ++count->second > kPollLimit)
                _stopPoll(taskId);
        },
        [this, taskId] {
            const auto count = pollCounts.find(taskId);
            if (count != pollCounts.end() && ++count->second > kPollLimit) {
                // Unlike the success path, this error path also resets the count to zero when it
                // stops the poll.
                count->second = 0;
                _stopPoll(taskId);
            }
        });
}

void HomePaintChatController::_updateChatModelById(const QString &taskId, const MidjourneyData &data)
{
    const auto &cards = drawPicChatList.items();
    const auto it = std::find_if(cards.begin(), cards.end(), [&](const Card &c) { return c->taskId == taskId; });
    // A reply for a card that no longer exists, because it was deleted or the list was cleared, is
    // ignored.
    if (it == cards.end())
        return;
    DrawPicChatModel &card = **it;
    // Polls of one task overlap, so a running state may arrive after the final one.
    if (isFinal(card.status) && !isFinal(data.status.value_or(QString())))
        return;
    // Any field missing from the reply clears the matching card field to an empty string.
    card.status = data.status.value_or(QString());
    card.action = data.action.value_or(QString());
    card.textPrompt = data.textPrompt.value_or(QString());
    card.description = data.description.value_or(QString());
    card.parameters = data.parameters.value_or(QString());
    // With `textPrompt` present, the shown prompt is built from it and the parameters. Otherwise
    // it is the first non-empty value among `finalPrompt`, `prompt` and `promptEn`. If all three
    // are empty, `showPrompt` keeps its old value.
    if (data.textPrompt) {
        card.showPrompt = KavriUtils::getAiPaintShowStr(data.textPrompt, data.parameters);
    } else {
        const QString finalPrompt =
            data.properties ? data.properties->finalPrompt.value_or(QString()) : QString();
        for (const QString &candidate :
             {finalPrompt, data.prompt.value_or(QString()), data.promptEn.value_or(QString())}) {
            if (!candidate.isEmpty()) {
                card.showPrompt = candidate;
                break;
            }
        }
    }
    card.progress = data.progress.value_or(QString());
    card.imageUrl = data.imageUrl.value_or(QString());
    // This flag is reset on every poll reply, even when `imageUrl` has not changed.
    card.imageLoaded = false;
    card.buttons = data.buttons;
    drawPicChatList.refresh();
}

void HomePaintChatController::addTempPicChatModel(const QString &textPrompt, const QString &parameters)
{
    auto card = std::make_shared<DrawPicChatModel>();
    card->showPrompt = KavriUtils::getAiPaintShowStr(textPrompt, parameters);
    card->status = kApiRequest;
    card->parameters = parameters;
    drawPicChatList.insert(0, std::move(card));
}

void HomePaintChatController::removeTempPicChatModel()
{
    auto &cards = drawPicChatList.mutableItems();
    // If the front card is not a placeholder, the list is left as it is but is still refreshed.
    if (!cards.empty() && cards.front()->status == kApiRequest)
        cards.erase(cards.begin());
    drawPicChatList.refresh();
}

void HomePaintChatController::_addDrawPicChatModel(const MidjourneyCommitData &data, const QString &prompt,
                                                   const QString &action, const QString &parameters)
{
    auto &cards = drawPicChatList.mutableItems();
    // The placeholder check is repeated here because the describe, blend and shorten submissions
    // reach this point without adding a placeholder of their own.
    if (!cards.empty() && cards.front()->status == kApiRequest)
        cards.erase(cards.begin());
    auto card = std::make_shared<DrawPicChatModel>();
    // A missing `id` gives an empty string. The task id comes from the reply's `result` field.
    card->id = data.id ? QString::number(*data.id) : QString();
    card->taskId = data.result.value_or(QString());
    card->showPrompt = KavriUtils::getAiPaintShowStr(prompt, parameters);
    card->action = action;
    card->status = QStringLiteral("SUBMITTED");
    card->parameters = parameters;
    const QString taskId = card->taskId;
    drawPicChatList.insert(0, std::move(card));
    // SUBMITTED is not a final status, so the new card is polled from the moment it is committed.
    fetchProgress(taskId);
}

std::function<void(const MidjourneyCommitData &)>
HomePaintChatController::_committed(const QString &prompt, const QString &action, const QString &parameters,
                                    Callback onSuccess, bool withPlaceholder)
{
    return [this, prompt, action, parameters, onSuccess = std::move(onSuccess),
            withPlaceholder](const MidjourneyCommitData &data) {
        // Only the submissions that add a placeholder set `isSubmitting`, so only they clear it
        // here.
        if (withPlaceholder)
            isSubmitting.set(false);
        _addDrawPicChatModel(data, prompt, action, parameters);
        if (onSuccess)
            onSuccess();
    };
}

HomePaintChatController::Callback HomePaintChatController::_placeholderFailed(Callback onError)
{
    return [this, onError = std::move(onError)] {
        isSubmitting.set(false);
        removeTempPicChatModel();
        if (onError)
            onError();
    };
}

void HomePaintChatController::sendImageInfo(const QString &textPrompt, const QString &parameters,
                                            const QStringList &images, Callback onSuccess, Callback onError)
{
    // The placeholder goes in before the request is sent, so the card appears at once.
    addTempPicChatModel(textPrompt, parameters);
    isSubmitting.set(true);
    homeService.paintImage(m_session, textPrompt, parameters, images,
                           _committed(textPrompt, QStringLiteral("IMAGINE"), parameters, std::move(onSuccess), true),
                           _placeholderFailed(std::move(onError)));
}

void HomePaintChatController::sendActionInfo(const QString &textPrompt, const QString &parameters, bool isModal,
                                             const QString &customId, const QString &modalPrompt,
                                             const QString &taskId, Callback onSuccess, Callback onError)
{
    addTempPicChatModel(textPrompt, parameters);
    isSubmitting.set(true);
    homeService.paintImageActionPay(
        m_session, textPrompt, parameters, customId, isModal, modalPrompt, taskId,
        _committed(textPrompt, actionOfCustomId(customId), parameters, std::move(onSuccess), true),
        _placeholderFailed(std::move(onError)));
}

void HomePaintChatController::sendImageDescribe(const QString &image, Callback onSuccess, Callback onError)
{
    // This submission adds no placeholder, so `isSubmitting` is left untouched and `onError` is
    // passed through as it is.
    homeService.paintDescribe(m_session, image,
                              _committed(QStringLiteral("图生文"), QStringLiteral("IMAGINE"), QString(),
                                         std::move(onSuccess), false),
                              std::move(onError));
}

void HomePaintChatController::sendBlendInfo(const QString &dimensions, const QStringList &images,
                                            Callback onSuccess, Callback onError)
{
    homeService.blendImage(m_session, dimensions, images,
                           _committed(QStringLiteral("混图中"), QStringLiteral("IMAGINE"), QString(),
                                      std::move(onSuccess), false),
                           std::move(onError));
}

void HomePaintChatController::sendShortenInfo(const QString &textPrompt, const QString &parameters,
                                              Callback onSuccess, Callback onError)
{
    homeService.paintShorten(
        m_session, textPrompt, parameters,
        _committed(textPrompt, QStringLiteral("SHORTEN"), parameters, std::move(onSuccess), false),
        std::move(onError));
}

QString HomePaintChatController::actionOfCustomId(const QString &customId)
{
    // The first matching substring wins, so a customId that contains both "upsample" and
    // "variation" gives UPSCALE. A customId with no match gives "Action".
    if (customId.contains(QLatin1String("upsample")))
        return QStringLiteral("UPSCALE");
    if (customId.contains(QLatin1String("variation")))
        return QStringLiteral("VARIATION");
    if (customId.contains(QLatin1String("reroll")))
        return QStringLiteral("REROLL");
    return QStringLiteral("Action");
}

void HomePaintChatController::deleteMsgItem(const Card &card)
{
    // The card is removed only when the server reports success. The error callback is empty, so a
    // failed delete leaves the card in place. `std::erase` compares the shared pointers, so it
    // removes this exact card.
    homeService.deletePaintMsg(m_session, card->id, [this, card] {
        std::erase(drawPicChatList.mutableItems(), card);
        drawPicChatList.refresh();
        // After the poll stops, a reply already on its way finds no card and is dropped.
        _stopPoll(card->taskId);
    }, {});
}

void HomePaintChatController::scrollToBottom()
{
    // Offset 0 is the newest end of the list, since the view shows index 0 at the bottom.
    if (scrollController.hasClients())
        scrollController.animateTo(0, kScrollToBottomMs);
}

void HomePaintChatController::clearForSignOut()
{
    // The timers are stopped but kept, and so are their counts.
    for (const auto &[taskId, timer] : pollTimers)
        timer->stop();
    // Replies still under way belong to the previous session.
    delete m_session;
    // The new session object is the context for the next user's requests.
    m_session = new QObject(this);
    isSubmitting.set(false);
    isLoading.set(false);
    isLoadingMore = false;
    hoverTaskId.set(QString());
    drawPicChatList.clear();
}
