#pragma once

#include <QFont>

// `base` at a size in pixels, as the designs give it, bold or not.
inline QFont pixelFont(QFont base, int px, bool bold = false)
{
    base.setPixelSize(px);
    base.setBold(bold);
    return base;
}
