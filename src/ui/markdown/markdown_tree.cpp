#include "ui/markdown/markdown_tree.h"

#include "ui/markdown/kavri_tag_syntax.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {
// Deeper containers collapse into their text: recursion here and in the view stays shallow.
constexpr int kMaxDepth = 24;

QString fromUtf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

struct Extensions {
    cmark_syntax_extension *table;
    cmark_syntax_extension *strikethrough;
    cmark_syntax_extension *autolink;
};

const Extensions &extensions()
{
    static const Extensions ext = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return Extensions{cmark_find_syntax_extension("table"), cmark_find_syntax_extension("strikethrough"),
                          cmark_find_syntax_extension("autolink")};
    }();
    return ext;
}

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

QString renderedPlainText(cmark_node *node)
{
    char *text = cmark_render_plaintext(node, CMARK_OPT_DEFAULT, 0);
    QString out = QString::fromUtf8(text);
    std::free(text);
    return out;
}

MdNode convert(cmark_node *node, int depth);

// A line of hashes alone is an empty heading to CommonMark, but the tag syntax wants
// "##" as an empty tag: such a line becomes a paragraph of the tags it spells.
std::optional<MdNode> hashLine(cmark_node *heading)
{
    const int level = cmark_node_get_heading_level(heading);
    const int width = cmark_node_get_end_column(heading) - cmark_node_get_start_column(heading) + 1;
    if (cmark_node_first_child(heading) || cmark_node_get_start_line(heading) != cmark_node_get_end_line(heading) ||
        width != level)
        return std::nullopt;
    MdNode paragraph{.type = MdNode::Type::paragraph};
    for (int i = 0; i < level / 2; ++i)
        paragraph.children.push_back(MdNode{.type = MdNode::Type::tag});
    if (level % 2)
        paragraph.children.push_back(MdNode{.type = MdNode::Type::text, .literal = QStringLiteral("#")});
    return paragraph;
}

void convertChildren(cmark_node *node, MdNode &out, int depth)
{
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        out.children.push_back(convert(child, depth + 1));
}

// A container too deep to draw: its text as one inline run (or paragraph at block level).
MdNode collapsed(cmark_node *node, bool isInline)
{
    MdNode text{.type = MdNode::Type::text, .literal = renderedPlainText(node).trimmed()};
    if (isInline)
        return text;
    MdNode paragraph{.type = MdNode::Type::paragraph};
    paragraph.children.push_back(std::move(text));
    return paragraph;
}

MdNode convert(cmark_node *node, int depth)
{
    using T = MdNode::Type;
    MdNode out;
    const cmark_node_type type = cmark_node_get_type(node);
    const bool hasChildren = cmark_node_first_child(node) != nullptr;
    if (depth > kMaxDepth && hasChildren)
        return collapsed(node, (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE);

    switch (type) {
    case CMARK_NODE_DOCUMENT:
        out.type = T::document;
        break;
    case CMARK_NODE_PARAGRAPH:
        out.type = T::paragraph;
        break;
    case CMARK_NODE_HEADING:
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
        const char *name = cmark_node_get_type_string(node);
        if (std::strcmp(name, "table") == 0) {
            out.type = T::table;
            const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
            const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
            for (uint16_t i = 0; i < columns; ++i)
                out.alignments.push_back(aligns ? alignOf(aligns[i]) : MdNode::Align::none);
        } else if (std::strcmp(name, "table_header") == 0 || std::strcmp(name, "table_row") == 0) {
            out.type = T::tableRow;
            out.header = cmark_gfm_extensions_get_table_row_is_header(node);
        } else if (std::strcmp(name, "table_cell") == 0) {
            out.type = T::tableCell;
        } else if (std::strcmp(name, "strikethrough") == 0) {
            out.type = T::strikethrough;
        } else {
            // Anything else (footnotes are not enabled) shows as its text.
            return collapsed(node, (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE);
        }
    }
    }
    convertChildren(node, out, depth);
    return out;
}

struct ParserDeleter {
    void operator()(cmark_parser *p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
    void operator()(cmark_node *n) const { cmark_node_free(n); }
};
} // namespace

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

MdNode MdNode::head(size_t count) const
{
    // Every field but the children, which are copied only as far as they are kept.
    MdNode out{type, literal, url, title, info, level, ordered, start, tight, header, alignments, {}};
    out.children.assign(children.begin(), children.begin() + long(std::min(count, children.size())));
    return out;
}

MdNode parseMarkdown(QStringView text, std::vector<MdLines> *blockLines)
{
    const Extensions &ext = extensions();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (cmark_syntax_extension *e : {ext.table, ext.strikethrough, ext.autolink, KavriTagSyntax::extension()})
        if (e)
            cmark_parser_attach_syntax_extension(parser.get(), e);
    const QByteArray utf8 = text.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> root(cmark_parser_finish(parser.get()));
    if (blockLines) {
        blockLines->clear();
        for (cmark_node *block = cmark_node_first_child(root.get()); block; block = cmark_node_next(block))
            blockLines->push_back({cmark_node_get_start_line(block), cmark_node_get_end_line(block)});
    }
    return convert(root.get(), 0);
}
