/*
 * Lays out cards in a fixed-column grid whose height follows its width, in one of two modes.
 * setCells with a widget list adopts and places every cell. setCells with a count and a maker
 * makes cells lazily, and _place keeps only those within one viewport height above and below the
 * visible part of the enclosing scroll area. Scrolling, viewport resizes and the grid's own
 * resizes call _place, and in lazy mode moves and shows call it too; it also rebuilds the ordered
 * list of made cells and repositions them. Dropped lazy cells are hidden and deleted later.
 */
#include "ui/widgets/card_grid.h"

#include "ui/widgets/key_list.h"
#include "ui/widgets/raised_card.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

CardGrid::CardGrid(QWidget *parent) : CardGrid(Shape{}, parent) {}

CardGrid::CardGrid(Shape shape, QWidget *parent) : QWidget(parent), m_shape(shape)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KeyList::attach(this); // its cards, where they are list items
}

void CardGrid::setCells(const QList<QWidget *> &cells)
{
    // Switching to a given list deletes every earlier cell at once and ends lazy mode.
    for (const auto &[index, cell] : m_made)
        delete cell;
    m_made.clear();
    m_make = nullptr;
    m_count = cells.size();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        cells[i]->setParent(this);
        cells[i]->show();
        m_made.emplace(i, cells[i]);
    }
    m_cells = cells;
    updateGeometry();
    // Called directly so the new cells get their rects even when the size has not changed.
    resizeEvent(nullptr);
}

void CardGrid::setCells(qsizetype count, CellMaker make, const CellKeeper &keep)
{
    std::map<qsizetype, QWidget *> kept;
    for (const auto &[index, cell] : m_made) {
        // A cell is kept only if keep places it inside the new count and no other cell has taken
        // that index already; the kept widget is then filed under its new index.
        const qsizetype at = keep ? keep(cell) : -1;
        if (at >= 0 && at < count && !kept.count(at))
            kept.emplace(at, cell);
        else
            _drop(cell);
    }
    m_made = std::move(kept);
    m_make = std::move(make);
    m_count = count;
    updateGeometry();
    _watchScrollArea();
    _place();
}

QScrollArea *CardGrid::scrolling(CardGrid *grid) { return transparentScroll(grid); }

QSize CardGrid::cellSize(int width) const
{
    const QMargins &m = m_shape.margins;
    const int columns = m_shape.columns;
    // With the defaults at width 800: (800 − 76 − 18) / 3 = 235 wide, and 235 / 2.63125 gives 89
    // high after truncation, unless leastHeight is larger.
    const int cellWidth = qMax(1, (width - m.left() - m.right() - (columns - 1) * m_shape.columnGap) / columns);
    return {cellWidth, qMax(m_shape.leastHeight, int(cellWidth / m_shape.aspect))};
}

QRect CardGrid::cellRect(qsizetype index) const
{
    const QSize cell = cellSize(width());
    const QMargins &m = m_shape.margins;
    const int row = int(index / m_shape.columns);
    const int column = int(index % m_shape.columns);
    const QRect card(m.left() + column * (cell.width() + m_shape.columnGap),
                     m.top() + row * (cell.height() + m_shape.rowGap), cell.width(), cell.height());
    // The view grows past its card by cellOutset; with the defaults, side outsets of 6 + 6 exceed
    // the 9 px column gap, so neighbouring views overlap.
    return card.marginsAdded(m_shape.cellOutset);
}

int CardGrid::heightForWidth(int width) const
{
    if (m_count == 0)
        return 0;
    const int columns = m_shape.columns;
    // Rows are rounded up: 7 cells in 3 columns make 3 rows, and with 89 px cells the height is 30
    // + 267 + 32 + 20 = 349.
    const int rows = int((m_count + columns - 1) / columns);
    return m_shape.margins.top() + rows * cellSize(width).height() + (rows - 1) * m_shape.rowGap +
           m_shape.margins.bottom();
}

// The preferred height is the one for an 800 px width.
QSize CardGrid::sizeHint() const { return {800, heightForWidth(800)}; }

void CardGrid::_watchScrollArea()
{
    // The area is found once; after that, the filter and the scroll connection stay in place.
    if (m_scrollArea)
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        // Only a scroll area whose viewport contains the grid counts.
        if (!area || !area->viewport()->isAncestorOf(this))
            continue;
        m_scrollArea = area;
        area->viewport()->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _place(); });
        return;
    }
}

void CardGrid::_place()
{
    // A hidden grid has no size to go by yet: its cells are made when it shows.
    if (m_make && isVisible()) {
        // Within a viewport's height above and below what is seen; all of the grid when it
        // lies in no scroll area.
        QRect near = rect();
        if (QWidget *viewport = m_scrollArea ? m_scrollArea->viewport() : nullptr) {
            // The visible rectangle in the grid's coordinates; its top is negative while the grid
            // starts below the viewport's top.
            const QRect seen(mapFrom(viewport, QPoint(0, 0)), viewport->size());
            near = seen.adjusted(0, -seen.height(), 0, seen.height());
        }
        const int step = std::max(1, cellSize(width()).height() + m_shape.rowGap);
        const int top = m_shape.margins.top();
        // For example, with a step of 105 and a band top of 500, (500 − 30) / 105 gives row 4. The
        // first row is never below 0, and a band ending above the top margin gives no rows.
        const qsizetype firstRow = std::max(0, (near.top() - top) / step);
        const qsizetype lastRow = near.bottom() < top ? -1 : (near.bottom() - top) / step;
        const qsizetype first = std::min(m_count, firstRow * m_shape.columns);
        // The index range [first, end) is clamped to the count and never runs backwards.
        const qsizetype end = std::clamp<qsizetype>((lastRow + 1) * m_shape.columns, first, m_count);
        for (auto it = m_made.begin(); it != m_made.end();) {
            if (it->first >= first && it->first < end) {
                ++it;
                continue;
            }
            _drop(it->second);
            it = m_made.erase(it);
        }
        for (qsizetype i = first; i < end; ++i) {
            // operator[] inserts a null slot for an index not yet made, and the maker then fills
            // it.
            QWidget *&cell = m_made[i];
            if (!cell) {
                cell = m_make(i);
                cell->setParent(this);
                cell->setGeometry(cellRect(i));
                cell->show();
            }
        }
    }
    // In a lazy grid, cells() lists only the made cells, in index order from the map.
    if (m_make) {
        m_cells.clear();
        for (const auto &[index, cell] : m_made)
            m_cells << cell;
    }
    // Both modes reposition every held cell, since a change of width changes every rect.
    for (const auto &[index, cell] : m_made)
        cell->setGeometry(cellRect(index));
}

void CardGrid::_drop(QWidget *cell)
{
    // Later: a cell may go while one of its own handlers runs.
    cell->hide();
    cell->deleteLater();
}

bool CardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        _place();
    return QWidget::eventFilter(watched, event);
}

void CardGrid::resizeEvent(QResizeEvent *) { _place(); }

void CardGrid::moveEvent(QMoveEvent *)
{
    // A move shifts the grid against the viewport, which can change which rows are near.
    if (m_make)
        _place();
}

void CardGrid::showEvent(QShowEvent *)
{
    if (!m_make)
        return;
    _watchScrollArea();
    _place();
}
