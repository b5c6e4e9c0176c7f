#include "ui/markdown/kavri_tag_syntax.h"

#include "ui/markdown/markdown_style.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {
cmark_node *matchTag(cmark_syntax_extension *self, cmark_parser *, cmark_node *, unsigned char character,
                     cmark_inline_parser *inline_parser)
{
    if (character != '#')
        return nullptr;
    const int open = cmark_inline_parser_get_offset(inline_parser);
    // Walk with the parser's own bounds checks; the subject's buffer is not ours to index.
    std::string content;
    int pos = open + 1;
    for (;; ++pos) {
        cmark_inline_parser_set_offset(inline_parser, pos);
        if (cmark_inline_parser_is_eof(inline_parser)) {
            cmark_inline_parser_set_offset(inline_parser, open);
            return nullptr;
        }
        const unsigned char c = cmark_inline_parser_peek_char(inline_parser);
        if (c == '#')
            break;
        content.push_back(char(c));
    }
    cmark_inline_parser_set_offset(inline_parser, pos + 1);
    cmark_node *node = cmark_node_new_with_mem(CMARK_NODE_LINK, cmark_get_default_mem_allocator());
    cmark_node_set_url(node, content.c_str());
    cmark_node_set_syntax_extension(node, self);
    return node;
}

cmark_syntax_extension *createExtension()
{
    cmark_syntax_extension *ext = cmark_syntax_extension_new("kavri");
    cmark_syntax_extension_set_match_inline_func(ext, matchTag);
    cmark_llist *chars = cmark_llist_append(cmark_get_default_mem_allocator(), nullptr,
                                            reinterpret_cast<void *>(std::uintptr_t('#')));
    cmark_syntax_extension_set_special_inline_chars(ext, chars);
    return ext;
}
} // namespace

cmark_syntax_extension *KavriTagSyntax::extension()
{
    static cmark_syntax_extension *const ext = createExtension();
    return ext;
}

bool KavriTagSyntax::isTag(cmark_node *node)
{
    return cmark_node_get_type(node) == CMARK_NODE_LINK && cmark_node_get_syntax_extension(node) == extension();
}

KavriTagNode::KavriTagNode(QMap<QString, QString> attributes, std::function<void(const QString &)> onTap)
    : m_attributes(std::move(attributes)), m_onTap(std::move(onTap))
{
}

QString KavriTagNode::content() const { return m_attributes.value(QStringLiteral("content")); }

void KavriTagNode::tap() const
{
    if (m_onTap)
        m_onTap(content());
}

namespace {
constexpr int kRoomLeft = 5;
constexpr int kRoomBelow = 10;

// The tag's look over the format of the text around it, shaped or not. A paragraph of tags
// shares its format objects: the document finds their index without hashing them again.
const QTextCharFormat &tagFormat(const QTextCharFormat &around, bool shaped)
{
    thread_local QTextCharFormat lastAround;
    thread_local std::array<QTextCharFormat, 2> tag; // plain, shaped
    if (!tag[0].isAnchor() || around != lastAround) { // made ones are anchors
        lastAround = around;
        QTextCharFormat format = around;
        format.setForeground(MarkdownStyle::linkColor());
        format.setProperty(QTextFormat::FontPixelSize, MarkdownStyle::tagPx);
        format.setFontUnderline(false);
        format.setAnchor(true);
        tag[1] = format;
        format.setFontStyleStrategy(QFont::PreferNoShaping);
        tag[0] = format;
    }
    return tag[shaped ? 1 : 0];
}
} // namespace

int KavriTagNode::insertInto(QTextCursor &cursor, const QTextCharFormat &around) const
{
    // The room left of it is a blank object that wide. Lines stand a fixed height apart, so the
    // room below it is below what holds it: its table cell, or else its document.
    static const QUrl blankName(QStringLiteral("kavri:blank"));
    static const QImage blank = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    static const QTextImageFormat room = [] {
        QTextImageFormat format;
        format.setName(blankName.toString());
        format.setWidth(kRoomLeft);
        format.setHeight(1);
        return format;
    }();
    QTextDocument *document = cursor.document();
    if (!document->resource(QTextDocument::ImageResource, blankName).isValid())
        document->addResource(QTextDocument::ImageResource, blankName, blank);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), room);
    // Set by the first tag only: a new format has the whole cell or document laid out again.
    if (QTextTable *table = cursor.currentTable()) {
        QTextTableCell cell = table->cellAt(cursor);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (format.bottomPadding() < kRoomBelow) {
            format.setBottomPadding(kRoomBelow);
            cell.setFormat(format);
        }
    } else {
        QTextFrameFormat format = document->rootFrame()->frameFormat();
        if (format.bottomMargin() < kRoomBelow) {
            format.setBottomMargin(kRoomBelow);
            document->rootFrame()->setFrameFormat(format);
        }
    }
    const int start = cursor.position();
    const QString text = content();
    cursor.insertText(text, tagFormat(around, !MarkdownStyle::shapesPlainly(text)));
    return start;
}
