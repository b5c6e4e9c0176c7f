#pragma once

#include "ui/markdown/markdown_options.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_tree.h"

#include <QTextCharFormat>

#include <span>

class QTextCursor;
class QWidget;

// Turns one block of a parsed document into its widget, with the element styles.
class MarkdownBlockBuilder
{
public:
    explicit MarkdownBlockBuilder(const MarkDownOptions &options) : m_options(options) {}

    QWidget *build(const MdNode &block) const { return buildBlock(block, 0); }
    // Brings `built`, the widget of `before`, to `after` by appending to it, when `after`
    // is the same paragraph with more text at its end, or the same table or list with rows or
    // items changed or added at its end. False when it must be built anew.
    bool extend(QWidget *built, const MdNode &before, const MdNode &after) const;
    // Brings `built`, the widget of the first `shown` children of `block`, to its first `end`.
    bool extendHead(QWidget *built, const MdNode &block, size_t shown, size_t end) const;
    // A block too large to build within a frame is built from its first children and extended
    // by the next ones: where the part a frame builds after the first `from` children ends.
    // The number of children for a block built whole (small ones, and those that cannot grow).
    static size_t partEnd(const MdNode &block, size_t from);
    // What stands before item `index` of `list` at nesting depth `listDepth` (0 the outermost).
    static QString listMarker(const MdNode &list, size_t index, int listDepth);

private:
    QWidget *buildBlock(const MdNode &node, int listDepth) const;
    QWidget *column(const std::vector<MdNode> &blocks, int spacing, int listDepth) const;
    QWidget *paragraph(const MdNode &node) const;
    QWidget *heading(const MdNode &node) const;
    QWidget *quote(const MdNode &node, int listDepth) const;
    QWidget *list(const MdNode &node, int listDepth) const;
    QWidget *listRow(const MdNode &list, size_t index, int listDepth) const;
    bool extendList(QWidget *built, const MdNode &before, const MdNode &after) const;
    QWidget *table(const MdNode &node) const;
    bool extendTable(QWidget *built, const MdNode &before, const MdNode &after) const;
    // The table's rows in chunks, from chunk `first` on.
    std::vector<MarkdownTextBlock *> tableChunks(const MdNode &node, size_t first) const;
    MarkdownTextBlock *tableRows(const MdNode &node, size_t from, size_t to) const;
    QWidget *codeBlock(const MdNode &node) const;
    QWidget *image(const MdNode &node) const;
    QWidget *rule() const;

    MarkdownTextBlock *textBlock(std::span<const MdNode> inlines, const QTextCharFormat &base,
                                 const QTextBlockFormat &block) const;
    MarkdownTextBlock::Writer writer(std::span<const MdNode> inlines, const QTextCharFormat &base,
                                     const QTextBlockFormat &block) const;
    // Appends `grown` (the rest of the last text shown) and `inlines` to `text`; `writer`, when
    // given, writes all of it when the text is written again.
    void appendInlines(MarkdownTextBlock *text, const QString &grown, std::span<const MdNode> inlines,
                       MarkdownTextBlock::Writer writer) const;
    MarkdownTextBlock *plainBlock(const QString &text, Qt::Alignment alignment = {}) const;
    void writeInlines(MarkdownTextBlock *target, QTextCursor &cursor, std::span<const MdNode> inlines,
                      const QTextCharFormat &format) const;
    void writeImage(MarkdownTextBlock *target, QTextCursor &cursor, const MdNode &node, QTextCharFormat format) const;

    MarkDownOptions m_options;
};
