#pragma once

#include "ui/widgets/ink_well.h"

#include <QColor>

// One line of a drop-down menu: its text on the menu's ground, lit as the look says while
// the pointer is over it or the keys are on it. A menu item named by its text.
class MenuTextLine : public InkWell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    struct Look {
        QColor hoverFill;
        QColor hoverText = Qt::white;
        int fontPx = 0; // 0 keeps the inherited font
    };

    MenuTextLine(const QString &text, Look look, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Look m_look;
};
