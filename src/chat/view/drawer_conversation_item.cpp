#include "chat/view/drawer_conversation_item.h"

#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/new_home_chat_drawer.h"
#include "config/app_setting_model.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/shell/window_popup.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/triangle_clipper.h"

#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 226;
constexpr int kHeight = 56;
constexpr int kIconSize = 18;
constexpr int kPopupWidth = 218;
constexpr int kPointerHeight = 9;
constexpr int kPopupInset = 12; // from the drawer's edge, as the list
const QColor kHoverGround(0x29, 0x29, 0x29);
const QColor kCurrentGround(0x3A, 0x3A, 0x3C);
const QColor kIconColor(0xC4, 0xC4, 0xC4);


// The box under the delete icon: a pointer triangle, `pointerX` from the box's left edge,
// over the inline delete question.
QWidget *deletePopupPanel(int pointerX, std::function<void()> onConfirm)
{
    auto *panel = new QWidget;
    panel->setFixedWidth(kPopupWidth);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *tip = new QWidget;
    ExTheme::fill(tip, QColor::fromRgba(0xFF292929)); // the box's ground
    auto *pointer = new TriangleClipper(tip, panel);
    pointer->setFixedSize(18, kPointerHeight);
    auto *pointerRow = new QHBoxLayout;
    pointerRow->setContentsMargins(pointerX - pointer->width() / 2, 0, 0, 0);
    pointerRow->addWidget(pointer);
    pointerRow->addStretch(1);
    column->addLayout(pointerRow);
    QPointer<QWidget> holder = panel;
    const auto confirm = [holder, onConfirm = std::move(onConfirm)] {
        onConfirm();
        if (WindowPopup *popup = WindowPopup::of(holder))
            popup->close();
    };
    column->addWidget(new KavriCommonAiDialogView(confirm, [] {}, QString(), panel));
    return panel;
}
} // namespace

QString DrawerConversationItem::shownTitle(const AiAssistantChatListItem &item)
{
    const QString title = item.title.value_or(QString());
    return title.isEmpty() ? QStringLiteral("新建对话") : title;
}

DrawerConversationItem::DrawerConversationItem(ChatItem item, HomeChatController *chat,
                                               NewHomeChatDrawerController *drawer, QWidget *parent)
    : InkWell({}, parent), m_item(std::move(item)), m_chat(chat), m_drawer(drawer)
{
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // A click takes the focus, so it leaves a title field being edited (which saves it).
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(QAccessible::ListItem);
    setLabel(shownTitle(*m_item));
    setSelected(isCurrent());
    setOnTap([this] {
        if (!isCurrent() && m_chat)
            m_chat->clickConversation(m_item);
    });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 14, 0);
    row->setSpacing(8);
    auto *icon = new InkWellIcon(MaterialIcons::chatBubbleOutline, {}, kIconSize, false, 0, Qt::transparent, kIconColor, this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setFocusPolicy(Qt::NoFocus); // a picture, not a control
    icon->setAccessibleRole(QAccessible::Graphic);
    row->addWidget(icon);

    const bool editing = isEditing();
    if (editing) {
        // A field shapes all of its text: a title longer than a line shows is cut.
        m_field = new QLineEdit(shownLine(shownTitle(*m_item)), this);
        m_field->setPlaceholderText(QStringLiteral("请输入修改的标题"));
        m_field->setAccessibleName(QStringLiteral("对话标题"));
        m_field->setFixedHeight(40);
        m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: 1px solid "
                                              "#5a5a5a; border-radius: 6px; padding: 0 6px; font-size: 14px; }"));
        // Enter or leaving the field ends the rename (editingFinished skips a focus loss
        // without an edit).
        connect(m_field, &QLineEdit::returnPressed, this, &DrawerConversationItem::_save);
        m_field->installEventFilter(this);
        row->addWidget(m_field, 1);
        // At once, but after the list has been laid out.
        QMetaObject::invokeMethod(m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); },
                                  Qt::QueuedConnection);
    } else {
        // Cut to the room the row leaves it, in the font it is drawn in.
        m_title = new ElidedLabel(shownTitle(*m_item), this);
        m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14px; background: transparent;"));
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_title, 1);
    }
    if (isCurrent()) {
        if (editing) {
            m_check = new InkWellIcon(MaterialIcons::check, [this] { _save(); }, kIconSize, false, 0, Qt::transparent,
                                      kIconColor, this);
            m_check->setAccessibleName(QStringLiteral("保存标题"));
            row->addWidget(m_check);
        } else {
            m_edit = new InkWellIcon(MaterialIcons::edit, [this] {
                if (m_drawer)
                    m_drawer->setEditNameId(chatId());
            }, kIconSize, false, 0, Qt::transparent, kIconColor, this);
            m_delete = new InkWellIcon(MaterialIcons::deleteOutline, [this] { _confirmDelete(); }, kIconSize, false, 0,
                                       Qt::transparent, kIconColor, this);
            m_edit->setAccessibleName(QStringLiteral("编辑标题"));
            m_delete->setAccessibleName(QStringLiteral("删除对话"));
            row->addWidget(m_edit);
            row->addWidget(m_delete);
        }
    }
    if (m_chat)
        m_chat->hoverChatId.listen(this, [this] { update(); });
}

bool DrawerConversationItem::isCurrent() const
{
    const AppSettingModel *setting = AppSettingModel::current();
    const auto current = setting ? setting->curChat() : nullptr;
    return current && current->id == m_item->id;
}

bool DrawerConversationItem::isEditing() const { return m_drawer && m_item->id && m_drawer->editNameId() == *m_item->id; }

bool DrawerConversationItem::eventFilter(QObject *watched, QEvent *event)
{
    // Escape gives up the rename: the old title stays.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        _endEditing(false);
        return true;
    }
    // The user leaves the field (click, Tab, another window). A context menu keeps the edit
    // going, and a list rebuild that removes the field is no decision of the user's.
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
            _save();
    }
    return InkWell::eventFilter(watched, event);
}

void DrawerConversationItem::_save() { _endEditing(true); }

void DrawerConversationItem::_endEditing(bool save)
{
    if (m_saved || !m_field)
        return;
    m_saved = true; // Enter and the focus loss that follows end it once
    // Left as it was, nothing is renamed (an untitled conversation keeps waiting for its
    // generated title); the field holds a long title cut, so only an edit is saved.
    if (save && m_chat && m_field->isModified() && m_field->text() != shownLine(shownTitle(*m_item)))
        m_chat->editConversationName(m_field->text(), m_item);
    if (m_drawer)
        m_drawer->setEditNameId(0);
}

void DrawerConversationItem::_confirmDelete()
{
    QPointer<HomeChatController> chat = m_chat;
    const ChatItem item = m_item;
    // Centred under the icon unless that would cross the drawer's right edge.
    const QPoint below = m_delete->mapTo(window(), QPoint(m_delete->width() / 2, m_delete->height()));
    int left = below.x() - kPopupWidth / 2;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<NewHomeChatDrawer *>(w))
            left = std::min(left, w->mapTo(window(), QPoint(w->width(), 0)).x() - kPopupWidth - kPopupInset);
    }
    QWidget *panel = deletePopupPanel(below.x() - left, [chat, item] {
        if (!chat || !chat->chatListModel())
            return;
        // The group is looked up now: the list may have grown while the box was open.
        for (NewAiChatListDateModel &group : chat->chatListModel()->records) {
            if (std::find(group.list.begin(), group.list.end(), item) != group.list.end()) {
                chat->deleteConversation(group.date, item);
                return;
            }
        }
    });
    WindowPopup::open(this, panel, QPoint(left, below.y() + 2));
}

void DrawerConversationItem::paintEvent(QPaintEvent *)
{
    const bool hovered = m_chat && m_item->id && m_chat->hoverChatId() == *m_item->id;
    const QColor ground = hovered ? kHoverGround : isCurrent() ? kCurrentGround : QColor(Qt::transparent);
    if (ground.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);
    p.fillPath(path, ground);
}

void DrawerConversationItem::enterEvent(QEnterEvent *)
{
    if (m_chat)
        m_chat->setCurHoverChatId(chatId());
}

void DrawerConversationItem::mouseMoveEvent(QMouseEvent *)
{
    if (m_chat)
        m_chat->setCurHoverChatId(chatId());
}

void DrawerConversationItem::leaveEvent(QEvent *)
{
    if (m_chat)
        m_chat->setCurHoverChatId(0);
}

// The press goes on to the list, which a drag scrolls.
void DrawerConversationItem::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }

void DrawerConversationItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}
