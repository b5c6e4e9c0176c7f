/*
 * Builds the drawer's assistant popup from the selector controller's list, with one hoverable
 * entry per assistant whose id is at least 1, in a scroll area sized to the entries. Each entry
 * reports hover to the drawer controller, and that controller's hover id in turn shows the entry's
 * delete icon. Choosing closes the popup before calling the selector, with attach true only when a
 * key made the tap. Deleting hides the popup while a confirm dialog is open, then either closes it
 * or restores it.
 */
#include "chat/view/drawer_assistant_menu.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/ui_feedback.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "ui/material_icons.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/shell/window_popup.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/control_access.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/key_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 260;
constexpr int kMaxHeight = 400;
// The height of one entry; the menu's height below is the entry count times this, plus the
// column's 8 px of margins.
constexpr int kEntryHeight = 48;
constexpr int kAvatar = 32;
// The assistant id that deleteEntry refuses to delete, showing a toast instead.
constexpr qint64 kOfficialId = 1;

// One assistant of the menu; it reports the pointer to the drawer's hover mark, and tells
// whether it was chosen by a key.
class MenuEntry : public InkWell
{
public:
    MenuEntry(qint64 assistantId, NewHomeChatDrawerController *drawer, QWidget *parent)
        : InkWell({}, parent), m_id(assistantId), m_drawer(drawer)
    {
        setFixedHeight(kEntryHeight);
        setCursor(Qt::PointingHandCursor);
        setAccessibleRole(QAccessible::MenuItem);
    }
    bool byKeys() const { return m_byKeys; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The flag is true only while the base handler runs, so a tap it fires from Return or
        // Space reads byKeys() as true, and a mouse tap reads false.
        m_byKeys = true;
        InkWell::keyPressEvent(event);
        m_byKeys = false; // a chosen entry is deleted later, from the event loop
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        m_byKeys = true;
        InkWell::keyReleaseEvent(event);
        m_byKeys = false;
    }
    void enterEvent(QEnterEvent *event) override
    {
        InkWell::enterEvent(event);
        if (m_drawer)
            m_drawer->setCurDropListHoverId(m_id);
    }
    void leaveEvent(QEvent *event) override
    {
        InkWell::leaveEvent(event);
        // Setting the hover id to 0 on leave hides the delete icon of every entry.
        if (m_drawer)
            m_drawer->setCurDropListHoverId(0);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (isHovered() || hasFocus())
            QPainter(this).fillRect(rect(), QColor(255, 255, 255, 20));
    }

private:
    qint64 m_id;
    QPointer<NewHomeChatDrawerController> m_drawer;
    bool m_byKeys = false;
};
} // namespace

DrawerAssistantMenu *DrawerAssistantMenu::open(QWidget *anchor, SelectAiAssistantController *select,
                                               NewHomeChatDrawerController *drawer)
{
    auto *menu = new DrawerAssistantMenu(select, drawer);
    // The popup's top-left corner sits 4 px below the anchor's bottom-left corner, in the
    // coordinates of the anchor's window.
    WindowPopup::open(anchor, menu, anchor->mapTo(anchor->window(), QPoint(0, anchor->height() + 4)));
    return menu;
}

DrawerAssistantMenu::DrawerAssistantMenu(SelectAiAssistantController *select, NewHomeChatDrawerController *drawer)
    : m_select(select), m_drawer(drawer)
{
    setObjectName(QStringLiteral("assistantMenu"));
    setAttribute(Qt::WA_StyledBackground);
    ControlAccess::setRole(this, QAccessible::PopupMenu);
    setStyleSheet(QStringLiteral("#assistantMenu { background: #292929; border-radius: 8px; }"
                                 "QLabel { color: white; font-size: 14px; background: transparent; }"));
    if (select) {
        for (qsizetype i = 0; i < select->userAssistantList.size(); ++i) {
            const Assistant &a = select->userAssistantList[i].ai_assistant;
            // Null entries and ids below 1 are skipped; an absent id counts as 0.
            if (a && a->assistantId.value_or(0) >= 1) // the create tile is not an assistant to chat with
                m_assistants.push_back(a);
        }
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int i = 0; i < int(m_assistants.size()); ++i) {
        QWidget *entry = _entry(i);
        m_entries.push_back(entry);
        column->addWidget(entry);
    }
    // The entries are the menu's items: the arrows move the focus between them.
    KeyList::attach(content, QAccessible::MenuItem);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // For example, 3 assistants give 3*48+8 = 152 px; 10 would give 488, which is capped to 400
    // and the rest scrolls.
    setFixedSize(kWidth, qMin(kMaxHeight, int(m_assistants.size()) * kEntryHeight + 8));
}

QWidget *DrawerAssistantMenu::_entry(int index)
{
    const Assistant &a = m_assistants[size_t(index)];
    auto *entry = new MenuEntry(*a->assistantId, m_drawer, nullptr);
    // The index is captured by value, so it must stay in step with m_assistants, which only the
    // constructor fills.
    entry->setOnTap([this, index, entry] { _choose(index, entry->byKeys()); });
    entry->setLabel(a->name.value_or(QString()));
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(10);
    CommonImageOptions avatar;
    avatar.width = kAvatar;
    avatar.height = kAvatar;
    avatar.isCircle = true;
    row->addWidget(new CommonImageView(a->avatar.value_or(QString()), avatar, entry));
    auto *name = new QLabel(entry);
    name->setTextFormat(Qt::PlainText);
    name->setText(elidedLine(a->name.value_or(QString()), name->fontMetrics(), 160));
    row->addWidget(name, 1);
    auto *removeIcon = new InkWellIcon(MaterialIcons::deleteOutline, [this, index] { deleteEntry(index); }, 18, true, 4,
                                   QColor(255, 255, 255, 30), QColor(0xC4, 0xC4, 0xC4), entry);
    removeIcon->setAccessibleName(QStringLiteral("删除助理"));
    row->addWidget(removeIcon);
    // The delete icon shows only on the entry under the pointer.
    const qint64 id = *a->assistantId;
    // Compares the drawer's hover id with this entry's id; with no drawer the icon stays hidden.
    const auto sync = [this, removeIcon, id] { removeIcon->setVisible(m_drawer && m_drawer->dropListHoverId() == id); };
    sync();
    if (m_drawer)
        m_drawer->dropListHoverId.listen(removeIcon, sync);
    return entry;
}

void DrawerAssistantMenu::_close()
{
    if (WindowPopup *popup = WindowPopup::of(this))
        popup->close();
}

void DrawerAssistantMenu::chooseEntry(int index) { _choose(index, false); }

void DrawerAssistantMenu::_choose(int index, bool attach)
{
    // An index out of range, such as one passed to chooseEntry, is ignored.
    if (index < 0 || index >= int(m_assistants.size()))
        return;
    // The assistant is copied before _close, so the call below still holds it.
    const Assistant chosen = m_assistants[size_t(index)];
    _close();
    if (m_select)
        m_select->onClickConsultantItem(chosen, attach);
}

void DrawerAssistantMenu::deleteEntry(int index)
{
    if (index < 0 || index >= int(m_assistants.size()))
        return;
    const Assistant assistant = m_assistants[size_t(index)];
    // The assistant whose id is kOfficialId gets a toast and is never detached.
    if (assistant->id == kOfficialId) {
        kavriCommonToast(QStringLiteral("官方AI助理不能删除"), 2);
        return;
    }
    // The menu steps aside while the question is asked and comes back on "取消".
    QPointer<WindowPopup> popup = WindowPopup::of(this);
    if (popup)
        popup->hide();
    // The pointer is shared and filled after show returns, so the confirm callback, which is built
    // before that, can still find and close its dialog.
    auto dialog = std::make_shared<QPointer<KavriCommonDialog>>();
    // These are guarded copies: each callback does nothing for a controller or popup that has
    // already been destroyed.
    QPointer<SelectAiAssistantController> select = m_select;
    *dialog = KavriCommonDialog::show(
        QStringLiteral("确定是否删除？"),
        [select, assistant, popup, dialog] {
            // Detaching comes first; then the dialog and the hidden popup are closed.
            if (select)
                select->detachAiAssitant(assistant, [] {});
            closeAppDialog(dialog->data());
            if (popup)
                popup->close();
        },
        [popup] {
            // Cancel shows the popup again and gives the focus back to it.
            if (popup) {
                popup->show();
                popup->setFocus();
            }
        });
    // Closed any other way (Esc, a tap beside it), the dialog takes the stepped-aside menu along.
    if (*dialog && popup) {
        // After a cancel the popup is visible again and survives; only a popup still hidden when
        // the dialog goes is closed.
        connect(dialog->data(), &QObject::destroyed, popup, [popup] {
            if (!popup->isVisible())
                popup->close();
        });
    }
}
