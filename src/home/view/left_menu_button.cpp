/*
 * A hand-painted rail button: a rounded pill centred horizontally 25 px from the top, a 20 px icon
 * centred in it, and a bold 12 px white label 5 px below. The pill and icon colours follow
 * isSelected, which the constructor sets from its argument.
 */
#include "home/view/left_menu_button.h"

#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTopSpace = 25;
constexpr int kPillWidth = 60;
constexpr int kPillHeight = 32;
constexpr int kIconSize = 20;
constexpr int kLabelGap = 5;
constexpr int kLabelPx = 12;

QFont labelFont(QFont f)
{
    f.setPixelSize(kLabelPx);
    f.setBold(true);
    return f;
}
} // namespace

LeftMenuButton::LeftMenuButton(char16_t icon, bool selected, const QString &text, std::function<void()> onTap,
                               QWidget *parent)
    : InkWell(std::move(onTap), parent), m_icon(icon), m_text(text)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(QAccessible::PageTab);
    setLabel(text);
    setSelected(selected);
    // Expanding width lets the button span the rail, while the height stays at sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LeftMenuButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont(font()));
    // Height is 25 + 32 + 5 plus the label font's line height; with a 16 px line that comes to 78
    // px.
    return {kPillWidth, kTopSpace + kPillHeight + kLabelGap + metrics.height()};
}

void LeftMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill((width() - kPillWidth) / 2.0, kTopSpace, kPillWidth, kPillHeight);
    QPainterPath path;
    // The radius is larger than half the height: the toolkit clamps it to a full pill.
    path.addRoundedRect(pill, kPillHeight / 2.0, kPillHeight / 2.0);
    p.fillPath(path, isSelected() ? ExTheme::pcHomeLeftMenuSelectedColor() : ExTheme::pcHomeLeftMenuUnSelectedColor());
    const QRectF iconRect(pill.center().x() - kIconSize / 2.0, pill.center().y() - kIconSize / 2.0, kIconSize, kIconSize);
    MaterialIcons::draw(p, iconRect, m_icon,
                        isSelected() ? ExTheme::normalTextColor() : ExTheme::pcHomeLeftMenuIconUnSelectedColor());
    p.setFont(labelFont(font()));
    p.setPen(Qt::white);
    // The label box runs from 5 px under the pill to the widget's bottom, across the full width.
    const QRectF label(0, pill.bottom() + kLabelGap, width(), height() - pill.bottom() - kLabelGap);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, m_text);
}
