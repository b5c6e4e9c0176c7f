#pragma once

#include "ui/widgets/ink_well.h"

#include <QColor>

// An icon on a filled ground: a circle, a rounded square, or a square whose one rounded
// corner faces inward (for buttons that sit in the top right corner of a tile).
class ShapedIconButton : public InkWell
{
    Q_OBJECT
public:
    enum class Shape { circle, roundedSquare, topRightCorner };
    struct Look {
        Shape shape = Shape::roundedSquare;
        int side = 35;
        int iconSize = 20;
        QColor ground{0x29, 0x29, 0x29};
        QColor hoverGround{0x3A, 0x3A, 0x3C};
        QColor iconColor{0xF4, 0xF4, 0xF4};
    };

    ShapedIconButton(char16_t icon, std::function<void()> onTap, Look look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    Look m_look;
};
