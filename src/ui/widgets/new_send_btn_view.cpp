/*
 * A round button whose tap goes to onStop while generating and to onSend otherwise. setState
 * switches the mode, updates the accessible label and availability, and fades the fill over 200 ms
 * from the colour on screen to the new target; each animated value is stored in m_fill and
 * repainted. The icon and its colour switch at once, with no animation.
 */
#include "ui/widgets/new_send_btn_view.h"

#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kIconSize = 16;
constexpr int kAnimationMs = 200;
} // namespace

NewSendBtnView::NewSendBtnView(bool canSend, bool generating, std::function<void()> onSend,
                               std::function<void()> onStop, QWidget *parent)
    : InkWell({}, parent), m_canSend(canSend), m_generating(generating), m_onSend(std::move(onSend)),
      m_onStop(std::move(onStop)), m_animation(new QVariantAnimation(this))
{
    setFixedSize(kSide, kSide);
    // Routed through _onTap rather than handed to InkWell directly, so the choice between send and
    // stop is made at the moment of the tap.
    setOnTap([this] { _onTap(); });
    _syncName();
    // Starts at the target colour, with no fade on construction.
    m_fill = targetFill();
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fill = v.value<QColor>();
        update();
    });
}

void NewSendBtnView::setState(bool canSend, bool generating)
{
    // An unchanged state returns early, so repeated calls do not restart the fade.
    if (canSend == m_canSend && generating == m_generating)
        return;
    m_canSend = canSend;
    m_generating = generating;
    _syncName();
    m_animation->stop();
    // Starting from m_fill rather than the old target lets a change made mid-fade continue
    // smoothly from the colour on screen.
    m_animation->setStartValue(m_fill);
    m_animation->setEndValue(targetFill());
    m_animation->start();
    update();
}

char16_t NewSendBtnView::icon() const { return m_generating ? MaterialIcons::stopCircle : MaterialIcons::send; }

QColor NewSendBtnView::iconColor() const
{
    return m_generating || m_canSend ? ExTheme::normalTextColor() : ExTheme::whiteUnableColor();
}

QColor NewSendBtnView::targetFill() const { return m_generating || m_canSend ? kActiveFill : kDimFill; }

void NewSendBtnView::_syncName()
{
    setLabel(m_generating ? QStringLiteral("停止生成") : QStringLiteral("发送"));
    setAvailable(m_generating || m_canSend);
}

void NewSendBtnView::_onTap()
{
    if (m_generating) {
        if (m_onStop)
            m_onStop();
        return;
    }
    if (m_onSend)
        m_onSend();
}

void NewSendBtnView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The hover colour of the active states is their fill; the dimmed state has none.
    p.setBrush(m_fill);
    p.drawEllipse(rect());
    const QRectF iconRect((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    MaterialIcons::draw(p, iconRect, icon(), iconColor());
}
