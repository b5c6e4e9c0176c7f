#pragma once

#include <QWidget>

#include <vector>

// Cells in rows of `columns` equal squares with `gap` between them. The height follows
// the width, so the grid grows with its cells instead of scrolling by itself.
class SquareGrid : public QWidget
{
    Q_OBJECT
public:
    SquareGrid(int columns, int gap, QWidget *parent = nullptr);

    // Replaces the cells (the old ones hide and are deleted later); the grid takes the new ones over.
    void setCells(const std::vector<QWidget *> &cells);
    const std::vector<QWidget *> &cells() const { return m_cells; }
    int cellSide() const { return sideFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int sideFor(int width) const;
    void placeCells();

    int m_columns;
    int m_gap;
    std::vector<QWidget *> m_cells;
};
