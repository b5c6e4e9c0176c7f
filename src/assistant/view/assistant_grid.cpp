/*
 * Lays its cells out row by row in kColumns columns. Every cell has a fixed aspect ratio, so the
 * grid's height depends on its width. setCells takes the cells over, and resizeEvent places each
 * card's cell and then widens it by the card view's margins.
 */
#include "assistant/view/assistant_grid.h"

#include "assistant/view/ai_assistant_big_item_view.h"

#include <QScrollArea>

namespace {
constexpr int kSide = 38;
constexpr int kTop = 30;
constexpr int kBottom = 20;
constexpr int kRowGap = 16;
constexpr int kColumnGap = 9;
// Width over height of a cell, e.g. a 421 px wide cell is 160 px tall.
constexpr double kAspect = 2.63125;
} // namespace

AssistantGrid::AssistantGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AssistantGrid::setCells(const QList<QWidget *> &cells)
{
    // The grid owns its cells and deletes the previous ones, so callers must not reuse them.
    qDeleteAll(m_cells);
    m_cells = cells;
    for (QWidget *cell : m_cells) {
        cell->setParent(this);
        cell->show();
    }
    updateGeometry();
    // Places the new cells at the current width straight away, without waiting for a resize.
    resizeEvent(nullptr);
}

QScrollArea *AssistantGrid::scrolling(AssistantGrid *grid)
{
    // Because the widget is resizable, the grid follows the viewport's width and its
    // heightForWidth sets how far it scrolls.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(grid);
    return scroll;
}

QSize AssistantGrid::cellSize(int width) const
{
    // qMax keeps the cell width at least 1 px when the width is too small for the side gaps and
    // column gaps.
    const int cellWidth = qMax(1, (width - 2 * kSide - (kColumns - 1) * kColumnGap) / kColumns);
    return {cellWidth, int(cellWidth / kAspect)};
}

int AssistantGrid::heightForWidth(int width) const
{
    // An empty grid takes no height, with no top or bottom padding.
    if (m_cells.isEmpty())
        return 0;
    // Rounds up, so a part-filled last row still counts as a row.
    const int rows = int((m_cells.size() + kColumns - 1) / kColumns);
    return kTop + rows * cellSize(width).height() + (rows - 1) * kRowGap + kBottom;
}

// The hint uses a nominal width of 800.
QSize AssistantGrid::sizeHint() const { return {800, heightForWidth(800)}; }

void AssistantGrid::resizeEvent(QResizeEvent *)
{
    const QSize cell = cellSize(width());
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        // The card itself fills the cell; its view reaches around it for the shadow.
        const QRect card(kSide + column * (cell.width() + kColumnGap), kTop + row * (cell.height() + kRowGap),
                         cell.width(), cell.height());
        m_cells[i]->setGeometry(card.marginsAdded(AiAssistantBigItemView::kCardMargins));
    }
}
