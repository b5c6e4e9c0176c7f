/*
 * Wraps text with QTextLayout into at most maxLines lines and elides the last when more text
 * remains.
 */
#include "ui/widgets/text_fit.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

QStringList linesThatFit(const QString &text, const QFont &font, int width, int maxLines)
{
    if (maxLines <= 0 || width <= 0 || text.isEmpty())
        return {};
    QString flat = text;
    // QTextLayout breaks at LineSeparator. The swap keeps the length, so line positions still
    // index the original text, from which '\n' is then removed.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).remove(QLatin1Char('\n'));
    }
    // One more valid line means text was left over. For maxLines 2 and text that wraps to 3 lines,
    // the second line gets the ellipsis.
    const bool cut = layout.createLine().isValid();
    layout.endLayout();
    if (cut && !lines.isEmpty())
        lines.last() = QFontMetrics(font).elidedText(lines.last().trimmed() + QStringLiteral("……"), Qt::ElideRight, width);
    return lines;
}
