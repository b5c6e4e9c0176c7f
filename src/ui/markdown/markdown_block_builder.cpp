#include "ui/markdown/markdown_block_builder.h"

#include "config/kavri_utils.h"
#include "ui/emoji_text.h"
#include "ui/markdown/kavri_code_block_node.h"
#include "ui/markdown/kavri_tag_syntax.h"
#include "ui/markdown/markdown_block_groups.h"
#include "ui/markdown/markdown_column_layout.h"
#include "ui/markdown/markdown_image_view.h"
#include "ui/markdown/markdown_plain_widget.h"
#include "ui/markdown/markdown_style.h"
#include "ui/markdown/markdown_table_view.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/plain_tool_tip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
using T = MdNode::Type;

// A block quote: the bar at the left, the quoted blocks beside it.
class QuoteFrame final : public MarkdownPlainWidget
{
public:
    QuoteFrame()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(4 + 16, 2, 0, 2);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, 4, height()), MarkdownStyle::quoteBarColor());
    }
};

QWidget *transparentColumn(int spacing, QBoxLayout **layout)
{
    auto *w = new MarkdownPlainWidget;
    w->setAttribute(Qt::WA_TranslucentBackground);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

// A list: a row an item, top to bottom, in groups, so that a long list growing as a reply
// streams in keeps the rows of the items that stayed the same and lays out the last ones.
class ListColumn final : public MarkdownPlainWidget
{
public:
    explicit ListColumn(int spacing) : m_column(new MarkdownColumnLayout(this)), m_rows(this, m_column)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        m_column->setSpacing(spacing);
    }
    MarkdownBlockGroups &rows() { return m_rows; }

private:
    MarkdownColumnLayout *m_column;
    MarkdownBlockGroups m_rows;
};

// The first text a reader meets in `block`.
MarkdownTextBlock *firstSelectable(QWidget *block)
{
    if (auto *text = qobject_cast<MarkdownTextBlock *>(block); text && text->isSelectable())
        return text;
    for (MarkdownTextBlock *text : block->findChildren<MarkdownTextBlock *>())
        if (text->isSelectable())
            return text;
    return nullptr;
}

void showPreview(const QString &url)
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    KavriUtils::showPreviewFileDialog(url);
}

// A very long paragraph is laid out in pieces of at most this many characters: text
// appended to it lays out only its last piece again.
constexpr int kMaxPiece = 4000;
// A long list given at once is built this many items a part.
constexpr size_t kListPart = 32;

void insertPieces(QTextCursor &cursor, QStringView text, const QTextCharFormat &format)
{
    while (!text.isEmpty()) {
        const qsizetype room = kMaxPiece - (cursor.block().length() - 1);
        qsizetype take = std::min(room, text.size());
        if (take > 0 && take < text.size() && text.at(take - 1).isHighSurrogate())
            --take; // never half a surrogate pair
        if (take <= 0) {
            MarkdownTextBlock::continueParagraph(cursor, format);
            continue;
        }
        cursor.insertText(text.left(take).toString(), format);
        text = text.mid(take);
    }
}

// Emoji sequences are written in the emoji font whole (see EmojiText); the rest as given.
void insertRun(QTextCursor &cursor, QStringView text, const QTextCharFormat &format)
{
    qsizetype done = 0;
    for (const EmojiText::Span &s : EmojiText::sequences(text)) {
        insertPieces(cursor, text.mid(done, s.from - done), format);
        insertPieces(cursor, text.mid(s.from, s.length), EmojiText::emojiFormat(format));
        done = s.from + s.length;
    }
    insertPieces(cursor, text.mid(done), format);
}

// Spaces alone stand between two other inlines: the parser strips them at a line's end.
bool isSpaces(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

bool hasImage(const MdNode &paragraph)
{
    return std::any_of(paragraph.children.begin(), paragraph.children.end(),
                       [](const MdNode &c) { return c.type == T::image; });
}

Qt::Alignment alignmentOf(MdNode::Align a)
{
    switch (a) {
    case MdNode::Align::center:
        return Qt::AlignHCenter;
    case MdNode::Align::right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

QWidget *MarkdownBlockBuilder::buildBlock(const MdNode &node, int listDepth) const
{
    switch (node.type) {
    case T::paragraph:
        return paragraph(node);
    case T::heading:
        return heading(node);
    case T::blockQuote:
        return quote(node, listDepth);
    case T::list:
        return list(node, listDepth);
    case T::table:
        return table(node);
    case T::codeBlock:
        return codeBlock(node);
    case T::thematicBreak:
        return rule();
    case T::htmlBlock: {
        QString text = node.literal;
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return plainBlock(text);
    }
    default:
        // An item or a stray inline: draw its text.
        return plainBlock(node.plainText());
    }
}

QWidget *MarkdownBlockBuilder::column(const std::vector<MdNode> &blocks, int spacing, int listDepth) const
{
    QBoxLayout *layout = nullptr;
    QWidget *w = transparentColumn(spacing, &layout);
    for (const MdNode &block : blocks)
        layout->addWidget(buildBlock(block, listDepth));
    return w;
}

MarkdownTextBlock::Writer MarkdownBlockBuilder::writer(std::span<const MdNode> inlines, const QTextCharFormat &base,
                                                       const QTextBlockFormat &block) const
{
    return [builder = *this, inlines = std::vector<MdNode>(inlines.begin(), inlines.end()), base,
            block](MarkdownTextBlock &target, QTextCursor &cursor) {
        // One edit: the document is laid out once, not again after every insertion.
        cursor.beginEditBlock();
        cursor.setBlockFormat(block);
        cursor.setCharFormat(base);
        builder.writeInlines(&target, cursor, inlines, base);
        cursor.endEditBlock();
    };
}

MarkdownTextBlock *MarkdownBlockBuilder::textBlock(std::span<const MdNode> inlines, const QTextCharFormat &base,
                                                   const QTextBlockFormat &block) const
{
    auto *text = new MarkdownTextBlock;
    text->setWriter(writer(inlines, base, block));
    return text;
}

MarkdownTextBlock *MarkdownBlockBuilder::plainBlock(const QString &text, Qt::Alignment alignment) const
{
    const MdNode run{.type = T::text, .literal = text};
    QTextBlockFormat block = MarkdownStyle::blockFormat();
    if (alignment)
        block.setAlignment(alignment);
    return textBlock({&run, 1}, MarkdownStyle::textFormat(), block);
}

size_t MarkdownBlockBuilder::partEnd(const MdNode &block, size_t from)
{
    const size_t count = block.children.size();
    if (block.type == T::table)
        return std::min(count, from + MarkdownTableView::kChunkRows);
    if (block.type == T::list)
        return std::min(count, from + kListPart);
    if (block.type != T::paragraph || hasImage(block))
        return count;
    // About a piece of text: writing it and laying it out take a few milliseconds.
    const std::function<qsizetype(const MdNode &)> weight = [&weight](const MdNode &node) {
        qsizetype w = node.literal.size() + 1;
        for (const MdNode &child : node.children)
            w += weight(child);
        return w;
    };
    size_t end = from;
    for (qsizetype taken = 0; end < count && taken < kMaxPiece; ++end)
        taken += weight(block.children[end]);
    return end;
}

bool MarkdownBlockBuilder::extend(QWidget *built, const MdNode &before, const MdNode &after) const
{
    if (before.type == T::table)
        return extendTable(built, before, after);
    if (before.type == T::list)
        return extendList(built, before, after);
    auto *text = qobject_cast<MarkdownTextBlock *>(built);
    if (!text || before.type != T::paragraph || after.type != T::paragraph || hasImage(before) || hasImage(after))
        return false;
    const std::vector<MdNode> &was = before.children;
    const std::vector<MdNode> &now = after.children;
    if (was.empty() || now.size() < was.size() || !std::equal(was.begin(), was.end() - 1, now.begin()))
        return false;
    const MdNode &lastWas = was.back();
    const MdNode &lastNow = now[was.size() - 1];
    // Spaces were written as a run apart (never so at the end, where the parser strips them).
    const bool grownText = lastWas.type == T::text && lastNow.type == T::text && !isSpaces(lastWas.literal) &&
                           lastNow.literal.startsWith(lastWas.literal);
    if (!grownText && lastWas != lastNow)
        return false;
    const std::span<const MdNode> added = std::span<const MdNode>(now).subspan(was.size());
    appendInlines(text, grownText ? lastNow.literal.mid(lastWas.literal.size()) : QString(), added,
                  writer(now, MarkdownStyle::textFormat(), MarkdownStyle::blockFormat()));
    // A long run of text costs far more to lay out than to write: laid out now, where it is
    // drawn, the frame that appends it pays for that within its budget. Shorter inlines are
    // laid out together after the frame.
    const auto isLongRun = [](const MdNode &n) { return n.type == T::text && n.literal.size() >= MdNode::kLongestText / 2; };
    if (std::any_of(added.begin(), added.end(), isLongRun))
        text->sizeHint();
    return true;
}

bool MarkdownBlockBuilder::extendHead(QWidget *built, const MdNode &block, size_t shown, size_t end) const
{
    auto *text = qobject_cast<MarkdownTextBlock *>(built);
    if (!text || block.type != T::paragraph || shown == 0)
        return extend(built, block.head(shown), end < block.children.size() ? block.head(end) : block);
    // What it shows stays as it is: nothing of the paragraph is compared or copied but the new
    // part, and written again, the text is written part after part, as it came.
    appendInlines(text, QString(), std::span<const MdNode>(block.children).subspan(shown, end - shown), {});
    // Laid out as it is appended: the frame that builds a part pays for its layout within its
    // budget, and the next part waits for the next frame.
    text->sizeHint();
    return true;
}

void MarkdownBlockBuilder::appendInlines(MarkdownTextBlock *text, const QString &grown, std::span<const MdNode> inlines,
                                         MarkdownTextBlock::Writer writer) const
{
    // The same calls a fresh build makes for the new part, so the document comes out the same.
    auto append = [builder = *this, grown, inlines = std::vector<MdNode>(inlines.begin(), inlines.end())](
                      MarkdownTextBlock &target, QTextCursor &cursor) {
        const QTextCharFormat base = MarkdownStyle::textFormat();
        cursor.beginEditBlock();
        if (!grown.isEmpty())
            insertRun(cursor, grown, base);
        builder.writeInlines(&target, cursor, inlines, base);
        cursor.endEditBlock();
    };
    text->extend(std::move(append), std::move(writer));
}

void MarkdownBlockBuilder::writeImage(MarkdownTextBlock *target, QTextCursor &cursor, const MdNode &node,
                                      QTextCharFormat format) const
{
    // Inside a line (a table cell, a link, a heading) the image stands in the text; its
    // description shows until it has loaded. A click follows the link around it, or else
    // previews the image.
    const bool inLink = format.isAnchor();
    format.setAnchor(true);
    format.setForeground(MarkdownStyle::linkColor());
    const QString alt = node.plainText();
    const int from = cursor.position();
    target->insertImage(cursor, node.url, alt.isEmpty() ? QStringLiteral("[图片]") : alt, format);
    if (!inLink)
        target->addAnchor(from, cursor.position(), [url = node.url] { showPreview(url); });
}

void MarkdownBlockBuilder::writeInlines(MarkdownTextBlock *target, QTextCursor &cursor,
                                        std::span<const MdNode> inlines, const QTextCharFormat &format) const
{
    for (const MdNode &node : inlines) {
        QTextCharFormat f = format;
        switch (node.type) {
        case T::text:
        case T::htmlInline:
            // Anchors, and the spaces between them, are runs of their own.
            if (f.isAnchor() || isSpaces(node.literal))
                MarkdownStyle::shapeOnlyWhenNeeded(f, node.literal);
            insertRun(cursor, node.literal, f);
            break;
        case T::softBreak:
            insertRun(cursor, u" ", f);
            break;
        case T::lineBreak:
            cursor.insertText(QString(QChar::LineSeparator), f);
            break;
        case T::code:
            f.setFontFamilies(MarkdownStyle::codeFamilies());
            f.setBackground(MarkdownStyle::inlineCodeGround());
            f.setForeground(MarkdownStyle::textColor());
            insertRun(cursor, node.literal, f);
            break;
        case T::emph:
            f.setFontItalic(true);
            writeInlines(target, cursor, node.children, f);
            break;
        case T::strong:
            f.setFontWeight(QFont::Bold);
            writeInlines(target, cursor, node.children, f);
            break;
        case T::strikethrough:
            f.setFontStrikeOut(true);
            writeInlines(target, cursor, node.children, f);
            break;
        case T::link: {
            f.setForeground(MarkdownStyle::linkColor());
            f.setFontUnderline(true);
            f.setAnchor(true);
            if (!node.title.isEmpty())
                f.setToolTip(plainToolTip(node.title));
            const int from = cursor.position();
            writeInlines(target, cursor, node.children, f);
            target->addAnchor(from, cursor.position(), [onLinkTap = m_options.onLinkTap, url = node.url] {
                if (onLinkTap)
                    onLinkTap(url);
            });
            break;
        }
        case T::image:
            writeImage(target, cursor, node, f);
            break;
        case T::tag: {
            const KavriTagNode tag({{QStringLiteral("content"), node.literal}}, m_options.onTagTap);
            const int from = tag.insertInto(cursor, f);
            target->addAnchor(from, cursor.position(), [tag] { tag.tap(); });
            break;
        }
        default:
            insertRun(cursor, node.plainText(), f);
            break;
        }
    }
    cursor.setCharFormat(format);
}

QWidget *MarkdownBlockBuilder::paragraph(const MdNode &node) const
{
    // Images stand on their own lines at the column's width; the text around them
    // forms paragraphs of its own.
    std::vector<std::vector<MdNode>> runs(1);
    std::vector<const MdNode *> images;
    std::vector<int> order; // >= 0: run index, < 0: -(image index) - 1
    for (const MdNode &child : node.children) {
        if (child.type == T::image) {
            if (!runs.back().empty())
                order.push_back(int(runs.size() - 1));
            images.push_back(&child);
            order.push_back(-int(images.size()));
            runs.emplace_back();
        } else {
            runs.back().push_back(child);
        }
    }
    if (images.empty())
        return textBlock(node.children, MarkdownStyle::textFormat(), MarkdownStyle::blockFormat());
    if (!runs.back().empty())
        order.push_back(int(runs.size() - 1));

    QBoxLayout *layout = nullptr;
    QWidget *w = transparentColumn(MarkdownStyle::blockSpace, &layout);
    for (int entry : order) {
        if (entry < 0) {
            layout->addWidget(image(*images[size_t(-entry - 1)]));
            continue;
        }
        std::vector<MdNode> run = runs[size_t(entry)];
        // Breaks next to an image would only leave empty lines.
        while (!run.empty() && (run.front().type == T::softBreak || run.front().type == T::lineBreak))
            run.erase(run.begin());
        while (!run.empty() && (run.back().type == T::softBreak || run.back().type == T::lineBreak))
            run.pop_back();
        if (!run.empty())
            layout->addWidget(textBlock(run, MarkdownStyle::textFormat(), MarkdownStyle::blockFormat()));
    }
    return w;
}

QWidget *MarkdownBlockBuilder::heading(const MdNode &node) const
{
    QTextCharFormat f = MarkdownStyle::textFormat(MarkdownStyle::headingPx(node.level));
    f.setFontWeight(QFont::Bold);
    QTextBlockFormat block = MarkdownStyle::blockFormat();
    block.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
    return textBlock(node.children, f, block);
}

QWidget *MarkdownBlockBuilder::quote(const MdNode &node, int listDepth) const
{
    auto *frame = new QuoteFrame;
    frame->layout()->addWidget(column(node.children, MarkdownStyle::blockSpace, listDepth));
    return frame;
}

QWidget *MarkdownBlockBuilder::list(const MdNode &node, int listDepth) const
{
    auto *list = new ListColumn(node.tight ? 2 : MarkdownStyle::blockSpace);
    for (size_t i = 0; i < node.children.size(); ++i)
        list->rows().append(listRow(node, i, listDepth));
    return list;
}

QString MarkdownBlockBuilder::listMarker(const MdNode &list, size_t index, int listDepth)
{
    if (list.ordered)
        return QStringLiteral("%1.").arg(list.start + int(index));
    static const QString bullets[] = {QStringLiteral("•"), QStringLiteral("◦"), QStringLiteral("▪")};
    return bullets[listDepth % 3];
}

QWidget *MarkdownBlockBuilder::listRow(const MdNode &list, size_t index, int listDepth) const
{
    const MdNode &item = list.children[index];
    const int spacing = list.tight ? 2 : MarkdownStyle::blockSpace;
    auto *row = new MarkdownPlainWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    const QString marker = listMarker(list, index, listDepth);
    MarkdownTextBlock *label = plainBlock(marker, Qt::AlignRight);
    label->setFixedWidth(list.ordered ? 28 : 18);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    rowLayout->addWidget(label, 0, Qt::AlignTop);
    // An item of one block needs no column around it.
    QWidget *content = item.children.size() == 1 ? buildBlock(item.children.front(), listDepth + 1)
                                                 : column(item.children, spacing, listDepth + 1);
    rowLayout->addWidget(content, 1);
    // The number is not selectable, but a copy of the item's text keeps it.
    if (list.ordered)
        if (MarkdownTextBlock *text = firstSelectable(content))
            text->setCopyPrefix(marker + QLatin1Char(' ') + text->copyPrefix());
    return row;
}

bool MarkdownBlockBuilder::extendList(QWidget *built, const MdNode &before, const MdNode &after) const
{
    auto *list = dynamic_cast<ListColumn *>(built);
    if (!list || after.type != T::list || before.ordered != after.ordered || before.start != after.start ||
        before.tight != after.tight || list->rows().size() != before.children.size())
        return false;
    // The rows from the first item that changed go; the items from there on are built anew.
    const std::vector<MdNode> &was = before.children;
    const std::vector<MdNode> &now = after.children;
    const auto same = size_t(std::mismatch(was.begin(), was.end(), now.begin(), now.end()).first - was.begin());
    while (list->rows().size() > same) {
        // Later, not now: the click that led here may still be running inside the row.
        QWidget *row = list->rows().takeLast();
        row->hide();
        row->deleteLater();
    }
    for (size_t i = same; i < now.size(); ++i)
        list->rows().append(listRow(after, i, 0));
    return true;
}

MarkdownTextBlock *MarkdownBlockBuilder::tableRows(const MdNode &node, size_t from, size_t to) const
{
    const int columns = int(node.alignments.size());
    auto *text = new MarkdownTextBlock;
    QTextCursor cursor(text->document());
    cursor.beginEditBlock();
    QTextTable *grid = cursor.insertTable(qMax(int(to - from), 1), qMax(columns, 1), MarkdownTableView::tableFormat());
    for (size_t r = from; r < to; ++r) {
        const MdNode &row = node.children[r];
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = grid->cellAt(int(r - from), c);
            MarkdownTableView::formatCell(cell, row.header);
            QTextCursor at = cell.firstCursorPosition();
            QTextBlockFormat block = MarkdownStyle::blockFormat();
            block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
            block.setAlignment(alignmentOf(node.alignments[size_t(c)]));
            at.setBlockFormat(block);
            QTextCharFormat chars = MarkdownStyle::textFormat(15);
            if (row.header)
                chars.setFontWeight(QFont::Bold);
            at.setCharFormat(chars);
            if (size_t(c) < row.children.size())
                writeInlines(text, at, row.children[size_t(c)].children, chars);
        }
    }
    cursor.endEditBlock();
    text->contentChanged();
    return text;
}

std::vector<MarkdownTextBlock *> MarkdownBlockBuilder::tableChunks(const MdNode &node, size_t first) const
{
    constexpr size_t rows = MarkdownTableView::kChunkRows;
    std::vector<MarkdownTextBlock *> chunks;
    for (size_t from = first * rows; from < node.children.size() || from == 0; from += rows)
        chunks.push_back(tableRows(node, from, std::min(from + rows, node.children.size())));
    return chunks;
}

QWidget *MarkdownBlockBuilder::table(const MdNode &node) const
{
    auto *view = new MarkdownTableView;
    view->setChunks(0, tableChunks(node, 0));
    return view;
}

bool MarkdownBlockBuilder::extendTable(QWidget *built, const MdNode &before, const MdNode &after) const
{
    auto *view = qobject_cast<MarkdownTableView *>(built);
    if (!view || after.type != T::table || before.alignments != after.alignments)
        return false;
    // The chunks before the first row that changed stay.
    const std::vector<MdNode> &was = before.children;
    const std::vector<MdNode> &now = after.children;
    const auto same = size_t(std::mismatch(was.begin(), was.end(), now.begin(), now.end()).first - was.begin());
    const size_t first = std::min(same / MarkdownTableView::kChunkRows, view->chunks().size() - 1);
    view->setChunks(first, tableChunks(after, first));
    return true;
}

QWidget *MarkdownBlockBuilder::codeBlock(const MdNode &node) const
{
    KavriCodeBlockConfig config;
    config.frameBuilder = m_options.codeFrameBuilder;
    return KavriCodeBlockNode(node.literal, config).build(m_options.buttonRedirectUrl);
}

QWidget *MarkdownBlockBuilder::image(const MdNode &node) const
{
    const QString url = node.url;
    return new MarkdownImageView(url, [url] { showPreview(url); });
}

QWidget *MarkdownBlockBuilder::rule() const
{
    auto *line = new MarkdownPlainWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, MarkdownStyle::ruleColor());
    line->setPalette(palette);
    return line;
}
