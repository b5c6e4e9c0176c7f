#include "paint/view/paint_task_list_view.h"

#include "paint/home_paint_chat_controller.h"
#include "ui/shell/no_scroll_behavior.h"

#include <QVBoxLayout>

namespace {
constexpr int kBottomSpace = 140;
constexpr int kRowGap = 20;
} // namespace

PaintTaskListView::PaintTaskListView(HomePaintChatController *controller, int contentWidth,
                                     PaintChatAiItemView::ActionFn onAction,
                                     std::function<void(const PaintChatMsgWidget::Card &)> onRetry, QWidget *parent)
    : ReversedScrollArea(controller ? &controller->scrollController : nullptr, parent), m_controller(controller),
      m_contentWidth(contentWidth), m_onAction(std::move(onAction)), m_onRetry(std::move(onRetry)),
      m_content(new QWidget), m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("paintTaskList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_column->setContentsMargins(38, 10, 0, kBottomSpace);
    m_column->setSpacing(kRowGap);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    NoScrollBehavior::apply(this);

    if (m_controller) {
        m_controller->drawPicChatList.listen(this, [this] { syncNow(); });
        m_controller->hoverTaskId.listen(this, [this] { syncNow(); });
    }
    syncNow();
}

void PaintTaskListView::syncNow()
{
    if (!m_controller)
        return;
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    do {
        m_syncAgain = false;
        _sync();
    } while (m_syncAgain && m_controller);
    m_syncing = false;
}

void PaintTaskListView::_sync()
{
    const auto &cards = m_controller->drawPicChatList.items();
    std::map<const DrawPicChatModel *, PaintChatMsgWidget *> kept;
    QList<PaintChatMsgWidget *> order;
    order.reserve(qsizetype(cards.size()));
    // The list holds the newest first; the pane shows it at the bottom.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        const auto found = m_rows.find(it->get());
        PaintChatMsgWidget *row = nullptr;
        if (found != m_rows.end()) {
            row = found->second;
            m_rows.erase(found);
        } else {
            row = new PaintChatMsgWidget(*it, m_contentWidth, m_controller, m_onAction, m_onRetry, m_content);
        }
        kept.emplace(it->get(), row);
        order << row;
    }
    for (const auto &[card, row] : m_rows)
        row->deleteLater();
    m_rows = std::move(kept);
    if (order != m_order) {
        m_order = std::move(order);
        for (PaintChatMsgWidget *row : std::as_const(m_order))
            m_column->removeWidget(row);
        for (PaintChatMsgWidget *row : std::as_const(m_order))
            m_column->addWidget(row);
        for (PaintChatMsgWidget *row : std::as_const(m_order))
            row->show();
    }
    const QString hover = m_controller->hoverTaskId();
    for (PaintChatMsgWidget *row : std::as_const(m_order))
        row->sync(hover);
}
