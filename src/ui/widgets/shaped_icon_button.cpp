/*
 * Draws an icon button as a fixed side × side square, filled with a circle, rounded-square or
 * one-sharp-corner ground. The ground swaps to hoverGround while isHovered() holds.
 */
#include "ui/widgets/shaped_icon_button.h"

#include "ui/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 6;
} // namespace

ShapedIconButton::ShapedIconButton(char16_t icon, std::function<void()> onTap, Look look, QWidget *parent)
    : InkWell(std::move(onTap), parent), m_icon(icon), m_look(look)
{
    setFixedSize(look.side, look.side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapedIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath ground;
    switch (m_look.shape) {
    case Shape::circle:
        ground.addEllipse(r);
        break;
    case Shape::roundedSquare:
        ground.addRoundedRect(r, kRadius, kRadius);
        break;
    case Shape::topRightCorner:
        ground.addRoundedRect(r, kRadius, kRadius);
        // Adds the top right quarter square over the rounded rect so that corner is sharp.
        // simplified() merges both into one outline.
        ground.addRect(r.adjusted(r.width() / 2, 0, 0, -r.height() / 2)); // flush with the tile's corner
        ground = ground.simplified();
        break;
    }
    p.fillPath(ground, isHovered() ? m_look.hoverGround : m_look.ground);
    QRectF icon(0, 0, m_look.iconSize, m_look.iconSize);
    // The icon is centred, whatever its size relative to side.
    icon.moveCenter(r.center());
    MaterialIcons::draw(p, icon, m_icon, m_look.iconColor);
}
