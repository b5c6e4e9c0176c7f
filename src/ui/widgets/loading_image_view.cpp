/*
 * Draws an animated placeholder driven by one looping QVariantAnimation, whose value runs from 0
 * to 1 every two seconds. Each change of value repaints the widget, and paintEvent works out from
 * that phase where the sheen is and the size, offset and opacity of the two stars. The animation
 * runs only while the widget is shown. An optional line of text under the stars can be changed
 * with setText.
 */
#include "ui/widgets/loading_image_view.h"

#include "ui/material_icons.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int kCycleMs = 2000;
constexpr qreal kStarSize = 30;
const QColor kStarColor(0xD1, 0xD1, 0xD6);
const QColor kTextColor(0xEB, 0xEB, 0xF0);
} // namespace

LoadingImageView::LoadingImageView(int width, int height, bool showText, const QString &text, QWidget *parent)
    : QWidget(parent), m_showText(showText), m_text(text), m_animation(new QVariantAnimation(this))
{
    setFixedSize(width, height);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kCycleMs);
    // A loop count of -1 repeats until hideEvent stops it.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QString LoadingImageView::shownText() const
{
    if (!m_showText)
        return {};
    return m_text.isEmpty() ? QStringLiteral("0%") : m_text;
}

void LoadingImageView::setText(const QString &text)
{
    m_text = text;
    update();
}

qreal LoadingImageView::phase() const { return m_animation->currentValue().toReal(); }
bool LoadingImageView::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

void LoadingImageView::showEvent(QShowEvent *) { m_animation->start(); }
void LoadingImageView::hideEvent(QHideEvent *) { m_animation->stop(); }

void LoadingImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const qreal t = phase();

    // The sheen moves from -2 to 2 (box-relative) with ease in and out.
    const qreal pos = -2.0 + 4.0 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
    QLinearGradient gradient(QPointF((pos - 0.7) * box.width(), (pos - 0.7) * box.height()),
                             QPointF((pos + 0.7) * box.width(), (pos + 0.7) * box.height()));
    gradient.setColorAt(0, QColor(0x2C, 0x2C, 0x2E));
    gradient.setColorAt(0.5, QColor(0x30, 0x30, 0x33));
    gradient.setColorAt(1, QColor(0x2C, 0x2C, 0x2E));
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, gradient);

    // A 10 px gap plus a 20 px text line. The stars are raised by half of that, so stars and text
    // are centred together as one block.
    const qreal textBlock = m_showText ? 10 + 20 : 0;
    const QPointF centre(box.center().x(), box.center().y() - textBlock / 2);
    // During the first half of the cycle the stars swap; in the second half they rest.
    const qreal k = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(qMin(1.0, t * 2));
    const auto star = [&](qreal offset, qreal scale, qreal opacity) {
        const qreal side = kStarSize * scale;
        QRectF r(0, 0, side, side);
        r.moveCenter(centre + QPointF(offset, offset) * kStarSize);
        p.setOpacity(opacity);
        MaterialIcons::draw(p, r, MaterialIcons::autoAwesome, kStarColor);
    };
    // The first star shrinks to half size, drifts up-left and fades out, while the second grows to
    // full size at the centre and fades in. At k = 0.5 both stars are three-quarter size at half
    // opacity, offset by ∓0.25 of a star, and at k = 1 the picture matches k = 0 so the loop is
    // seamless.
    star(-0.5 * k, 1.0 - 0.5 * k, 1.0 - k);
    star(0.5 * (1.0 - k), 0.5 + 0.5 * k, k);
    // Reset so the text is drawn fully opaque.
    p.setOpacity(1.0);

    if (m_showText) {
        QFont f = font();
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(kTextColor);
        // The text line starts 10 px below the bottom edge of the stars.
        const QRectF textRect(box.left(), centre.y() + kStarSize / 2 + 10, box.width(), 20);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, shownText());
    }
}
