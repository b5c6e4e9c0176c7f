#pragma once

#include <QScrollArea>

#include <vector>

class MarkdownTextBlock;
class QTextTableCell;
class QTextTableFormat;

// A table at its natural width (wrapping only very wide cells), scrolling sideways when
// the column is narrower. Its rows are held in chunks, each a table of its own laid out
// apart with the columns of the whole and drawn as one table: a table that grows as a
// reply streams in lays out its new rows, not all of them again.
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

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a chunk's columns need: unwrapped, and at their narrowest (measured only once the
    // table wraps).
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
    void _layOut(size_t chunk);
    void _place();

    QWidget *m_sheet;
    std::vector<MarkdownTextBlock *> m_blocks;
    std::vector<Needs> m_needs;
    std::vector<Laid> m_laid;
    // The columns of the whole table and the width its chunks are laid out at.
    std::vector<qreal> m_widths;
    int m_width = 0;
    bool m_wraps = false;
    QSize m_tableSize;
};
