#include "ui/markdown/markdown_style.h"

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
    QTextBlockFormat format;
    format.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    format.setTopMargin(0);
    format.setBottomMargin(0);
    return format;
}
