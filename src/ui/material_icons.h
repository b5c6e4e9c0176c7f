/*
 * Names icons of an embedded icon font by their code points and offers ways to show them. A caller
 * picks one of the constants below and passes it to `glyph` for text, to `draw` for a painter, or
 * to `pixmap` for an image. `font` registers the font on its first call, so every path that draws
 * an icon goes through that registration first. The only state shared between calls is the
 * registered family name kept inside `font`'s implementation.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The Material Icons font, embedded as a resource, drawn by code point.
namespace MaterialIcons {
// Each constant is one code point of the icon font. Every value listed here is below 0x10000, so a
// single UTF-16 unit holds it.
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t addBox = 0xe146;
inline constexpr char16_t addComment = 0xe266;
inline constexpr char16_t apps = 0xe5c3;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowDownward = 0xe5db;
inline constexpr char16_t arrowDropDown = 0xe5c5;
inline constexpr char16_t arrowUpward = 0xe5d8;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t autorenew = 0xe863;
inline constexpr char16_t brokenImage = 0xe3ad;
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t chatBubble = 0xe0ca;
inline constexpr char16_t chatBubbleOutline = 0xe0cb;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t contentCopy = 0xe14d;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t fileDownload = 0xe2c4;
inline constexpr char16_t helpOutline = 0xe8fd;
inline constexpr char16_t insertDriveFile = 0xe24d;
inline constexpr char16_t keyboardArrowDown = 0xe313;
inline constexpr char16_t keyboardArrowUp = 0xe316;
inline constexpr char16_t keyboardDoubleArrowLeft = 0xeac3;
inline constexpr char16_t keyboardDoubleArrowRight = 0xeac9;
inline constexpr char16_t libraryAdd = 0xe02e;
inline constexpr char16_t link = 0xe157;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t pictureAsPdf = 0xe415;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t send = 0xe163;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t star = 0xe838;
inline constexpr char16_t stopCircle = 0xef71;
inline constexpr char16_t warning = 0xe002;

// The icon font at the given pixel size; the font is registered on first use.
QFont font(int pixelSize);
// Wraps the code point in a one-character string. This works only for code points below 0x10000,
// which covers every constant above.
inline QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }
// Paints the icon centred in `rect` in `color`, sized to the rectangle's shorter side. The
// painter's state is saved before and restored after, so its font and pen come back unchanged.
void draw(QPainter &painter, const QRectF &rect, char16_t icon, const QColor &color);
// A square, transparent image `size` logical pixels wide with the icon centred in it.
// `devicePixelRatio` scales the backing buffer so the icon stays sharp on high-density screens.
QPixmap pixmap(char16_t icon, int size, const QColor &color, qreal devicePixelRatio = 1.0);
} // namespace MaterialIcons
