#include "ui/widgets/elided_lines.h"

#include <QPainter>
#include <QTextLayout>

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

QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines, TextBreaks breaks)
{
    QStringList lines;
    if (width <= 0 || maxLines <= 0 || text.isEmpty())
        return lines;
    // Only what `maxLines` lines can show is laid out.
    QString flowing = text.size() <= kLongestShownLine * maxLines ? text : cut(text, kLongestShownLine * maxLines);
    if (breaks == TextBreaks::joined)
        flowing = flowing.simplified();
    // Server text comes with "\r\n", "\n" or a lone "\r" for its breaks; each is one break.
    flowing.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    flowing.replace(QLatin1Char('\r'), QChar::LineSeparator);
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int restStart = -1;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            restStart = line.textStart();
            break;
        }
        lines << flowing.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();

    if (restStart >= 0) {
        // The last line holds what is left up to its own break, cut with an ellipsis when
        // more follows.
        const QString rest = flowing.mid(restStart);
        const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
        const QFontMetrics metrics(font);
        QString last = metrics.elidedText(lineBreak >= 0 ? rest.left(lineBreak) : rest, Qt::ElideRight, width);
        if (lineBreak >= 0 && !last.endsWith(QChar(0x2026)))
            last = metrics.elidedText(last + QChar(0x2026), Qt::ElideRight, width);
        lines << last;
    }
    return lines;
}

void drawElidedLines(QPainter &painter, const QRect &area, const QString &text, int lineHeight)
{
    const int count = std::max(0, area.height() / lineHeight);
    const QStringList lines = elidedLines(text, painter.font(), area.width(), count);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(area.left(), area.top() + int(i) * lineHeight, area.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}
