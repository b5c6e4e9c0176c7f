/*
 * Shows the controller's task cards as a virtualised column. Every card gets a top offset, but
 * only cards within one viewport height above or below the visible part get a PaintChatMsgWidget
 * row. A card's height is the measured value once it has had a row; before that it is an estimate
 * built from its picture size and buttons. syncNow is the single entry point, called on scrolling,
 * viewport resizes, content layout requests and changes to the controller's card list or hovered
 * task. It reloads the card order, then places rows, and repeats placement while measured heights
 * keep shifting the offsets.
 */
#include "paint/view/paint_task_list_view.h"

#include "model/paint/ai_paint_radio_mode_enum.h"
#include "paint/home_paint_chat_controller.h"
#include "ui/shell/no_scroll_behavior.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kLeft = 38;
constexpr int kTopSpace = 10;
constexpr int kBottomSpace = 140;
constexpr int kRowGap = 20;
// A row's own padding and its body's margins, around the content.
constexpr int kRowChrome = 2 * 5 + 2 * 10;
constexpr int kPromptLine = 30;
constexpr int kButtonRows = 190;
} // namespace

PaintTaskListView::PaintTaskListView(HomePaintChatController *controller, int contentWidth,
                                     PaintChatAiItemView::ActionFn onAction,
                                     std::function<void(const PaintChatMsgWidget::Card &)> onRetry, QWidget *parent)
    : ReversedScrollArea(controller ? &controller->scrollController : nullptr, parent), m_controller(controller),
      m_contentWidth(contentWidth), m_onAction(std::move(onAction)), m_onRetry(std::move(onRetry)),
      m_content(new QWidget)
{
    setObjectName(QStringLiteral("paintTaskList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    NoScrollBehavior::apply(this);
    // A row that grows or shrinks (its picture arrived) asks its parent for a layout.
    m_content->installEventFilter(this);
    viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncNow(); });

    if (m_controller) {
        m_controller->drawPicChatList.listen(this, [this] { syncNow(); });
        m_controller->hoverTaskId.listen(this, [this] { syncNow(); });
    }
    syncNow();
}

QList<PaintChatMsgWidget *> PaintTaskListView::rows() const
{
    QList<PaintChatMsgWidget *> out;
    for (const auto &card : m_cards) {
        if (const auto found = m_rows.find(card.get()); found != m_rows.end())
            out << found->second;
    }
    return out;
}

void PaintTaskListView::syncNow()
{
    if (!m_controller)
        return;
    // A call made while a sync runs only marks another pass. The loop below runs that pass once
    // the current one returns, and it stops early if the controller is destroyed, since
    // m_controller is a QPointer.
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

bool PaintTaskListView::eventFilter(QObject *watched, QEvent *event)
{
    // Content layout requests cover rows that change size; viewport resizes change which cards
    // count as near the view.
    if ((watched == m_content && event->type() == QEvent::LayoutRequest)
        || (watched == viewport() && event->type() == QEvent::Resize))
        syncNow();
    return ReversedScrollArea::eventFilter(watched, event);
}

void PaintTaskListView::_sync()
{
    _takeCards();
    // Heights measured while placing move the cards below them, and so what is near the
    // viewport; a few rounds settle it (a later layout request finishes the rest).
    for (int round = 0; round < 3 && _place(); ++round) {
    }
}

void PaintTaskListView::_takeCards()
{
    const auto &cards = m_controller->drawPicChatList.items();
    // The list holds the newest first; the pane shows it at the bottom.
    const bool same = cards.size() == m_cards.size()
                      && std::equal(cards.rbegin(), cards.rend(), m_cards.begin(),
                                    [](const auto &a, const auto &b) { return a.get() == b.get(); });
    // Identity decides here, not content: the same card objects in the same order keep every row
    // and measured height. A card changed in place is left to its row's sync in _place.
    if (same)
        return;
    m_cards.assign(cards.rbegin(), cards.rend());
    std::unordered_map<const DrawPicChatModel *, int> measured;
    std::map<const DrawPicChatModel *, PaintChatMsgWidget *> rows;
    // Measured heights and rows carry over only for cards still in the list, so whatever is left
    // in m_rows afterwards belongs to removed cards and is deleted.
    for (const auto &card : m_cards) {
        if (const auto found = m_measured.find(card.get()); found != m_measured.end())
            measured.emplace(found->first, found->second);
        if (const auto found = m_rows.find(card.get()); found != m_rows.end()) {
            rows.emplace(found->first, found->second);
            m_rows.erase(found);
        }
    }
    for (const auto &[card, row] : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows = std::move(rows);
    m_measured = std::move(measured);
    _layoutTops();
}

int PaintTaskListView::_estimate(const DrawPicChatModel &card) const
{
    // The picture height falls back in order: the known image height, then a placeholder height
    // above 1, then the height that the card's ratio mode gives at the content width.
    const double picture = card.imageHeight > 0 ? card.imageHeight
                           : card.placeholderHeight > 1
                               ? card.placeholderHeight
                               : AiPaintRadioModeEnum::calculateHeight(
                                     AiPaintRadioModeEnum::findFirstMatchingEnumString(card.parameters), m_contentWidth);
    const bool buttons = card.status == QLatin1String("SUCCESS") && !card.buttons.empty();
    // Example: a 300 px picture on a SUCCESS card with buttons gives 30 + 30 + 15 + 300 + 10 + 190
    // = 575. The same card without buttons gives 375.
    return kRowChrome + kPromptLine + 15 + int(picture) + (buttons ? 10 + kButtonRows : 0);
}

int PaintTaskListView::_height(const DrawPicChatModel *card) const
{
    const auto found = m_measured.find(card);
    return found != m_measured.end() ? found->second : _estimate(*card);
}

void PaintTaskListView::_layoutTops()
{
    m_tops.resize(m_cards.size());
    // Example: cards of 375 and 575 px get tops 10 and 405, and y ends at 1000. The trailing gap
    // is dropped and 140 added, so the content is 1120 px tall. With no cards it is 10 + 140 =
    // 150.
    int y = kTopSpace;
    for (size_t i = 0; i < m_cards.size(); ++i) {
        m_tops[i] = y;
        y += _height(m_cards[i].get()) + kRowGap;
    }
    const int total = (m_cards.empty() ? y : y - kRowGap) + kBottomSpace;
    if (m_content->minimumHeight() != total) {
        m_content->setMinimumHeight(total);
        // Sized now (the scroll area does it on this call), so the viewport below is the new one.
        setWidgetResizable(true);
    }
}

bool PaintTaskListView::_place()
{
    const int top = verticalScrollBar()->value();
    const int margin = viewport()->height();
    // Rows are kept for one viewport height above and below the visible part, so short scrolls
    // find them already built.
    const int from = top - margin;
    const int to = top + viewport()->height() + margin;
    // The first card that ends below `from`, then those that start above `to`.
    size_t first = 0;
    // The binary search relies on m_tops rising along the list, which is how _layoutTops builds
    // it.
    for (size_t hi = m_cards.size(); first < hi;) {
        const size_t mid = (first + hi) / 2;
        if (m_tops[mid] + _height(m_cards[mid].get()) <= from)
            first = mid + 1;
        else
            hi = mid;
    }
    size_t last = first;
    while (last < m_cards.size() && m_tops[last] < to)
        ++last;
    const auto near = [&](const DrawPicChatModel *card) {
        return std::any_of(m_cards.begin() + qsizetype(first), m_cards.begin() + qsizetype(last),
                           [card](const auto &c) { return c.get() == card; });
    };
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (near(it->first)) {
            ++it;
            continue;
        }
        it->second->hide();
        it->second->deleteLater();
        it = m_rows.erase(it);
    }

    const QString hover = m_controller->hoverTaskId();
    bool changed = false;
    for (size_t i = first; i < last; ++i) {
        const auto &card = m_cards[i];
        // operator[] inserts a null entry for a card without a row, and the next line fills that
        // entry.
        PaintChatMsgWidget *&row = m_rows[card.get()];
        if (!row)
            row = new PaintChatMsgWidget(card, m_contentWidth, m_controller, m_onAction, m_onRetry, m_content);
        row->sync(hover);
        // Measured after sync so the value matches the row's current content. Any difference from
        // the stored or estimated height marks the pass as changed.
        const int height = row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
        changed = changed || _height(card.get()) != height;
        m_measured[card.get()] = height;
    }
    // Tops are recomputed before any geometry is set, so rows below a resized one land at their
    // new offsets.
    if (changed)
        _layoutTops();
    for (size_t i = first; i < last; ++i) {
        PaintChatMsgWidget *row = m_rows[m_cards[i].get()];
        row->setGeometry(kLeft, m_tops[i], row->width(), m_measured[m_cards[i].get()]);
        if (!row->isVisible())
            row->show();
    }
    return changed;
}
