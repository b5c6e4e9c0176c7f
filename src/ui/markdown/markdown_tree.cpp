/*
 * Parses markdown with cmark-gfm (tables, strikethrough, autolinks and the tag syntax attached)
 * and turns the library's node tree into an MdNode tree. convert walks the tree recursively,
 * mapping each node's type and fields; long text leaves are split by appendText. Containers nested
 * past kMaxDepth, and extension nodes it does not know, become their plain text through PlainText,
 * which walks the subtree once while keeping stacks of the state the library's renderer would look
 * up per node. All parses share one mutex: parseCmark waits for it, while tryParseMarkdown returns
 * nullopt at once when it is taken.
 */
#include "ui/markdown/markdown_tree.h"

#include "ui/markdown/kavri_tag_syntax.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Deeper containers collapse into their text: recursion here and in the view stays shallow.
constexpr int kMaxDepth = 24;

// A node with no literal gives a null QString instead of a read through a null pointer.
QString fromUtf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// The table extension stores one byte per column; 'l', 'c' and 'r' set an alignment, and any other
// byte, such as 0 for an unmarked column, is none.
MdNode::Align alignOf(uint8_t a)
{
    switch (a) {
    case 'l':
        return MdNode::Align::left;
    case 'c':
        return MdNode::Align::center;
    case 'r':
        return MdNode::Align::right;
    default:
        return MdNode::Align::none;
    }
}

// The node's class sits in the masked bits of its type, so this tells blocks from inlines.
bool isBlock(cmark_node *node) { return (cmark_node_get_type(node) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK; }

bool isExtension(cmark_node *node, const char *name) { return std::strcmp(cmark_node_get_type_string(node), name) == 0; }

// Only the four table node types; a table's text is not one of them, so its bars get escaped.
bool isTablePart(cmark_node *node)
{
    return isExtension(node, "table") || isExtension(node, "table_header") || isExtension(node, "table_row") ||
           isExtension(node, "table_cell");
}

// The text of a subtree as the library's plain-text renderer writes it without wrapping, in
// one pass. That renderer looks up every node's containing block, nearest extension and item
// number by walking the tree, which costs the depth or the length of the list per node.
class PlainText
{
public:
    // `index`: the root's place among its siblings, which numbers an item.
    PlainText(cmark_node *root, int index)
    {
        // Seeds the stacks with what the root inherits: whether its nearest enclosing block stands
        // in a tight list.
        cmark_node *outer = cmark_node_parent(root);
        while (outer && !isBlock(outer))
            outer = cmark_node_parent(outer);
        m_tight.push_back(inTightItem(outer));
        // The nearest ancestor that belongs to an extension, or null when there is none.
        outer = cmark_node_parent(root);
        while (outer && !cmark_node_get_syntax_extension(outer))
            outer = cmark_node_parent(outer);
        m_extensions.push_back(outer ? cmark_node_get_syntax_extension(outer) : nullptr);
        // If the root is itself an item, this index numbers it within its list.
        m_items.push_back(index);
        // Each non-leaf node gives an enter and an exit event, each leaf a single one.
        cmark_iter *iter = cmark_iter_new(root);
        for (cmark_event_type ev; (ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE;)
            _event(cmark_iter_get_node(iter), ev == CMARK_EVENT_ENTER);
        cmark_iter_free(iter);
    }
    // Moves the text out, so it is taken once from a temporary, as collapsed does.
    QString text() && { return std::move(m_out); }

private:
    // Whether text in `block` stands in a tight list: there, blank lines close up.
    static bool inTightItem(cmark_node *block)
    {
        if (!block)
            return false;
        const auto tightItem = [](cmark_node *n) {
            // True for a tight list's item itself, or for a block lying directly in such an item,
            // such as the item's paragraph.
            return n && cmark_node_get_type(n) == CMARK_NODE_ITEM && cmark_node_get_list_tight(cmark_node_parent(n));
        };
        return tightItem(block) || tightItem(cmark_node_parent(block));
    }
    // The nodes the library visits once only, with no exit.
    static bool isLeaf(cmark_node_type type)
    {
        switch (type) {
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK:
        case CMARK_NODE_THEMATIC_BREAK:
        case CMARK_NODE_TEXT:
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            return true;
        default:
            return false;
        }
    }

    // Keeps the stacks in step with the walk: a block pushes its tightness on entry and pops it on
    // exit, and every opening node pushes its nearest extension and pops it on exit. Leaves push
    // nothing, so the stacks stay balanced.
    void _event(cmark_node *node, bool entering)
    {
        const cmark_node_type type = cmark_node_get_type(node);
        const bool block = isBlock(node);
        const bool opens = entering && !isLeaf(type);
        if (block && opens)
            m_tight.push_back(inTightItem(node));
        // As the renderer does: the first item takes its list's state on its way in.
        if (!(type == CMARK_NODE_ITEM && entering && !cmark_node_previous(node)))
            m_inTight = block ? inTightItem(node) : m_tight.back();
        if (block && !entering)
            m_tight.pop_back();
        cmark_syntax_extension *own = cmark_node_get_syntax_extension(node);
        if (opens)
            m_extensions.push_back(own ? own : m_extensions.back());
        // Text in a table escapes its bars, unless a nearer extension holds it.
        m_escapeBars = (own ? own : m_extensions.back()) == cmark_find_syntax_extension("table") && !isTablePart(node);
        // The exit of a node that opened drops the extension it pushed.
        if (!opens && !entering)
            m_extensions.pop_back();

        switch (type) {
        case CMARK_NODE_LIST:
            // Each list starts its count at 0, so its first item gets the list's start number.
            if (entering) {
                m_items.push_back(0);
                break;
            }
            // A list followed directly by a code block or another list needs a break, or their
            // lines would run together.
            m_items.pop_back();
            if (cmark_node *next = cmark_node_next(node);
                next && (cmark_node_get_type(next) == CMARK_NODE_CODE_BLOCK || cmark_node_get_type(next) == CMARK_NODE_LIST))
                _cr(1);
            break;
        case CMARK_NODE_ITEM:
            _item(node, entering);
            break;
        case CMARK_NODE_HEADING:
            // Soft breaks inside a heading turn into spaces while this is set.
            m_inHeading = entering;
            if (!entering)
                _cr(2);
            break;
        case CMARK_NODE_PARAGRAPH:
            if (!entering)
                _cr(2);
            break;
        case CMARK_NODE_CODE_BLOCK: {
            cmark_node *parent = cmark_node_parent(node);
            // The first block of an item follows its marker on the same line, so no blank line
            // goes before it.
            if (cmark_node_previous(node) || !parent || cmark_node_get_type(parent) != CMARK_NODE_ITEM)
                _cr(2);
            // Written literally, so each line of the code gets the item indentation.
            _write(fromUtf8(cmark_node_get_literal(node)), true);
            _cr(2);
            break;
        }
        case CMARK_NODE_THEMATIC_BREAK:
            _cr(2);
            break;
        case CMARK_NODE_TEXT:
            _write(fromUtf8(cmark_node_get_literal(node)), false);
            break;
        case CMARK_NODE_CODE:
            _write(fromUtf8(cmark_node_get_literal(node)), true);
            break;
        case CMARK_NODE_SOFTBREAK:
            // A heading stays on one line: a soft break there is a space.
            if (m_inHeading)
                _write(u" ", true);
            else
                _cr(1);
            break;
        case CMARK_NODE_LINEBREAK:
            _cr(1);
            break;
        default:
            // Written on entry and on exit, giving ~text~.
            if (isExtension(node, "strikethrough"))
                _write(u"~", true);
            else if (isTablePart(node))
                _table(node, entering);
            break;
        }
    }

    void _item(cmark_node *node, bool entering)
    {
        if (!entering) {
            // On exit, takes off the indentation this item added, then closes its line.
            m_prefix.chop(m_widths.back());
            m_widths.pop_back();
            _cr(1);
            return;
        }
        cmark_node *list = cmark_node_parent(node);
        QString marker = QStringLiteral("  - ");
        if (cmark_node_get_list_type(list) == CMARK_ORDERED_LIST) {
            // The list's start plus the items already entered: a list starting at 3 numbers its
            // second item 4, written "4.  ", while item 10 becomes "10. ", so markers stay four
            // wide up to 99.
            const int number = cmark_node_get_list_start(list) + m_items.back();
            marker = QString::number(number) + QLatin1StringView(cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ")" : ".") +
                     QLatin1StringView(number < 10 ? "  " : " ");
        }
        ++m_items.back();
        _write(marker, true);
        // Continuation lines of the item are indented by spaces as wide as its marker.
        m_widths.push_back(marker.size());
        m_prefix += QString(marker.size(), u' ');
    }

    // Tables come out as markdown, a row a line, the header's rule under it.
    void _table(cmark_node *node, bool entering)
    {
        // A table is set apart by blank lines on entry and exit.
        if (isExtension(node, "table")) {
            _cr(2);
        } else if (!isExtension(node, "table_cell")) {
            // Each row starts its own line with a bar.
            if (entering) {
                _cr(1);
                _write(u"|", true);
            }
        } else if (entering) {
            _write(u" ", true);
        } else {
            _write(u" |", true);
            cmark_node *row = cmark_node_parent(node);
            // The rule line goes out once, after the last cell of the header row.
            if (!cmark_gfm_extensions_get_table_row_is_header(row) || cmark_node_next(node))
                return;
            cmark_node *table = cmark_node_parent(row);
            const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(table);
            _cr(1);
            _write(u"|", true);
            // One segment per column: a left and a right column give "| :-- | --: |".
            for (uint16_t i = 0; i < cmark_gfm_extensions_get_table_columns(table); ++i) {
                switch (alignOf(aligns ? aligns[i] : 0)) {
                case MdNode::Align::none:
                    _write(u" --- |", true);
                    break;
                case MdNode::Align::left:
                    _write(u" :-- |", true);
                    break;
                case MdNode::Align::center:
                    _write(u" :-: |", true);
                    break;
                case MdNode::Align::right:
                    _write(u" --: |", true);
                    break;
                }
            }
            _cr(1);
        }
    }

    // A line break (1) or a blank line (2) before what comes next.
    void _cr(int lines) { m_needCr = std::max(m_needCr, lines); }

    void _write(QStringView text, bool literal)
    {
        // In a tight list, blank lines shrink to single line breaks.
        if (m_inTight && m_needCr > 1)
            m_needCr = 1;
        qsizetype last = m_out.size() - 1;
        // Newlines already at the end count toward those asked for, and none go at the very start.
        // Out "a" needing 2 gives "a\n", the item prefix, then "\n", so a blank line inside an
        // item keeps its indentation; out "a\n" needing 2 only adds one "\n".
        for (; m_needCr > 0; --m_needCr) {
            if (last < 0 || m_out.at(last) == u'\n') {
                --last;
            } else {
                m_out += u'\n';
                if (m_needCr > 1)
                    m_out += m_prefix;
            }
            m_beginLine = true;
        }
        // Literal text starts a new prefixed line after each newline it holds; other text only
        // after the breaks asked for above.
        for (const QChar c : text) {
            if (m_beginLine)
                m_out += m_prefix;
            if (m_escapeBars && c == u'|')
                m_out += u'\\';
            m_out += c;
            m_beginLine = literal && c == u'\n';
        }
    }

    QString m_out;
    // Spaces indenting the lines inside the open items.
    QString m_prefix;
    std::vector<qsizetype> m_widths;                   // of the open items' markers
    std::vector<int> m_items;                          // per open list, the items entered
    std::vector<bool> m_tight;                         // per open block
    std::vector<cmark_syntax_extension *> m_extensions; // per open node, the nearest one
    // Line breaks still owed before the next text: 0, 1 or 2.
    int m_needCr = 0;
    // The next character starts a line and takes the prefix first.
    bool m_beginLine = true;
    // Whether the text being written stands in a tight list.
    bool m_inTight = false;
    // Set while the current node lies inside a table and is not a table part.
    bool m_escapeBars = false;
    bool m_inHeading = false; // its soft breaks are blanks
};

// `index`: the node's place among its siblings.
MdNode convert(cmark_node *node, int depth, int index);

// A line of hashes alone is an empty heading to CommonMark, but the tag syntax wants
// "##" as an empty tag: such a line becomes a paragraph of the tags it spells.
std::optional<MdNode> hashLine(cmark_node *heading)
{
    const int level = cmark_node_get_heading_level(heading);
    // The columns the heading spans: a line of hashes alone spans exactly its level, "###" 3
    // columns at level 3.
    const int width = cmark_node_get_end_column(heading) - cmark_node_get_start_column(heading) + 1;
    // Anything with text, more than one line, or trailing characters stays a real heading.
    if (cmark_node_first_child(heading) || cmark_node_get_start_line(heading) != cmark_node_get_end_line(heading) ||
        width != level)
        return std::nullopt;
    MdNode paragraph{.type = MdNode::Type::paragraph};
    // Each pair of hashes is one empty tag and an odd one stays a literal "#": "#####" gives two
    // tags and "#".
    for (int i = 0; i < level / 2; ++i)
        paragraph.children.push_back(MdNode{.type = MdNode::Type::tag});
    if (level % 2)
        paragraph.children.push_back(MdNode{.type = MdNode::Type::text, .literal = QStringLiteral("#")});
    return paragraph;
}

// Appends `text` to `children` in leaves of at most MdNode::kLongestText characters. A cut
// depends only on the text before it and the character after, so a text that grows keeps
// its leaves but the last.
void appendText(std::vector<MdNode> &children, const QString &text)
{
    qsizetype from = 0;
    while (text.size() - from > MdNode::kLongestText) {
        // Sees one character past the limit, so it can tell whether a cut at the limit falls on a
        // grapheme boundary.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + from, MdNode::kLongestText + 1);
        graphemes.setPosition(MdNode::kLongestText);
        // Otherwise the cut moves back to the previous boundary, keeping a grapheme whole.
        qsizetype cut = graphemes.isAtBoundary() ? MdNode::kLongestText : graphemes.toPreviousBoundary();
        if (cut <= 0) // one grapheme longer than a leaf: cut anyway, but never half a surrogate pair
            cut = MdNode::kLongestText - (text.at(from + MdNode::kLongestText - 1).isHighSurrogate() ? 1 : 0);
        children.push_back(MdNode{.type = MdNode::Type::text, .literal = text.mid(from, cut)});
        from += cut;
    }
    // What is left, at most kLongestText characters.
    children.push_back(MdNode{.type = MdNode::Type::text, .literal = text.mid(from)});
}

void convertChildren(cmark_node *node, MdNode &out, int depth)
{
    // Children are counted first so the vector is sized once.
    size_t count = 0;
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        ++count;
    out.children.reserve(count); // a paragraph of many tags or links: no moves as it grows
    int index = 0;
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        MdNode converted = convert(child, depth + 1, index++);
        // Long text from one source node becomes several leaves; every other child is kept whole.
        if (converted.type == MdNode::Type::text && converted.literal.size() > MdNode::kLongestText)
            appendText(out.children, converted.literal);
        else
            out.children.push_back(std::move(converted));
    }
}

// A container too deep to draw: its text as one inline run (or paragraph at block level).
MdNode collapsed(cmark_node *node, int index)
{
    // Trimming drops the line breaks the renderer leaves after the last block.
    MdNode text{.type = MdNode::Type::text, .literal = PlainText(node, index).text().trimmed()};
    const bool isInline = !isBlock(node);
    if (isInline)
        return text;
    MdNode paragraph{.type = MdNode::Type::paragraph};
    paragraph.children.push_back(std::move(text));
    return paragraph;
}

// Maps one node and, for containers, its children to an MdNode; leaves return early with their
// fields filled and no children.
MdNode convert(cmark_node *node, int depth, int index)
{
    using T = MdNode::Type;
    MdNode out;
    const cmark_node_type type = cmark_node_get_type(node);
    const bool hasChildren = cmark_node_first_child(node) != nullptr;
    // Only containers collapse; leaves past the depth limit still convert as they are.
    if (depth > kMaxDepth && hasChildren)
        return collapsed(node, index);

    switch (type) {
    case CMARK_NODE_DOCUMENT:
        out.type = T::document;
        break;
    case CMARK_NODE_PARAGRAPH:
        out.type = T::paragraph;
        break;
    case CMARK_NODE_HEADING:
        // A heading of hashes alone becomes the paragraph of tags hashLine builds.
        if (auto tags = hashLine(node))
            return *tags;
        out.type = T::heading;
        out.level = cmark_node_get_heading_level(node);
        break;
    case CMARK_NODE_BLOCK_QUOTE:
        out.type = T::blockQuote;
        break;
    case CMARK_NODE_LIST:
        out.type = T::list;
        out.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        out.start = cmark_node_get_list_start(node);
        out.tight = cmark_node_get_list_tight(node);
        break;
    case CMARK_NODE_ITEM:
        out.type = T::item;
        break;
    case CMARK_NODE_CODE_BLOCK:
        out.type = T::codeBlock;
        out.literal = fromUtf8(cmark_node_get_literal(node));
        out.info = fromUtf8(cmark_node_get_fence_info(node));
        return out;
    case CMARK_NODE_HTML_BLOCK:
        out.type = T::htmlBlock;
        out.literal = fromUtf8(cmark_node_get_literal(node));
        return out;
    case CMARK_NODE_THEMATIC_BREAK:
        out.type = T::thematicBreak;
        return out;
    case CMARK_NODE_TEXT:
        out.type = T::text;
        out.literal = fromUtf8(cmark_node_get_literal(node));
        return out;
    case CMARK_NODE_SOFTBREAK:
        out.type = T::softBreak;
        return out;
    case CMARK_NODE_LINEBREAK:
        out.type = T::lineBreak;
        return out;
    case CMARK_NODE_CODE:
        out.type = T::code;
        out.literal = fromUtf8(cmark_node_get_literal(node));
        return out;
    case CMARK_NODE_HTML_INLINE:
        out.type = T::htmlInline;
        out.literal = fromUtf8(cmark_node_get_literal(node));
        return out;
    case CMARK_NODE_EMPH:
        out.type = T::emph;
        break;
    case CMARK_NODE_STRONG:
        out.type = T::strong;
        break;
    case CMARK_NODE_LINK:
        // A link the tag syntax marks becomes a tag whose literal is its url; its children are
        // dropped.
        if (KavriTagSyntax::isTag(node)) {
            out.type = T::tag;
            out.literal = fromUtf8(cmark_node_get_url(node));
            return out;
        }
        out.type = T::link;
        out.url = fromUtf8(cmark_node_get_url(node));
        out.title = fromUtf8(cmark_node_get_title(node));
        break;
    case CMARK_NODE_IMAGE:
        out.type = T::image;
        out.url = fromUtf8(cmark_node_get_url(node));
        out.title = fromUtf8(cmark_node_get_title(node));
        break;
    default: {
        if (isExtension(node, "table")) {
            out.type = T::table;
            const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
            const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
            // A table without alignments gives none for each of its columns.
            for (uint16_t i = 0; i < columns; ++i)
                out.alignments.push_back(aligns ? alignOf(aligns[i]) : MdNode::Align::none);
        } else if (isExtension(node, "table_header") || isExtension(node, "table_row")) {
            out.type = T::tableRow;
            out.header = cmark_gfm_extensions_get_table_row_is_header(node);
        } else if (isExtension(node, "table_cell")) {
            out.type = T::tableCell;
        } else if (isExtension(node, "strikethrough")) {
            out.type = T::strikethrough;
        } else {
            // Anything else (footnotes are not enabled) shows as its text.
            return collapsed(node, index);
        }
    }
    }
    // Reached only by containers, which take their converted children.
    convertChildren(node, out, depth);
    return out;
}

} // namespace

// Leaves give their literal, breaks a newline; containers give their own literal, empty for most
// but a code block's code, and then their children's text in order.
QString MdNode::plainText() const
{
    switch (type) {
    case Type::softBreak:
    case Type::lineBreak:
        return QStringLiteral("\n");
    case Type::text:
    case Type::code:
    case Type::htmlInline:
    case Type::tag:
        return literal;
    default:
        break;
    }
    QString out = literal;
    for (const MdNode &child : children)
        out += child.plainText();
    return out;
}

// A count above the number of children copies them all.
MdNode MdNode::head(size_t count) const
{
    // Every field but the children, which are copied only as far as they are kept.
    MdNode out{type, literal, url, title, info, level, ordered, start, tight, header, alignments, {}};
    out.children.assign(children.begin(), children.begin() + long(std::min(count, children.size())));
    return out;
}

namespace {
// blockLines gets one first and last source line per top-level block, in the order of the
// converted document's children.
MdNode converted(cmark_node *root, std::vector<MdLines> *blockLines)
{
    if (blockLines) {
        blockLines->clear();
        for (cmark_node *block = cmark_node_first_child(root); block; block = cmark_node_next(block))
            blockLines->push_back({cmark_node_get_start_line(block), cmark_node_get_end_line(block)});
    }
    return convert(root, 0, 0);
}

// Lets unique_ptr free the parser however parse returns.
struct ParserFree {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

// Registers the core extensions and looks them up once, on the first call; an entry the lookup
// cannot find stays null and is skipped.
const std::array<cmark_syntax_extension *, 4> &extensions()
{
    static const std::array<cmark_syntax_extension *, 4> list = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return std::array{cmark_find_syntax_extension("table"), cmark_find_syntax_extension("strikethrough"),
                          cmark_find_syntax_extension("autolink"), KavriTagSyntax::extension()};
    }();
    return list;
}

// Called with the parse lock held.
CmarkDocument parse(QByteArrayView utf8)
{
    // Each parse builds and frees its own parser with the default options.
    std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (cmark_syntax_extension *e : extensions())
        if (e)
            cmark_parser_attach_syntax_extension(parser.get(), e);
    // The whole text is fed at once; finish gives the document root, which the returned
    // CmarkDocument owns.
    cmark_parser_feed(parser.get(), utf8.data(), size_t(utf8.size()));
    return CmarkDocument(cmark_parser_finish(parser.get()));
}

// Null at once, parsing nothing, while another parse runs.
CmarkDocument tryParseCmark(QByteArrayView utf8)
{
    // try_to_lock never waits: a lock already held gives null without parsing.
    const std::unique_lock lock(cmarkParseLock(), std::try_to_lock);
    return lock ? parse(utf8) : nullptr;
}
} // namespace

// One mutex for the whole process, built on first use.
std::mutex &cmarkParseLock()
{
    static std::mutex lock;
    return lock;
}

// Freeing the root frees the whole tree under it.
void CmarkNodeFree::operator()(cmark_node *node) const { cmark_node_free(node); }

// Waits until any other parse has finished.
CmarkDocument parseCmark(QByteArrayView utf8)
{
    const std::lock_guard lock(cmarkParseLock());
    return parse(utf8);
}

// The cmark tree lives until the end of this statement, and the returned MdNode holds its own
// copies of the text.
MdNode parseMarkdown(QStringView text, std::vector<MdLines> *blockLines)
{
    return converted(parseCmark(text.toUtf8()).get(), blockLines);
}

// Null from the parse means another parse held the lock, and nothing was parsed.
std::optional<MdNode> tryParseMarkdown(QStringView text, std::vector<MdLines> *blockLines)
{
    const CmarkDocument root = tryParseCmark(text.toUtf8());
    if (!root)
        return std::nullopt;
    return converted(root.get(), blockLines);
}
