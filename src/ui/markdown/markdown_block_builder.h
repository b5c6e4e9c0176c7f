#pragma once

#include "ui/markdown/markdown_options.h"
#include "ui/markdown/markdown_tree.h"

#include <QTextCharFormat>

class MarkdownTextBlock;
class QTextCursor;
class QWidget;

// Turns one block of a parsed document into its widget, with the element styles.
class MarkdownBlockBuilder
{
public:
    explicit MarkdownBlockBuilder(const MarkDownOptions &options) : m_options(options) {}

    QWidget *build(const MdNode &block) const { return buildBlock(block, 0); }

private:
    QWidget *buildBlock(const MdNode &node, int listDepth) const;
    QWidget *column(const std::vector<MdNode> &blocks, int spacing, int listDepth) const;
    QWidget *paragraph(const MdNode &node) const;
    QWidget *heading(const MdNode &node) const;
    QWidget *quote(const MdNode &node, int listDepth) const;
    QWidget *list(const MdNode &node, int listDepth) const;
    QWidget *table(const MdNode &node) const;
    QWidget *codeBlock(const MdNode &node) const;
    QWidget *image(const MdNode &node) const;
    QWidget *rule() const;

    MarkdownTextBlock *textBlock(const std::vector<MdNode> &inlines, const QTextCharFormat &base,
                                 const QTextBlockFormat &block) const;
    MarkdownTextBlock *plainBlock(const QString &text) const;
    void writeInlines(MarkdownTextBlock *target, QTextCursor &cursor, const std::vector<MdNode> &inlines,
                      const QTextCharFormat &format) const;

    MarkDownOptions m_options;
};
