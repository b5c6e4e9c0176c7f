/*
 * Draws a fixed-size waiting text followed by three dots whose opacities all follow one looping
 * animation value. showEvent creates the animation and hideEvent deletes it, so the value moves
 * only while the widget is visible. Each animation step stores the value and repaints, and
 * paintEvent draws the text, then each dot at the opacity dotOpacities gives it.
 */
#include "ui/widgets/ellipsis_loading.h"

#include "ui/shell/ex_theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <array>

namespace {
constexpr int kCycleMs = 1200;
constexpr int kDotGap = 5;
// Each dot's opacity is the animation value times its factor: at value 0.5 the dots are at 0.5,
// 0.35 and 0.2.
constexpr qreal kDotFactors[3] = {1.0, 0.7, 0.4};
} // namespace

EllipsisLoading::EllipsisLoading(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont EllipsisLoading::textFont() const
{
    QFont f = font();
    f.setPixelSize(16);
    return f;
}

QSize EllipsisLoading::sizeHint() const
{
    const QFontMetrics fm(textFont());
    const int dot = fm.horizontalAdvance(QLatin1Char('.'));
    // The width leaves room for three dots, each preceded by kDotGap, the same advance paintEvent
    // makes per dot.
    return QSize(fm.horizontalAdvance(m_text) + 3 * (dot + kDotGap), fm.height());
}

bool EllipsisLoading::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

std::array<qreal, 3> EllipsisLoading::dotOpacities() const
{
    return {m_value * kDotFactors[0], m_value * kDotFactors[1], m_value * kDotFactors[2]};
}

void EllipsisLoading::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A repeated show without a hide between keeps the running animation instead of starting a
    // second one.
    if (m_animation)
        return;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kCycleMs);
    // A loop count of -1 repeats without end, so the value climbs from 0 to 1 every kCycleMs and
    // starts again at 0.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        update();
    });
    m_animation->start();
}

void EllipsisLoading::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Released with the view's removal from the screen; a new one starts when shown again.
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    m_value = 0;
}

void EllipsisLoading::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(textFont());
    const QFontMetrics fm(textFont());
    p.setPen(ExTheme::normalTextColor());
    p.drawText(QPoint(0, fm.ascent()), m_text);
    int x = fm.horizontalAdvance(m_text);
    const int dot = fm.horizontalAdvance(QLatin1Char('.'));
    const auto opacities = dotOpacities();
    for (qreal opacity : opacities) {
        x += kDotGap;
        p.setOpacity(opacity);
        p.drawText(QPoint(x, fm.ascent()), QStringLiteral("."));
        x += dot;
    }
}
