#pragma once

#include <QFontMetrics>
#include <QStringList>

// No line of the window shows more characters than this. Qt shapes the whole text to elide
// or size it, so longer server text is cut to it before it is measured.
inline constexpr qsizetype kLongestShownLine = 400;

// `text` as a line may show it: cut after kLongestShownLine characters, an ellipsis after
// the cut; shorter text as it is.
QString shownLine(const QString &text);

// `text` in one line of `width`, an ellipsis at its end when it is cut.
QString elidedLine(const QString &text, const QFontMetrics &metrics, int width);

// At most `maxLines` lines of `text` (whitespace folded) in `width`, filled character by
// character as Chinese text wraps; the last one ends in an ellipsis when the text is cut.
QStringList elidedLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

class QPainter;
// Draws as many lines of `text` as whole lines of `lineHeight` fit in `area`, in the
// painter's font and pen.
void drawElidedLines(QPainter &painter, const QRect &area, const QString &text, int lineHeight);
