#pragma once

#include "ui/widgets/ink_well.h"

#include <QColor>

// A tappable icon on a transparent ground; the ink shows `hoverColor` under the pointer.
class InkWellIcon : public InkWell
{
    Q_OBJECT
public:
    InkWellIcon(char16_t icon, std::function<void()> onTap, int size, bool isNeedPadding = false, int padding = 0,
                QColor hoverColor = Qt::transparent, QColor iconColor = Qt::white, QWidget *parent = nullptr);

    // The space on each side of the icon.
    int effectivePadding() const;
    char16_t icon() const { return m_icon; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    int m_size;
    bool m_isNeedPadding;
    int m_padding;
    QColor m_hoverColor;
    QColor m_iconColor;
};

struct InkWellIconTextOptions {
    int fontSize = 12;
    int iconSize = 12;
    bool isHor = true;
    QColor mBackgroundColor = Qt::transparent;
    qreal mRadius = 20;
    QColor color = QColor(0xFFC4C4C4); // the icon's and the text's
};

// An icon with a label, in a row or a column, on a rounded ground.
class InkWellIconTextBtn : public InkWell
{
    Q_OBJECT
public:
    InkWellIconTextBtn(char16_t icon, const QString &text, std::function<void()> onTap,
                       InkWellIconTextOptions options = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int iconSide() const;
    QFont labelFont() const;

    char16_t m_icon;
    QString m_text;
    InkWellIconTextOptions m_options;
};
