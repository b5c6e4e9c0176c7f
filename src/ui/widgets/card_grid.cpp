#include "ui/widgets/card_grid.h"

#include "ui/widgets/raised_card.h"

CardGrid::CardGrid(QWidget *parent) : CardGrid(Shape{}, parent) {}

CardGrid::CardGrid(Shape shape, QWidget *parent) : QWidget(parent), m_shape(shape)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setCells(const QList<QWidget *> &cells)
{
    qDeleteAll(m_cells);
    m_cells = cells;
    for (QWidget *cell : m_cells) {
        cell->setParent(this);
        cell->show();
    }
    updateGeometry();
    resizeEvent(nullptr);
}

QScrollArea *CardGrid::scrolling(CardGrid *grid) { return transparentScroll(grid); }

QSize CardGrid::cellSize(int width) const
{
    const QMargins &m = m_shape.margins;
    const int columns = m_shape.columns;
    const int cellWidth = qMax(1, (width - m.left() - m.right() - (columns - 1) * m_shape.columnGap) / columns);
    return {cellWidth, int(cellWidth / m_shape.aspect)};
}

int CardGrid::heightForWidth(int width) const
{
    if (m_cells.isEmpty())
        return 0;
    const int columns = m_shape.columns;
    const int rows = int((m_cells.size() + columns - 1) / columns);
    return m_shape.margins.top() + rows * cellSize(width).height() + (rows - 1) * m_shape.rowGap +
           m_shape.margins.bottom();
}

QSize CardGrid::sizeHint() const { return {800, heightForWidth(800)}; }

void CardGrid::resizeEvent(QResizeEvent *)
{
    const QSize cell = cellSize(width());
    const QMargins &m = m_shape.margins;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / m_shape.columns;
        const int column = i % m_shape.columns;
        const QRect card(m.left() + column * (cell.width() + m_shape.columnGap),
                         m.top() + row * (cell.height() + m_shape.rowGap), cell.width(), cell.height());
        m_cells[i]->setGeometry(card.marginsAdded(m_shape.cellOutset));
    }
}
