#pragma once

#include <QFont>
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

// What becomes of a text's own line breaks and runs of blanks: joined into single spaces
// (an assistant's brief flows on), or kept (the lines of a message or a document stay lines).
enum class TextBreaks { joined, kept };

// At most `maxLines` lines of `text` in `width`, broken where the text's line-breaking rules
// allow (between Chinese characters, never before closing punctuation such as "，") and, when
// kept, at its own line breaks; the last one ends in an ellipsis when the text goes on.
QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines,
                        TextBreaks breaks = TextBreaks::joined);

class QPainter;
// Draws as many lines of `text` as whole lines of `lineHeight` fit in `area`, in the
// painter's font and pen.
void drawElidedLines(QPainter &painter, const QRect &area, const QString &text, int lineHeight);
