#pragma once

#include "base/controller.h"
#include "base/rx.h"

#include <QString>
#include <QStringList>

class AppSettingModel;
class HomeChatController;

// Which of the chat page's three side panels is open (conversation drawer, reference
// panel, role settings; at most one at a time) and what the reference panel shows.
class NewHomeChatDrawerController : public Controller
{
    Q_OBJECT
public:
    // The panel to reopen when the reference panel closes.
    static constexpr int kReturnToDrawer = 1;
    static constexpr int kReturnToRoleSettings = 2;
    static constexpr int kReturnToNone = -1;

    explicit NewHomeChatDrawerController(QObject *parent = nullptr);

    Rx<qint64> dropListHoverId{0};
    Rx<bool> showLeftDrawer{true};
    Rx<bool> showRightDrawer{false};
    Rx<QString> docUrl;
    Rx<QString> docTitle;
    QStringList docTexts;
    int docPage = 1;
    Rx<qint64> editNameId{0};
    int returnTo = kReturnToNone;

    // The drawer open, the reference panel closed: every change of the current assistant.
    void init();
    void setShowLeftDrawer(bool open);
    void setShowRightDrawer(bool open);
    void showMoreSettingView();
    void hideMoreSettingView();
    void showDocument(const QString &title, const QString &url, const QStringList &texts, int page);
    // The reference panel's close button: reopens the panel it covered.
    void closeDocument();
    void setEditNameId(qint64 id) { editNameId.set(id); }
    void setCurDropListHoverId(qint64 id) { dropListHoverId.set(id); }

    AppSettingModel *appSetting() const { return m_appSetting; }
    HomeChatController *chatController() const { return m_chat; }

private:
    void _closeAll();

    AppSettingModel *m_appSetting;
    HomeChatController *m_chat;
};
