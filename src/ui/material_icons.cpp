/*
 * Loads the icon font from an embedded resource and draws its glyphs. `family` registers the font
 * once and keeps its family name. `font` builds a font at a pixel size from that family. `draw`
 * paints one glyph centred in a rectangle, and `pixmap` uses `draw` to paint into a transparent
 * square image.
 */
#include "ui/material_icons.h"

#include <QFontDatabase>
#include <QPainter>

namespace MaterialIcons {
namespace {
QString family()
{
    // The static lambda runs once, so the font is registered on the first call only. If
    // registration fails, the family name is requested by name instead.
    static const QString f = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return f;
}
} // namespace

QFont font(int pixelSize)
{
    QFont f(family());
    // A size of zero or less becomes 1, which `setPixelSize` accepts.
    f.setPixelSize(qMax(1, pixelSize));
    // Keeps Qt from taking a missing glyph from another font, so an unknown code point never shows
    // a letter from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void draw(QPainter &painter, const QRectF &rect, char16_t icon, const QColor &color)
{
    painter.save();
    // The glyph is sized by the rectangle's shorter side: a 40×24 rectangle gets a 24-pixel font.
    painter.setFont(font(qRound(qMin(rect.width(), rect.height()))));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, glyph(icon));
    painter.restore();
}

QPixmap pixmap(char16_t icon, int size, const QColor &color, qreal devicePixelRatio)
{
    // The buffer is in device pixels and painted in logical ones: size 20 at ratio 2.0 gives a
    // 40×40 image drawn in 20×20 coordinates.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, QRectF(0, 0, size, size), icon, color);
    return pm;
}
} // namespace MaterialIcons
