#pragma once

#include <QScrollArea>

#include <vector>

class MarkdownTextBlock;
class QTextTableCell;
class QTextTableFormat;
class QTimer;

// A table at its natural width (wrapping only very wide cells), scrolling sideways when
// the column is narrower. Its rows are held in chunks, each a table of its own laid out
// apart with the columns of the whole and drawn as one table: a table that grows as a
// reply streams in lays out its new rows, not all of them again. What one update cannot do
// within a frame's share (a long table given at once, or columns that changed under many
// wrapped rows) goes on over the next frames, the chunks in view first; meanwhile the
// chunks not yet laid out stand at their last or an estimated height. A chunk whose content
// changes (a picture arrives in a cell) is measured and laid out again.
class MarkdownTableView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kChunkRows = 32;

    // How a chunk's table and its cells are drawn: every chunk the same, or they would not
    // line up.
    static QTextTableFormat tableFormat();
    static void formatCell(QTextTableCell &cell, bool header);

    explicit MarkdownTableView(QWidget *parent = nullptr);

    // Replaces the chunks from `first` on with `chunks`: blocks whose document is one table of
    // kChunkRows rows (the last may have fewer), written with the formats above, without column
    // widths of their own.
    void setChunks(size_t first, const std::vector<MarkdownTextBlock *> &chunks);
    const std::vector<MarkdownTextBlock *> &chunks() const { return m_blocks; }

    // Whether work is left for the next frames; laidOut() says when none is.
    bool isLayingOut() const;
    // Does what is left now.
    void finishLayout();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void laidOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a chunk's columns need: unwrapped, and at their narrowest (measured only once the
    // table wraps). Empty until measured.
    struct Needs {
        std::vector<qreal> natural, least;
    };
    struct Laid {
        std::vector<qreal> widths;
        int width = 0;
        int height = 0;
    };
    // The widths of a chunk's columns laid out at `textWidth` by themselves.
    std::vector<qreal> _columnsAt(MarkdownTextBlock *block, qreal textWidth) const;
    void _columns();
    bool _isLaidOut(size_t chunk) const;
    // Whether the chunk still needs laying out before the table is done.
    bool _needsLayout(size_t chunk) const;
    void _layOut(size_t chunk);
    // Measures and lays out chunks, those in view first, for `budgetMs` at most (but one
    // piece of work at least); the rest waits for the next frame.
    void _work(qint64 budgetMs);
    std::vector<size_t> _order() const;
    bool _pending() const;
    void _changed(MarkdownTextBlock *block);
    void _place();

    QWidget *m_sheet;
    QTimer *m_steps;
    std::vector<MarkdownTextBlock *> m_blocks;
    std::vector<Needs> m_needs;
    std::vector<Laid> m_laid;
    // The first chunk the last change replaced: where work starts when none is in view.
    size_t m_changed = 0;
    // The columns of the whole table and the width its chunks are laid out at.
    std::vector<qreal> m_widths;
    int m_width = 0;
    bool m_wraps = false;
    bool m_layingOut = false;
    QSize m_tableSize;
};
