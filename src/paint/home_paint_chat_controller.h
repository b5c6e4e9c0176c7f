#pragma once

#include "base/controller.h"
#include "base/list_scroll_controller.h"
#include "base/rx.h"
#include "model/paint/draw_pic_chat_model.h"
#include "net/home_service.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QTimer;
struct MidjourneyCommitData;

// The long-lived controller of image generation: the cards of the user's drawing tasks,
// the task list, the submissions of the editor and of the cards' buttons, and one 2 s poll
// per new task until it succeeds, fails or gives up.
class HomePaintChatController : public Controller
{
    Q_OBJECT
public:
    using Card = std::shared_ptr<DrawPicChatModel>;
    using Callback = std::function<void()>;

    explicit HomePaintChatController(QObject *parent = nullptr);

    // Index 0 is the newest card; the pane shows it at the bottom.
    RxList<Card> drawPicChatList;
    Rx<bool> showBackToBottom{false};
    ListScrollController scrollController;
    Rx<bool> isLoading{false};
    Rx<bool> loadFailed{false};
    Rx<bool> loadError{false};
    Rx<QString> hoverTaskId;
    bool isLoadingMore = false;
    int page = 1;
    // Stopped timers and last counts stay until the same task is polled again.
    std::map<QString, QTimer *> pollTimers;
    std::map<QString, int> pollCounts;
    Rx<bool> isSubmitting{false};

    void onInit() override;

    void getConversationList(int page, Callback onSuccess = {}, Callback onError = {});
    void refresh();
    void fetchProgress(const QString &taskId);

    // `images` are Base64 texts of image files.
    void sendImageInfo(const QString &textPrompt, const QString &parameters, const QStringList &images,
                       Callback onSuccess, Callback onError);
    void sendActionInfo(const QString &textPrompt, const QString &parameters, bool isModal, const QString &customId,
                        const QString &modalPrompt, const QString &taskId, Callback onSuccess, Callback onError);
    void sendImageDescribe(const QString &image, Callback onSuccess, Callback onError);
    void sendBlendInfo(const QString &dimensions, const QStringList &images, Callback onSuccess, Callback onError);
    void sendShortenInfo(const QString &textPrompt, const QString &parameters, Callback onSuccess,
                         Callback onError);

    void deleteMsgItem(const Card &card);
    void onHoverChatItem(const Card &card) { hoverTaskId.set(card->taskId); }
    void onExitChatItem() { hoverTaskId.set(QString()); }
    void scrollToBottom();
    void refreshList() { drawPicChatList.refresh(); }

    // The end of a session: every poll stops, replies still under way are dropped, and the
    // cards go, so nothing of the previous user reaches the next one.
    void clearForSignOut();

    // The card kind of an action reply, from the button's customId.
    static QString actionOfCustomId(const QString &customId);

    void addTempPicChatModel(const QString &textPrompt, const QString &parameters);
    void removeTempPicChatModel();

private:
    void _addDrawPicChatModel(const MidjourneyCommitData &data, const QString &prompt, const QString &action,
                              const QString &parameters);
    void _updateChatModelById(const QString &taskId, const MidjourneyData &data);
    void _checkChatListNeedFetch();
    void _onLoadMore();
    void _onScroll();
    void _pollOnce(const QString &taskId);
    void _stopPoll(const QString &taskId);
    // The success path of every submission: the new card, then the caller's callback.
    std::function<void(const MidjourneyCommitData &)> _committed(const QString &prompt, const QString &action,
                                                                 const QString &parameters, Callback onSuccess,
                                                                 bool withPlaceholder);
    // The failure path of the two submissions with a placeholder.
    Callback _placeholderFailed(Callback onError);

    HomeService homeService;
    // The context of every request of the current session; replaced at sign-out so that
    // late replies are dropped.
    QObject *m_session = nullptr;
};
