#pragma once

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// The element styles of rendered markdown on the dark chat ground.
namespace MarkdownStyle {
inline QColor textColor() { return QColor::fromRgba(0xFFFFFFFF); }
inline QColor linkColor() { return QColor::fromRgba(0xFF98B9F9); }
inline QColor ruleColor() { return QColor::fromRgba(0xFF999999); }
inline QColor quoteBarColor() { return QColor::fromRgba(0xFFD0D7DE); }
inline QColor tableBorderColor() { return QColor::fromRgba(0xFF3D3D42); }
inline QColor tableHeaderColor() { return QColor::fromRgba(0xFF232327); }
inline QColor inlineCodeGround() { return QColor(255, 255, 255, 28); }

inline constexpr int paragraphPx = 16;
inline constexpr qreal lineHeight = 1.7;
inline constexpr int blockSpace = 8;   // above and below each block
inline constexpr int tagPx = 14;

// The pixel size of a heading of `level` (1 to 6).
int headingPx(int level);
// The monospaced families for code, best first.
QStringList codeFamilies();

// Ordinary text: white, 16 px.
QTextCharFormat textFormat(int pixelSize = paragraphPx);
// Has `text` drawn in `format` without OpenType shaping when none of its characters needs
// it (shaping would only kern it). For use on runs that stand apart from their neighbours:
// shaping each of a paragraph's thousand tiny runs is most of its layout.
void shapeOnlyWhenNeeded(QTextCharFormat &format, QStringView text);
// Whether none of the characters of `text` needs shaping.
bool shapesPlainly(QStringView text);
// A paragraph with the 1.7 line height: 1.7 × 16 px, not 1.7 × the font's own spacing.
QTextBlockFormat blockFormat();
} // namespace MarkdownStyle
