/*
 * Shows one image that zooms about a point and pans by dragging. setImage resets the view and sets
 * the state; imageRect places the aspect-fitted image, scaled by m_scale and shifted by m_offset
 * from the centre. clampOffset bounds the shift after every zoom, drag and resize. Wheel and press
 * events are ignored when they are not used, so the parent receives them.
 */
#include "ui/widgets/zoomable_image_view.h"

#include "ui/image_cache.h"
#include "ui/material_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr qreal kMaxScale = 5.0;
constexpr qreal kDragThreshold = 4.0;
} // namespace

ZoomableImageView::ZoomableImageView(const QString &url, ImageOrigin origin, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (ImageCache::isNetworkAddress(url)) {
        ImageCache::instance().load(url, this, [this](const QPixmap &pm) { setImage(pm); });
    } else if (origin == ImageOrigin::pickedFile) {
        ImageCache::instance().loadPickedFile(url, this, [this](const QPixmap &pm) { setImage(pm); });
    } else {
        // Any other address fails at once, without a load.
        setImage({});
    }
}

void ZoomableImageView::setImage(const QPixmap &pixmap)
{
    m_image = pixmap;
    // A null pixmap from a load counts as failure.
    m_state = pixmap.isNull() ? State::failed : State::loaded;
    m_scale = 1.0;
    m_offset = {};
    update();
    emit stateChanged();
}

QRectF ZoomableImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    // At scale 1 the whole image fits the view.
    const QSizeF fitted = m_image.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio) * m_scale;
    QRectF r(QPointF(), fitted);
    r.moveCenter(QRectF(rect()).center() + m_offset);
    return r;
}

void ZoomableImageView::clampOffset()
{
    const QSizeF fitted = m_image.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio) * m_scale;
    // The offset may reach half the overflow: a 1000 px wide fitted image in a 400 px view may
    // shift 300 px either way. An image narrower than the view stays centred.
    const qreal maxX = qMax(0.0, (fitted.width() - width()) / 2);
    const qreal maxY = qMax(0.0, (fitted.height() - height()) / 2);
    m_offset.setX(qBound(-maxX, m_offset.x(), maxX));
    m_offset.setY(qBound(-maxY, m_offset.y(), maxY));
}

void ZoomableImageView::zoomBy(qreal factor, const QPointF &anchor)
{
    if (m_state != State::loaded)
        return;
    // The scale stays within 1 to 5. applied is the ratio actually used after clamping.
    const qreal next = qBound(1.0, m_scale * factor, kMaxScale);
    const qreal applied = next / m_scale;
    // Keep the point under the anchor where it is.
    const QPointF centre = QRectF(rect()).center() + m_offset;
    // With centre at x 200, anchor at 300 and applied 2, the offset moves by -100. The point 100
    // px right of the centre is then 200 px right of the new centre at 100, so it stays at 300.
    m_offset += (centre - anchor) * (applied - 1.0);
    m_scale = next;
    clampOffset();
    update();
}

void ZoomableImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (m_state) {
    case State::loaded:
        p.drawPixmap(imageRect(), m_image, QRectF(QPointF(), m_image.size()));
        break;
    case State::loading: {
        QFont f = font();
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 128));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("图片加载中"));
        break;
    }
    case State::failed: {
        QRectF icon(0, 0, 48, 48);
        icon.moveCenter(QRectF(rect()).center() - QPointF(0, 16));
        MaterialIcons::draw(p, icon, MaterialIcons::brokenImage, QColor(255, 255, 255, 128));
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 128));
        p.drawText(QRectF(0, icon.bottom() + 8, width(), 24), Qt::AlignCenter, QStringLiteral("图片加载失败"));
        break;
    }
    }
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    if (m_state != State::loaded) {
        // Left to the parent while there is no image to zoom.
        event->ignore();
        return;
    }
    // One wheel notch of 120 gives a factor of about 1.197, and -120 about 0.835.
    zoomBy(std::pow(1.0015, event->angleDelta().y()), event->position());
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = m_lastPos = event->position();
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // The drag starts past 4 px of Manhattan distance. Movement before that is not applied, since
    // panning adds only the change since m_lastPos.
    if (!m_dragging && (event->position() - m_pressPos).manhattanLength() > kDragThreshold)
        m_dragging = true;
    if (m_dragging) {
        m_offset += event->position() - m_lastPos;
        clampOffset();
        update();
    }
    m_lastPos = event->position();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDrag = m_dragging;
    m_pressed = m_dragging = false;
    if (wasDrag)
        event->accept();
    else
        event->ignore(); // a plain tap belongs to the parent
}

// The fitted size depends on the view's size, so the bound changes with it.
void ZoomableImageView::resizeEvent(QResizeEvent *) { clampOffset(); }
