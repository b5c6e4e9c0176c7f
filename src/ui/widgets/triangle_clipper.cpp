/*
 * Masks a wrapper widget to a shape computed from its size on each resize. The child fills the
 * wrapper through a zero-margin layout.
 */
#include "ui/widgets/triangle_clipper.h"

#include <QRegion>
#include <QVBoxLayout>

ShapeClipper::ShapeClipper(ClipFn clip, QWidget *child, QWidget *parent)
    : QWidget(parent), m_clip(clip), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void ShapeClipper::resizeEvent(QResizeEvent *)
{
    // Intersecting with the widget's rect drops the parts of the path outside it, as with
    // TriangleClipper2's points above the top.
    const QPainterPath path = m_clip(QSizeF(size())) & [this] {
        QPainterPath box;
        box.addRect(QRectF(rect()));
        return box;
    }();
    // The mask is a polygon region, so curved shapes turn into straight segments.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QPainterPath TriangleClipper::getClip(const QSizeF &size)
{
    QPainterPath path;
    path.moveTo(0, size.height());
    path.lineTo(size.width() / 2, 0);
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}

QPainterPath TriangleClipper2::getClip(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path;
    path.moveTo(0, -h);
    path.lineTo(w / 2, h);
    path.lineTo(w, -h);
    path.closeSubpath();
    return path;
}
