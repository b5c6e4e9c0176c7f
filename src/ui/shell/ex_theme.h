#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The named palette every view reads. The theme is always light, so each name has one colour.
namespace ExTheme {
inline QColor pcHomeDefaultBgColor() { return QColor::fromRgba(0xFF191919); }
inline QColor normalTextColor() { return QColor::fromRgba(0xFFFFFFFF); }
inline QColor pcHomeLeftMenuColor() { return QColor::fromRgba(0xFF161518); }
inline QColor commonDialogConfirmTextBgColor() { return QColor::fromRgba(0xFFFFFFFF); }
inline QColor secondTextColor() { return QColor::fromRgba(0xFFAAAAAA); }
inline QColor pcHomeLeftMenuSelectedColor() { return QColor::fromRgba(0xFF0257F6); }
inline QColor pcHomeLeftMenuIconUnSelectedColor() { return QColor::fromRgba(0xFFBDBDBD); }
inline QColor pcHomeLeftMenuUnSelectedColor() { return QColor::fromRgba(0x00000000); }
inline QColor whiteUnableColor() { return QColor::fromRgba(0xF0FFFFFF); }
// The theme's primary and unselected-control colours (the check box of the sign-in page).
inline QColor themePrimaryColor() { return QColor::fromRgba(0xFF6A3AF4); }
inline QColor unselectedWidgetColor() { return QColor::fromRgba(0xFF4B4D50); }

// Fills `widget`'s background with `color`.
inline void fill(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace ExTheme
