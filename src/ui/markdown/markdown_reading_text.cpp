/*
 * Turns parsed markdown blocks into plain reading text by recursing over the block tree. Block
 * quotes read as their children. List items follow their marker and nest one depth deeper. Table
 * cells are joined by tabs and rows by newlines.
 */
#include "ui/markdown/markdown_reading_text.h"

#include "ui/markdown/markdown_block_builder.h"

#include <QStringList>

namespace {
using T = MdNode::Type;

// As long a text as the UI thread parses itself: the parser's worst inputs of this size still
// take a few milliseconds.
constexpr qsizetype kParseInPlace = 4'000;

QString withoutLastNewline(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString blockText(const MdNode &block, int listDepth);

// Blocks that read as empty, such as thematic breaks, are dropped, so they leave no blank line.
QString blocksText(const std::vector<MdNode> &blocks, int listDepth)
{
    QStringList lines;
    for (const MdNode &block : blocks) {
        QString text = blockText(block, listDepth);
        if (!text.isEmpty())
            lines << std::move(text);
    }
    return lines.join(QLatin1Char('\n'));
}

QString blockText(const MdNode &block, int listDepth)
{
    switch (block.type) {
    case T::thematicBreak:
        return {};
    case T::codeBlock:
    case T::htmlBlock:
        // Code and HTML blocks keep their literal text, minus one trailing newline.
        return withoutLastNewline(block.literal);
    case T::blockQuote:
        return blocksText(block.children, listDepth);
    case T::list: {
        QStringList items;
        for (size_t i = 0; i < block.children.size(); ++i)
            items << MarkdownBlockBuilder::listMarker(block, i, listDepth) + QLatin1Char(' ')
                         + blocksText(block.children[i].children, listDepth + 1);
        return items.join(QLatin1Char('\n'));
    }
    case T::table: {
        QStringList rows;
        for (const MdNode &row : block.children) {
            QStringList cells;
            for (const MdNode &cell : row.children)
                cells << cell.plainText();
            rows << cells.join(QLatin1Char('\t'));
        }
        return rows.join(QLatin1Char('\n'));
    }
    default:
        return block.plainText();
    }
}
} // namespace

QString markdownReadingText(const std::vector<MdNode> &blocks) { return blocksText(blocks, 0); }

QString markdownReadingText(const QString &markdown)
{
    // Longer texts come back raw instead of being parsed on the calling thread.
    if (markdown.size() > kParseInPlace)
        return markdown;
    const std::optional<MdNode> document = tryParseMarkdown(markdown);
    // When tryParseMarkdown gives no document, such as while the parser is busy, the raw text is
    // returned.
    return document ? markdownReadingText(document->children) : markdown;
}
