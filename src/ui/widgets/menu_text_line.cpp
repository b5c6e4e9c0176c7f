/*
 * Paints one menu line. While hovered or focused it fills with the look's colour and uses the
 * look's text colour; otherwise it draws plain white text. The text is inset 16 px on each side
 * and centred vertically.
 */
#include "ui/widgets/menu_text_line.h"

#include <QPainter>

MenuTextLine::MenuTextLine(const QString &text, Look look, std::function<void()> onTap, QWidget *parent)
    : InkWell(std::move(onTap), parent), m_text(text), m_look(look)
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setObjectName(text);
    setAccessibleRole(QAccessible::MenuItem);
    setLabel(text);
}

void MenuTextLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool lit = isHovered() || hasFocus();
    if (lit)
        p.fillRect(rect(), m_look.hoverFill);
    // A zero or negative size keeps the widget's own font.
    if (m_look.fontPx > 0) {
        QFont f = font();
        f.setPixelSize(m_look.fontPx);
        p.setFont(f);
    }
    p.setPen(lit ? m_look.hoverText : QColor(Qt::white));
    p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}
