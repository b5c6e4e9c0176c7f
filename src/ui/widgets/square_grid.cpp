#include "ui/widgets/square_grid.h"

#include <algorithm>

SquareGrid::SquareGrid(int columns, int gap, QWidget *parent)
    : QWidget(parent), m_columns(std::max(1, columns)), m_gap(gap)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight();
}

void SquareGrid::setCells(const std::vector<QWidget *> &cells)
{
    // A cell may be running the tap that replaced it: it goes once its event is over.
    for (QWidget *old : m_cells) {
        if (std::find(cells.begin(), cells.end(), old) == cells.end()) {
            old->hide();
            old->deleteLater();
        }
    }
    m_cells = cells;
    for (QWidget *cell : m_cells) {
        cell->setParent(this);
        cell->show();
    }
    placeCells();
    fitHeight();
}

int SquareGrid::sideFor(int width) const { return std::max(0, (width - (m_columns - 1) * m_gap) / m_columns); }

int SquareGrid::heightFor(int width) const
{
    const int rows = int((m_cells.size() + size_t(m_columns) - 1) / size_t(m_columns));
    return rows == 0 ? 0 : rows * sideFor(width) + (rows - 1) * m_gap;
}

void SquareGrid::resizeEvent(QResizeEvent *)
{
    placeCells();
    fitHeight();
}

// A layout sets the width; the height then follows it (no loop: the width does not depend on it).
void SquareGrid::fitHeight()
{
    const int height = heightFor(width());
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void SquareGrid::placeCells()
{
    const int side = cellSide();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const int row = int(i) / m_columns;
        const int column = int(i) % m_columns;
        m_cells[i]->setGeometry(column * (side + m_gap), row * (side + m_gap), side, side);
    }
}
