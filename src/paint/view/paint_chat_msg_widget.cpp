/*
 * Draws one row of the task pane: a PaintChatAiItemView body on a rounded ground whose shade
 * follows hover, plus a menu button that is shown only while this row's card is the hovered task.
 * Hover is not decided here: entering and moving over the row report the card to the controller,
 * and the controller's hovered task id comes back through sync, which also lets the body rebuild
 * itself. The menu button opens a popup with save, copy and delete. While the popup is open,
 * leaving the row does not clear the hover. Delete asks for confirmation before the controller
 * removes the card.
 */
#include "paint/view/paint_chat_msg_widget.h"

#include "config/kavri_utils.h"
#include "paint/home_paint_chat_controller.h"
#include "ui/material_icons.h"
#include "ui/save_photo_utils.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/widgets/custom_context_menu.h"
#include "ui/widgets/ink_well_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {
// Side padding around the body is 15 px and vertical padding is 5 px (kPadding - 10).
constexpr int kPadding = 15;
const QColor kRed(0xFFFF5252);
constexpr char16_t kMoreHoriz = 0xe5d3; // the font's "more_horiz"

// Builds one 160 x 48 popup row: an 18 px glyph and a plain-text label, both in the given colour.
// The label takes the stretch, so the text fills the space after the icon.
QWidget *menuEntry(char16_t icon, const QString &text, const QColor &color)
{
    auto *row = new QWidget;
    row->setFixedSize(160, 48);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(10);
    auto *glyph = new QLabel(row);
    glyph->setPixmap(MaterialIcons::pixmap(icon, 18, color));
    auto *label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(color.name()));
    layout->addWidget(glyph);
    layout->addWidget(label, 1);
    return row;
}
} // namespace

PaintChatMsgWidget::PaintChatMsgWidget(Card card, int contentWidth, HomePaintChatController *controller,
                                       PaintChatAiItemView::ActionFn onAction,
                                       std::function<void(const Card &)> onRetry, QWidget *parent)
    : QWidget(parent), _chatMsgModel(std::move(card)), m_controller(controller)
{
    setMouseTracking(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding - 10, kPadding, kPadding - 10);
    // The body gets the same card pointer, so the row and its body always read the same model.
    m_body = new PaintChatAiItemView(_chatMsgModel, contentWidth, std::move(onAction), std::move(onRetry), controller,
                                     this);
    layout->addWidget(m_body);
    // The width is the body plus both side paddings, so a contentWidth of 600 gives a row 630 px
    // wide.
    setFixedWidth(contentWidth + 2 * kPadding);
    m_menuButton = new InkWellIcon(kMoreHoriz, [this] { _openMenu(); }, 20, false, 0, Qt::transparent,
                                   Qt::white, this);
    m_menuButton->setObjectName(QStringLiteral("paintCardMenu"));
    // The button stays hidden until sync finds this card hovered.
    m_menuButton->hide();
}

bool PaintChatMsgWidget::isHovered() const
{
    // An empty hover id matches nothing, so when no task is hovered no row counts as hovered, even
    // a card whose taskId is empty.
    return !hoverTaskId.isEmpty() && hoverTaskId == _chatMsgModel->taskId;
}

void PaintChatMsgWidget::sync(const QString &hover)
{
    // The body is synced on every call, whatever happens to the hover; it rebuilds only when what
    // it shows has changed.
    m_body->sync();
    if (hover != hoverTaskId) {
        const bool was = isHovered();
        hoverTaskId = hover;
        // The row repaints and toggles the button only when its own hovered state flips, so hover
        // moving between two other cards leaves this row alone.
        if (was != isHovered()) {
            m_menuButton->setVisible(isHovered());
            update();
        }
    }
}

// Must stay in step with _openMenu: save and copy appear only when the card has an image URL, and
// delete always appears.
QStringList PaintChatMsgWidget::menuEntries(const DrawPicChatModel &card)
{
    QStringList entries;
    if (!card.imageUrl.isEmpty())
        entries << QStringLiteral("保存图片") << QStringLiteral("复制图片");
    entries << QStringLiteral("删除信息");
    return entries;
}

void PaintChatMsgWidget::resizeEvent(QResizeEvent *)
{
    m_menuButton->adjustSize();
    // adjustSize runs first so the width used is current; the button is pinned 10 px from the
    // right edge and 15 px from the top.
    m_menuButton->move(width() - 10 - m_menuButton->width(), 15);
}

void PaintChatMsgWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isHovered() ? QColor(0xFF393939) : QColor(0xFF292929));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

void PaintChatMsgWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Re-reports only when the controller's hover is not already this card, for example after
    // another row took it, so a stream of moves does not call the controller each time.
    if (m_controller && hoverTaskId != _chatMsgModel->taskId)
        m_controller->onHoverChatItem(_chatMsgModel);
    QWidget::mouseMoveEvent(event);
}

void PaintChatMsgWidget::enterEvent(QEnterEvent *event)
{
    if (m_controller)
        m_controller->onHoverChatItem(_chatMsgModel);
    QWidget::enterEvent(event);
}

void PaintChatMsgWidget::leaveEvent(QEvent *event)
{
    // The popup takes the pointer, so the row gets a leave while the menu is open; skipping the
    // exit then keeps the row hovered and its button visible.
    if (m_controller && !m_menuOpen)
        m_controller->onExitChatItem();
    QWidget::leaveEvent(event);
}

void PaintChatMsgWidget::_openMenu()
{
    // The card and URL are copied into the actions, so they act on the card as it was when the
    // menu opened.
    const Card card = _chatMsgModel;
    auto *menu = new CustomContextMenu(this);
    // Each popup deletes itself when closed, so opening the menu again makes a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("paintCardMenuPopup"));
    const QString url = card->imageUrl;
    if (!url.isEmpty()) {
        menu->addAction(new CustomContextMenuItem(
            [] { return menuEntry(MaterialIcons::fileDownload, QStringLiteral("保存图片"), Qt::white); },
            [url] {
                // The suggested name is the address's last part: never a path.
                SavePhotoUtils::savePhoto(url, SavePhotoUtils::cleanFileName(KavriUtils::extractFileName(url))
                                                   + QStringLiteral(".jpg"));
            },
            menu));
        menu->addAction(new CustomContextMenuItem(
            [] { return menuEntry(MaterialIcons::contentCopy, QStringLiteral("复制图片"), Qt::white); },
            [url] { SavePhotoUtils::copyImageToClipboard(url); }, menu));
    }
    // Guarded pointer: the delete action does nothing if the row was destroyed while the menu was
    // open.
    QPointer<PaintChatMsgWidget> self(this);
    menu->addAction(new CustomContextMenuItem(
        [] { return menuEntry(MaterialIcons::deleteOutline, QStringLiteral("删除信息"), kRed); },
        [self] {
            if (self)
                self->_confirmDelete();
        },
        menu));
    m_menuOpen = true;
    // The row is the connection's context, so this handler is dropped if the row goes away before
    // the menu hides.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        // The pointer may have left while the menu was open.
        if (m_controller && !underMouse())
            m_controller->onExitChatItem();
    });
    // The popup opens at the button's bottom-left corner.
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void PaintChatMsgWidget::_confirmDelete()
{
    // The controller is guarded and the card copied because the confirm dialog is not owned by the
    // row and can outlive it.
    QPointer<HomePaintChatController> controller(m_controller);
    const Card card = _chatMsgModel;
    // The confirm lambda is made before show returns the dialog, so it holds a shared box that is
    // filled afterwards; the lambda then closes the same dialog it belongs to.
    auto dialog = std::make_shared<QPointer<KavriCommonDialog>>();
    *dialog = KavriCommonDialog::show(QStringLiteral("确定是否删除？"), [controller, card, dialog] {
        if (controller)
            controller->deleteMsgItem(card);
        closeAppDialog(dialog->data());
    });
}
