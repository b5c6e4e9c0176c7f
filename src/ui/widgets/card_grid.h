#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

class QScrollArea;

// A grid of equal cards in a fixed number of columns, its height following its width. By
// default the assistants' grid (the square and the own assistants): 3 columns, 16 between
// rows and 9 between columns, cells 2.63125 times as wide as high, margins 38 at the sides
// and 30 on top, then 20 free.
class CardGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 3;

    // The shape of a card grid; the default is the assistants' own.
    struct Shape {
        int columns = kColumns;
        double aspect = 2.63125; // cell width over height
        QMargins margins{38, 30, 38, 20};
        int rowGap = 16;
        int columnGap = 9;
        // How far a cell's view reaches around its card (the assistant card's shadow and rise).
        QMargins cellOutset{6, 12, 6, 6};
    };

    explicit CardGrid(QWidget *parent = nullptr);
    explicit CardGrid(Shape shape, QWidget *parent = nullptr);

    // The grid's cells, in order; the grid takes them over.
    void setCells(const QList<QWidget *> &cells);
    const QList<QWidget *> &cells() const { return m_cells; }

    // The grid in a vertical scroll area without a frame or a horizontal bar.
    static QScrollArea *scrolling(CardGrid *grid);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize cellSize(int width) const;

    Shape m_shape;
    QList<QWidget *> m_cells;
};
