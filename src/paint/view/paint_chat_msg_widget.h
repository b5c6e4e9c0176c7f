#pragma once

#include "paint/view/paint_chat_ai_item_view.h"

#include <QWidget>

class InkWellIcon;

// One row of the task pane: the card on its rounded ground, lighter while hovered, with
// the menu button (save, copy, delete) of a hovered card.
class PaintChatMsgWidget : public QWidget
{
    Q_OBJECT
public:
    using Card = PaintChatAiItemView::Card;

    PaintChatMsgWidget(Card card, int contentWidth, HomePaintChatController *controller,
                       PaintChatAiItemView::ActionFn onAction, std::function<void(const Card &)> onRetry,
                       QWidget *parent = nullptr);

    const Card &card() const { return _chatMsgModel; }
    // Follows the controller's hovered task and the card's own changes.
    void sync(const QString &hoverTaskId);
    bool isHovered() const;
    bool menuOpen() const { return m_menuOpen; }
    InkWellIcon *menuButton() const { return m_menuButton; }
    PaintChatAiItemView *body() const { return m_body; }
    // The entries of the menu a tap on the button opens.
    static QStringList menuEntries(const DrawPicChatModel &card);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _openMenu();
    void _confirmDelete();

    Card _chatMsgModel;
    QString hoverTaskId;
    bool m_menuOpen = false;
    HomePaintChatController *m_controller;
    PaintChatAiItemView *m_body;
    InkWellIcon *m_menuButton;
};
