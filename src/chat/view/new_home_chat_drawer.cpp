/*
 * Builds the left drawer as one column: a header with the avatar and the assistant button, the
 * new-conversation pill, and the virtual conversation list wrapped in a load-more layout, with two
 * buttons floating over the bottom corners and placed by hand in `resizeEvent`. The controllers
 * come from the registry and are held as QPointer, so each use checks them first. Their observable
 * values call back through `listen` to resync the header, the buttons or the list. List rebuilds
 * are merged into one queued call. The drawer's x follows `showLeftDrawer` through a PanelSlide
 * whose target comes from `_openX`, and its height follows the parent's.
 */
#include "chat/view/new_home_chat_drawer.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/drawer_assistant_menu.h"
#include "chat/view/drawer_conversation_list.h"
#include "config/app_setting_model.h"
#include "ui/material_icons.h"
#include "ui/plain_tool_tip.h"
#include "ui/shell/ex_theme.h"
#include "ui/shell/no_scroll_behavior.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/common_refresh_layout.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/panel_slide.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kTopGap = 20;
constexpr int kAvatar = 32;
constexpr int kMenuButtonWidth = 260;
constexpr int kMenuButtonHeight = 40;
constexpr int kNewChatHeight = 40;
constexpr int kNewChatInset = 28;
constexpr int kListInset = 12;
constexpr int kBottomGap = 50;
constexpr int kFloatingInset = 16;
constexpr int kFloatingBottom = 30;


// The box that names the current assistant and opens the assistant menu.
class AssistantButton : public InkWell
{
public:
    using InkWell::InkWell;
    // Each call resets the accessible role, the label and the tool tip, so the full name stays
    // readable when the painted text is cut.
    void setName(const QString &name)
    {
        m_name = name;
        setAccessibleRole(QAccessible::ButtonMenu);
        setLabel(name);
        setPlainToolTip(this, name); // drawn cut to the box
        update();
    }
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Half a pixel in on every side keeps the antialiased edge inside the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(box, isHovered() ? QColor(0x30, 0x32, 0x34) : QColor(0x29, 0x29, 0x29));
        QFont f = font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // 36 px are kept free at the right for the 24 px drop-down arrow drawn 32 px from the
        // edge.
        const QRect text = rect().adjusted(12, 0, -36, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, elidedLine(m_name, QFontMetrics(f), text.width()));
        MaterialIcons::draw(p, QRectF(width() - 32, (height() - 24) / 2.0, 24, 24), MaterialIcons::arrowDropDown, Qt::white);
    }

private:
    QString m_name;
};

} // namespace

NewHomeChatDrawer::NewHomeChatDrawer(QWidget *parent)
    : QWidget(parent), m_chat(Registry::find<HomeChatController>()), m_setting(AppSettingModel::current()),
      m_drawer(Registry::find<NewHomeChatDrawerController>()), m_select(Registry::find<SelectAiAssistantController>()),
      m_slide(new PanelSlide(this, [this] { return QPoint(_openX(), 0); }))
{
    ExTheme::fill(this, ExTheme::pcHomeLeftMenuColor());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kTopGap, 0, kBottomGap);
    column->setSpacing(0);
    column->addWidget(_buildHeader());
    column->addSpacing(20);

    InkWellIconTextOptions pill;
    pill.fontSize = 14;
    pill.iconSize = 18;
    pill.mBackgroundColor = ExTheme::pcHomeLeftMenuSelectedColor();
    pill.mRadius = kNewChatHeight / 2.0;
    m_newChat = new InkWellIconTextBtn(MaterialIcons::addComment, QStringLiteral("开启新对话"), [this] {
        if (m_chat)
            m_chat->creatNewConversation();
    }, pill, this);
    m_newChat->setFixedHeight(kNewChatHeight);
    auto *newChatRow = new QHBoxLayout;
    newChatRow->setContentsMargins(kNewChatInset, 0, kNewChatInset, 0);
    newChatRow->addWidget(m_newChat);
    column->addLayout(newChatRow);
    column->addSpacing(16);

    m_scroll = new DrawerConversationList(m_chat, m_drawer);
    NoScrollBehavior::apply(m_scroll); // the mouse drags the list
    // The initial load-more state comes from `hasMoreChatList`, and the listener below keeps it
    // current.
    m_refresh = new CommonRefreshLayout(m_scroll, m_chat && m_chat->hasMoreChatList(), [this] {
        if (m_chat)
            m_chat->getAiAssistantChatListLoadmore();
    }, this);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(kListInset, 0, kListInset, 0);
    listRow->addWidget(m_refresh);
    column->addLayout(listRow, 1);

    InkWellIconTextOptions floating;
    floating.fontSize = 14;
    floating.iconSize = 18;
    m_edit = new InkWellIconTextBtn(MaterialIcons::settings, QStringLiteral("编辑"), [this] {
        if (!m_chat || !m_setting)
            return;
        // The callback captures only this QPointer and not `this`, so a reply that arrives after
        // the drawer controller is gone does nothing.
        QPointer<NewHomeChatDrawerController> drawer = m_drawer;
        // The role settings open once their preview conversation exists.
        m_chat->createPreviewConversation(m_setting->curDraftId, [drawer](const auto &) {
            if (drawer)
                drawer->showMoreSettingView();
        }, true);
    }, floating, this);
    m_collapse = new InkWellIconTextBtn(MaterialIcons::keyboardDoubleArrowLeft, QStringLiteral("收起"), [this] {
        if (m_drawer)
            m_drawer->setShowLeftDrawer(false);
    }, floating, this);

    if (m_chat) {
        // A new list, a new current chat and a new edited title id all lead to a rebuild: the
        // highlight and the kept title field depend on them.
        m_chat->chatListModel.listen(this, [this] { _scheduleListRebuild(); });
        m_chat->hasMoreChatList.listen(this, [this] { m_refresh->setEnableLoad(m_chat->hasMoreChatList()); });
    }
    if (m_setting) {
        m_setting->curChat.listen(this, [this] { _scheduleListRebuild(); });
        m_setting->curAssistant.listen(this, [this] {
            _syncHeader();
            _syncButtons();
        });
        m_setting->showMoreSetting.listen(this, [this] { _syncButtons(); });
    }
    if (m_drawer) {
        m_drawer->editNameId.listen(this, [this] { _scheduleListRebuild(); });
        m_drawer->showLeftDrawer.listen(this, [this] { m_slide->slide(true); });
    }
    // Watching the parent lets `eventFilter` keep the drawer as tall as the parent.
    if (parent) {
        parent->installEventFilter(this);
        resize(kWidth, parent->height());
    } else {
        resize(kWidth, height());
    }
    // The listeners fire only on later changes, so the first state is drawn here by hand.
    _syncHeader();
    _syncButtons();
    _rebuildList();
    m_slide->slide(false);
}

QWidget *NewHomeChatDrawer::_buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(12);
    m_avatarHost = new QWidget(header);
    m_avatarHost->setFixedSize(kAvatar, kAvatar);
    // A margin-less layout lets the one image view fill the 32 px host; `_syncHeader` replaces its
    // content.
    new QHBoxLayout(m_avatarHost);
    m_avatarHost->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_avatarHost);
    auto *button = new AssistantButton([this] {
        if (m_select)
            DrawerAssistantMenu::open(m_assistantButton, m_select, m_drawer);
    }, header);
    button->setFixedSize(kMenuButtonWidth, kMenuButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    m_assistantButton = button;
    row->addWidget(button);
    row->addStretch(1);
    return header;
}

void NewHomeChatDrawer::_syncHeader()
{
    // With no current assistant, the button reads "暂未选择AI助理" and the launcher image stands in for
    // the avatar.
    const auto assistant = m_setting ? m_setting->curAssistant() : nullptr;
    static_cast<AssistantButton *>(m_assistantButton)
        ->setName(assistant ? assistant->name.value_or(QString()) : QStringLiteral("暂未选择AI助理"));
    QLayout *layout = m_avatarHost->layout();
    // Cleared first so a new assistant replaces the old image instead of adding a second one.
    clearLayout(layout);
    CommonImageOptions avatar;
    avatar.width = kAvatar;
    avatar.height = kAvatar;
    avatar.isCircle = true;
    const QString url = assistant ? assistant->avatar.value_or(QString()) : QStringLiteral("assets/images/ic_launcher.png");
    layout->addWidget(new CommonImageView(url, avatar, m_avatarHost));
}

void NewHomeChatDrawer::_syncButtons()
{
    const auto assistant = m_setting ? m_setting->curAssistant() : nullptr;
    // "编辑" shows only for an editable assistant, and "收起" hides while the role settings are shown.
    m_edit->setVisible(assistant && assistant->is_editable);
    m_collapse->setVisible(!m_setting || !m_setting->showMoreSetting());
    // The floating buttons are children of the drawer, not of the column, so raising them keeps
    // them over the list beneath.
    m_edit->raise();
    m_collapse->raise();
}

void NewHomeChatDrawer::_scheduleListRebuild()
{
    // One rebuild for a burst of changes, and never inside the handler of a widget it removes
    // (the title field saves from its own focus-out).
    if (std::exchange(m_rebuildQueued, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the rebuild, so a change made during it queues another rebuild instead of
        // being lost.
        m_rebuildQueued = false;
        _rebuildList();
    }, Qt::QueuedConnection);
}

void NewHomeChatDrawer::_rebuildList()
{
    m_scroll->rebuild();
    // The load-more layout is reset after every rebuild, once the list has its new rows.
    m_refresh->reset();
}

QList<DrawerConversationItem *> NewHomeChatDrawer::conversationItems() const { return m_scroll->items(); }

int NewHomeChatDrawer::_openX() const
{
    // With no drawer controller the drawer counts as open; closed, it sits one window width to the
    // left, fully off screen.
    const bool open = !m_drawer || m_drawer->showLeftDrawer();
    return open ? 0 : -(window() ? window()->width() : width());
}

void NewHomeChatDrawer::finishSlide() { m_slide->finish(); }

bool NewHomeChatDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // During a slide, only the height is refitted; the running slide keeps control of the
    // position.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        resize(kWidth, parentWidget()->height());
        if (!m_slide->isRunning())
            move(_openX(), 0);
    }
    return QWidget::eventFilter(watched, event);
}

void NewHomeChatDrawer::resizeEvent(QResizeEvent *)
{
    // Both buttons share one y from the edit button's height, 30 px above the bottom and 16 px in
    // from each side.
    const int y = height() - kFloatingBottom - m_edit->sizeHint().height();
    m_edit->adjustSize();
    m_collapse->adjustSize();
    m_edit->move(kFloatingInset, y);
    m_collapse->move(width() - kFloatingInset - m_collapse->width(), y);
    m_edit->raise();
    m_collapse->raise();
}
