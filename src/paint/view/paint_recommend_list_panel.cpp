/*
 * Shows recommended works by category: a sideways strip of flat tab buttons above a stack with one
 * vertically scrolling masonry page per category. _rebuild tears down and recreates every tab and
 * page from the controller's category list, at construction and each time that list notifies.
 * _select is where the current page changes, the tabs are restyled and the chosen tab is scrolled
 * into view, whether the call comes from a tab click, a swipe or a rebuild. Each masonry page
 * places its cells itself and reports its height for a given width, so its scroll area can size
 * it.
 */
#include "paint/view/paint_recommend_list_panel.h"

#include "model/paint/ai_paint_radio_mode_enum.h"
#include "paint/paint_recommend_list_controller.h"
#include "paint/view/paint_recommend_list_item_view.h"
#include "ui/plain_mnemonic_text.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/key_list.h"
#include "ui/widgets/tab_label.h"
#include "ui/shell/no_scroll_behavior.h"
#include "ui/shell/page_swipe.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

namespace {
constexpr int kColumns = 4;
// kSide is the left and right margin of both the tab strip and the masonry columns.
constexpr int kSide = 38;
// Empty space added under the tallest column.
constexpr int kBottomSpace = 100;

// Wraps `content` in a frameless scroll area whose viewport and content are see-through, with the
// content resized to the area. A horizontal strip shows no scroll bars at all; a vertical one
// hides only the horizontal bar.
QScrollArea *transparentScroll(QWidget *content, Qt::Orientation orientation)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    if (orientation == Qt::Horizontal) {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    NoScrollBehavior::apply(scroll);
    scroll->setWidget(content);
    return scroll;
}
} // namespace

PaintRecommendMasonryPage::PaintRecommendMasonryPage(const std::vector<PaintRecommendModel> &works, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paintRecommendPage"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the scroll area ask heightForWidth how tall the page must be at its
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KeyList::attach(this);
    for (const PaintRecommendModel &work : works) {
        m_cells.push_back(new PaintRecommendListItemView(work, this));
        // Each cell's ratio is stored at the same index as the cell, since _place reads the two
        // vectors in step.
        m_ratios.push_back(AiPaintRadioModeEnum::getRatioByName(work.ratio));
    }
}

// A greedy masonry pass: each cell in turn goes to the column that is currently shortest, with
// ties going to the leftmost. It gets the column width and a height of that width divided by its
// ratio. For width 800 the columns are (800 − 76) / 4 = 181 wide, and a cell of ratio 0.5 is 362
// high. With `move` false nothing moves, so heightForWidth reuses the same pass. The result is the
// tallest column plus 100.
int PaintRecommendMasonryPage::_place(int width, bool move) const
{
    const double columnWidth = std::max(1.0, double(width - 2 * kSide) / kColumns);
    std::array<double, kColumns> heights{};
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const auto shortest = size_t(std::min_element(heights.begin(), heights.end()) - heights.begin());
        const double h = columnWidth / m_ratios[i];
        if (move)
            m_cells[i]->setGeometry(int(kSide + shortest * columnWidth), int(heights[shortest]), int(columnWidth),
                                    int(h));
        heights[shortest] += h;
    }
    return int(*std::max_element(heights.begin(), heights.end())) + kBottomSpace;
}

int PaintRecommendMasonryPage::heightForWidth(int width) const { return _place(width, false); }

// The cells are placed for the new width, and the minimum height is set to what they need, so the
// scroll area can reach the last row.
void PaintRecommendMasonryPage::resizeEvent(QResizeEvent *)
{
    _place(width(), true);
    setMinimumHeight(heightForWidth(width()));
}

PaintRecommendListPanel::PaintRecommendListPanel(PaintRecommendListController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_pages(new QStackedWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(12);
    auto *tabStrip = new QWidget;
    m_tabRow = new QHBoxLayout(tabStrip);
    // The strip's side margins match the pages' kSide, so the first tab lines up with the first
    // column.
    m_tabRow->setContentsMargins(kSide, 0, kSide, 0);
    m_tabRow->setSpacing(24);
    m_tabScroll = transparentScroll(tabStrip, Qt::Horizontal);
    m_tabScroll->setFixedHeight(44);
    // The wheel turns the strip sideways; it has nothing to scroll up or down.
    m_tabScroll->viewport()->installEventFilter(this);
    column->addWidget(m_tabScroll);
    column->addWidget(m_pages, 1);
    // A swipe reports a step, and only a step that lands on an existing tab changes the selection.
    // Swiping past the first or last category does nothing.
    new PageSwipe(m_pages, [this](int step) {
        const int next = _tabController + step;
        if (next >= 0 && next < m_tabs.size())
            _select(next);
    });
    // Without a controller the panel builds once with no categories.
    if (m_controller)
        m_controller->categoryList.listen(this, [this] { _rebuild(); });
    _rebuild();
}

PaintRecommendMasonryPage *PaintRecommendListPanel::page(int index) const
{
    // Each stack entry is a scroll area made in _rebuild, and the page is its content widget. An
    // index with no entry gives null.
    auto *scroll = qobject_cast<QScrollArea *>(m_pages->widget(index));
    return scroll ? qobject_cast<PaintRecommendMasonryPage *>(scroll->widget()) : nullptr;
}

void PaintRecommendListPanel::_rebuild()
{
    const auto &categories = m_controller ? m_controller->categoryList.items() : std::vector<PaintRecommendListItem>{};
    // The selection survives a rebuild only when the number of categories stays the same;
    // otherwise it goes back to the first tab.
    if (qsizetype(categories.size()) != m_tabs.size())
        _tabController = 0;
    for (QPushButton *tab : std::as_const(m_tabs))
        tab->deleteLater();
    m_tabs.clear();
    // takeAt removes every layout item, including the old stretch; the buttons were already queued
    // for deletion above.
    while (QLayoutItem *item = m_tabRow->takeAt(0))
        delete item;
    while (m_pages->count() > 0) {
        QWidget *w = m_pages->widget(0);
        // Removing before deleteLater takes the old page out of the stack at once, so the count
        // reaches zero and the new pages start at index 0.
        m_pages->removeWidget(w);
        w->deleteLater();
    }
    for (size_t i = 0; i < categories.size(); ++i) {
        auto *tab = new QPushButton(plainMnemonicText(tabLabel(categories[i].name.value_or(QString()))));
        tab->setObjectName(QStringLiteral("paintRecommendTab"));
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        FocusRing::makeTabStop(tab);
        // The tab's index is captured by value, so each button selects its own category.
        connect(tab, &QPushButton::clicked, this, [this, i] { _select(int(i)); });
        m_tabRow->addWidget(tab);
        m_tabs << tab;
        m_pages->addWidget(transparentScroll(
            new PaintRecommendMasonryPage(categories[i].items.value_or(std::vector<PaintRecommendModel>{})),
            Qt::Vertical));
    }
    m_tabRow->addStretch(1);
    if (!m_tabs.isEmpty())
        _select(std::min(_tabController, int(m_tabs.size()) - 1));
}

void PaintRecommendListPanel::_select(int index)
{
    _tabController = index;
    m_pages->setCurrentIndex(index);
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool selected = i == index;
        m_tabs[i]->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-size: 17px; font-weight: %2; border: none; background: transparent;"
                           " padding: 4px 0; border-bottom: 3px solid %3; }")
                .arg(selected ? QStringLiteral("white") : QStringLiteral("#8a8a8a"),
                     selected ? QStringLiteral("bold") : QStringLiteral("normal"),
                     selected ? QStringLiteral("#0257F6") : QStringLiteral("transparent")));
    }
    if (index >= 0 && index < m_tabs.size())
        m_tabScroll->ensureWidgetVisible(m_tabs[index], kSide, 0);
}

bool PaintRecommendListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabScroll->viewport() && event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        QScrollBar *bar = m_tabScroll->horizontalScrollBar();
        // The larger of the two wheel axes moves the strip, so an ordinary vertical wheel also
        // scrolls it sideways: a notch toward the user, y = −120, adds 120 to the bar and shows
        // later tabs. Returning true keeps the viewport from handling the wheel.
        bar->setValue(bar->value() - (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
