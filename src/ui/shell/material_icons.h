#pragma once

#include <QChar>
#include <QFont>
#include <QString>

// The embedded Material Icons font, drawn by code point.
namespace MaterialIcons {
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t cancel = 0xe5c9;

// The icon font at `pixelSize`; loads the resource on first use.
QFont font(int pixelSize);
inline QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }
} // namespace MaterialIcons
