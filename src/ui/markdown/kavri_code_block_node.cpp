/*
 * Turns a code string into a widget. buildCodeText makes a text block in the code font, with Java
 * highlighting and a fixed line height. build puts that block in a padded box with the configured
 * background and hands the box to the frame builder, or to MarkdownCodeFrame when none is set.
 */
#include "ui/markdown/kavri_code_block_node.h"

#include "ui/line_height.h"
#include "ui/markdown/java_syntax_highlighter.h"
#include "ui/markdown/markdown_code_frame.h"
#include "ui/markdown/markdown_style.h"
#include "ui/markdown/markdown_text_block.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

KavriCodeBlockNode::KavriCodeBlockNode(QString code, KavriCodeBlockConfig config)
    : m_code(std::move(code)), m_config(std::move(config))
{
}

MarkdownTextBlock *KavriCodeBlockNode::buildCodeText() const
{
    auto *text = new MarkdownTextBlock;
    QTextDocument *doc = text->document();
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    QFont font = text->font();
    font.setFamilies(MarkdownStyle::codeFamilies());
    font.setPixelSize(m_config.pixelSize);
    doc->setDefaultFont(font);
    // Attached to the empty document, the highlighter colours the text as it is inserted.
    new JavaSyntaxHighlighter(doc);
    QTextCursor cursor(doc);
    // Set before the text goes in, so the blocks created by the inserted newlines take the same
    // fixed line height.
    cursor.setBlockFormat(lineHeightFormat(m_config.lineHeight, m_config.pixelSize));
    QTextCharFormat chars;
    chars.setForeground(m_config.textColor);
    cursor.setCharFormat(chars);
    QString shown = m_code;
    // Only one trailing newline is dropped, so the box ends on the last line of code; "a\n\n"
    // still shows one empty line.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    cursor.insertText(shown);
    text->contentChanged();
    return text;
}

QWidget *KavriCodeBlockNode::build(const std::optional<QString> &buttonRedirectUrl) const
{
    auto *box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    // A background with zero alpha, the default, leaves the box unfilled so whatever lies behind
    // shows through.
    if (m_config.background.alpha() > 0) {
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, m_config.background);
        box->setPalette(palette);
    }
    auto *layout = new QVBoxLayout(box);
    // Inner and outer spaces add up into one margin; with the defaults that is 20 left, 8 top, 20
    // right and 23 bottom.
    layout->setContentsMargins(m_config.innerSpace + m_config.outerSpace);
    layout->addWidget(buildCodeText());
    if (m_config.frameBuilder)
        return m_config.frameBuilder(box, m_code, buttonRedirectUrl);
    return new MarkdownCodeFrame(box, m_code);
}
