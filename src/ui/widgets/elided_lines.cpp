#include "ui/widgets/elided_lines.h"

#include <QPainter>

namespace {
// `text` cut to at most `length` characters, a surrogate pair kept whole.
QString cut(const QString &text, qsizetype length)
{
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}
} // namespace

QString shownLine(const QString &text)
{
    return text.size() <= kLongestShownLine ? text : cut(text, kLongestShownLine);
}

QString elidedLine(const QString &text, const QFontMetrics &metrics, int width)
{
    return metrics.elidedText(shownLine(text), Qt::ElideRight, width);
}

QStringList elidedLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    // Only what `maxLines` lines can show is measured.
    QString rest = text.size() <= kLongestShownLine * maxLines ? text.simplified()
                                                              : cut(text, kLongestShownLine * maxLines).simplified();
    QStringList lines;
    if (width <= 0)
        return lines;
    while (!rest.isEmpty() && lines.size() < maxLines) {
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        qsizetype fit = 0;
        while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width)
            ++fit;
        fit = std::max<qsizetype>(fit, 1);
        lines << rest.left(fit);
        rest = rest.mid(fit);
    }
    return lines;
}

void drawElidedLines(QPainter &painter, const QRect &area, const QString &text, int lineHeight)
{
    const int count = std::max(0, area.height() / lineHeight);
    const QStringList lines = elidedLines(text, QFontMetrics(painter.font()), area.width(), count);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(area.left(), area.top() + int(i) * lineHeight, area.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}
