#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QAbstractScrollArea;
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
        int leastHeight = 0; // of a cell, in a narrow window where the aspect would make it lower
        QMargins margins{38, 30, 38, 20};
        int rowGap = 16;
        int columnGap = 9;
        // How far a cell's view reaches around its card (the assistant card's shadow and rise).
        QMargins cellOutset{6, 12, 6, 6};
    };

    // Makes the cell at an index.
    using CellMaker = std::function<QWidget *(qsizetype index)>;
    // Where a cell made before stands now, or -1 when it goes.
    using CellKeeper = std::function<qsizetype(QWidget *cell)>;

    explicit CardGrid(QWidget *parent = nullptr);
    explicit CardGrid(Shape shape, QWidget *parent = nullptr);

    // The grid's cells, in order; the grid takes them over.
    void setCells(const QList<QWidget *> &cells);
    // `count` cells, of which only those near the viewport of the scroll area the grid lies
    // in are made (by `make`), so a long list costs what fits on the screen. The cells made
    // before go, but for those `keep` places anew.
    void setCells(qsizetype count, CellMaker make, const CellKeeper &keep = {});
    // The cells made now, in order.
    const QList<QWidget *> &cells() const { return m_cells; }
    qsizetype count() const { return m_count; }

    // The grid in a vertical scroll area without a frame or a horizontal bar.
    static QScrollArea *scrolling(CardGrid *grid);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QSize cellSize(int width) const;
    QRect cellRect(qsizetype index) const;
    void _watchScrollArea();
    // Makes the cells near the viewport and drops the others (those of a lazy grid).
    void _place();
    void _drop(QWidget *cell);

    Shape m_shape;
    qsizetype m_count = 0;
    CellMaker m_make; // none: every cell was given
    std::map<qsizetype, QWidget *> m_made;
    QList<QWidget *> m_cells;
    QPointer<QAbstractScrollArea> m_scrollArea;
};
