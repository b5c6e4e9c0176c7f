#pragma once

#include <QWidget>

#include <vector>

// Cells in rows of `columns` equal squares with `gap` between them. The grid's height is
// fixed to what its width needs, so it grows with its cells instead of scrolling by itself.
class SquareGrid : public QWidget
{
    Q_OBJECT
public:
    SquareGrid(int columns, int gap, QWidget *parent = nullptr);

    // Replaces the cells (the old ones hide and are deleted later); the grid takes the new ones over.
    void setCells(const std::vector<QWidget *> &cells);
    const std::vector<QWidget *> &cells() const { return m_cells; }
    int cellSide() const { return sideFor(width()); }

    // The height the cells need at `width`.
    int heightFor(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int sideFor(int width) const;
    void placeCells();
    void fitHeight();

    int m_columns;
    int m_gap;
    std::vector<QWidget *> m_cells;
};
