#include "ui/markdown/markdown_style.h"

#include "ui/line_height.h"

#include <QStringList>

#include <algorithm>
#include <array>

int MarkdownStyle::headingPx(int level)
{
    static constexpr std::array<int, 6> sizes{26, 22, 19, 17, 16, 15};
    return sizes[std::clamp(level, 1, 6) - 1];
}

QStringList MarkdownStyle::codeFamilies()
{
    return {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace"),
            QStringLiteral("Noto Sans Mono CJK SC")};
}

QTextCharFormat MarkdownStyle::textFormat(int pixelSize)
{
    QTextCharFormat format;
    format.setForeground(textColor());
    format.setProperty(QTextFormat::FontPixelSize, pixelSize);
    return format;
}

QTextBlockFormat MarkdownStyle::blockFormat()
{
    QTextBlockFormat format = lineHeightFormat(lineHeight, paragraphPx);
    format.setTopMargin(0);
    format.setBottomMargin(0);
    return format;
}

namespace {
// Characters that shaping leaves as they are but for kerning: Latin, general punctuation and
// the CJK blocks, without controls, the soft hyphen, combining marks, joiners and variation
// selectors.
bool plainForShaping(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x300)
        return u >= 0x20 && !(u >= 0x7F && u <= 0x9F) && u != 0xAD;
    if (u >= 0x3000 && u <= 0x9FFF)
        return !(u >= 0x302A && u <= 0x302F) && u != 0x3099 && u != 0x309A;
    return (u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}
} // namespace

bool MarkdownStyle::shapesPlainly(QStringView text) { return std::all_of(text.begin(), text.end(), plainForShaping); }

void MarkdownStyle::shapeOnlyWhenNeeded(QTextCharFormat &format, QStringView text)
{
    if (!shapesPlainly(text))
        return;
    // Runs in the same format get the same format object back, whose hash the document
    // computes once: a paragraph of a thousand tags has a thousand spaces between them.
    thread_local QTextCharFormat asked;
    thread_local QTextCharFormat given;
    if (!given.hasProperty(QTextFormat::FontStyleStrategy) || format != asked) { // none made yet
        asked = format;
        given = format;
        given.setFontStyleStrategy(QFont::PreferNoShaping);
    }
    format = given;
}
