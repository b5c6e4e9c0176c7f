#pragma once

#include "paint/view/paint_chat_msg_widget.h"

#include "ui/widgets/reversed_scroll_area.h"

#include <QPointer>

#include <map>

class QVBoxLayout;

// The reversed list of task cards: the newest at the bottom with 140 px below it, a short
// list at the top. Rows are kept per card and only the changed card is rebuilt; the
// position is reported to the controller's scroll controller (offset 0 is the newest).
class PaintTaskListView : public ReversedScrollArea
{
    Q_OBJECT
public:
    PaintTaskListView(HomePaintChatController *controller, int contentWidth, PaintChatAiItemView::ActionFn onAction,
                      std::function<void(const PaintChatMsgWidget::Card &)> onRetry, QWidget *parent = nullptr);

    // Top to bottom: the oldest card first.
    QList<PaintChatMsgWidget *> rows() const { return m_order; }
    // Brings the rows in line with the controller's list and hovered task.
    void syncNow();

private:
    void _sync();

    QPointer<HomePaintChatController> m_controller;
    int m_contentWidth;
    PaintChatAiItemView::ActionFn m_onAction;
    std::function<void(const PaintChatMsgWidget::Card &)> m_onRetry;
    QWidget *m_content;
    QVBoxLayout *m_column;
    std::map<const DrawPicChatModel *, PaintChatMsgWidget *> m_rows;
    QList<PaintChatMsgWidget *> m_order;
    // Showing a row moves the hover (an enter or leave under a resting pointer), which asks
    // for another sync from inside this one; it runs after the current one instead.
    bool m_syncing = false;
    bool m_syncAgain = false;
};
