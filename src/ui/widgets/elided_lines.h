#pragma once

#include <QFontMetrics>
#include <QStringList>

// At most `maxLines` lines of `text` (whitespace folded) in `width`, filled character by
// character as Chinese text wraps; the last one ends in an ellipsis when the text is cut.
QStringList elidedLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

class QPainter;
// Draws as many lines of `text` as whole lines of `lineHeight` fit in `area`, in the
// painter's font and pen.
void drawElidedLines(QPainter &painter, const QRect &area, const QString &text, int lineHeight);
