/*
 * Paints a pill whose corner radius is half its height, filled with currentColor: the disabled
 * colour when m_isEnable is false, otherwise the hover or enabled colour. The text is centred in
 * the style's font and colour. The setters store their state, pass the label or availability on to
 * InkWell, and repaint.
 */
#include "ui/widgets/new_ai_btn_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kHoverColor(0xFF073963);
} // namespace

NewAiBtnView::NewAiBtnView(std::function<void()> onTap, const QString &text, int height, TextStyle textStyle,
                           bool isEnable, QColor unableColor, QWidget *parent)
    : InkWell(std::move(onTap), parent), m_text(text), m_height(height), m_textStyle(std::move(textStyle)),
      m_isEnable(isEnable), m_unableColor(unableColor)
{
    setFixedHeight(height);
    setAttribute(Qt::WA_TranslucentBackground);
    setLabel(text);
    setAvailable(isEnable);
}

NewAiBtnView::TextStyle NewAiBtnView::style(int pixelSize, bool bold, QColor color)
{
    TextStyle s;
    s.font.setPixelSize(pixelSize);
    s.font.setBold(bold);
    s.color = color;
    return s;
}

void NewAiBtnView::setIsEnable(bool isEnable)
{
    m_isEnable = isEnable;
    setAvailable(isEnable);
    update();
}

void NewAiBtnView::setTextStyle(TextStyle textStyle)
{
    m_textStyle = std::move(textStyle);
    update();
}

void NewAiBtnView::setText(const QString &text)
{
    m_text = text;
    setLabel(text);
    // The text width feeds sizeHint, so layouts are told that the hint has changed.
    updateGeometry();
    update();
}

QColor NewAiBtnView::currentColor() const
{
    if (!m_isEnable)
        return m_unableColor;
    return isHovered() ? kHoverColor : kEnableColor;
}

QSize NewAiBtnView::sizeHint() const
{
    // The width is the text advance plus one height, leaving half a height on each side for the
    // round ends. Text 80 px wide at a height of 40 gives 120×40.
    return QSize(QFontMetrics(m_textStyle.font).horizontalAdvance(m_text) + m_height, m_height);
}

void NewAiBtnView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    const qreal r = height() / 2.0;
    pill.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(pill, currentColor());
    p.setFont(m_textStyle.font);
    p.setPen(m_textStyle.color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
