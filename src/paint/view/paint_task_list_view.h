#pragma once

#include "paint/view/paint_chat_msg_widget.h"

#include "ui/widgets/reversed_scroll_area.h"

#include <QPointer>

#include <map>
#include <unordered_map>
#include <vector>

// The reversed list of task cards: the newest at the bottom with 140 px below it, a short
// list at the top. Every card has a place, but only the cards near the viewport are rows
// (widgets); a card keeps its measured height when its row goes. Rows are kept per card and
// only the changed card is rebuilt; the position is reported to the controller's scroll
// controller (offset 0 is the newest).
class PaintTaskListView : public ReversedScrollArea
{
    Q_OBJECT
public:
    PaintTaskListView(HomePaintChatController *controller, int contentWidth, PaintChatAiItemView::ActionFn onAction,
                      std::function<void(const PaintChatMsgWidget::Card &)> onRetry, QWidget *parent = nullptr);

    // The rows made now, top to bottom (the oldest first).
    QList<PaintChatMsgWidget *> rows() const;
    // Brings the rows in line with the controller's list, the hovered task and the viewport.
    void syncNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _sync();
    // Cards in display order (the oldest first); drops what belonged to cards now gone.
    void _takeCards();
    // Rows for the cards near the viewport; true when a measured height changed.
    bool _place();
    void _layoutTops();
    int _height(const DrawPicChatModel *card) const;
    int _estimate(const DrawPicChatModel &card) const;

    QPointer<HomePaintChatController> m_controller;
    int m_contentWidth;
    PaintChatAiItemView::ActionFn m_onAction;
    std::function<void(const PaintChatMsgWidget::Card &)> m_onRetry;
    QWidget *m_content;
    std::vector<PaintChatMsgWidget::Card> m_cards; // display order
    std::vector<int> m_tops;                       // of each card, in display order
    std::unordered_map<const DrawPicChatModel *, int> m_measured;
    std::map<const DrawPicChatModel *, PaintChatMsgWidget *> m_rows;
    // Showing a row moves the hover (an enter or leave under a resting pointer), which asks
    // for another sync from inside this one; it runs after the current one instead.
    bool m_syncing = false;
    bool m_syncAgain = false;
};
