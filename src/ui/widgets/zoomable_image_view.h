#pragma once

#include "base/image_origin.h"

#include <QPixmap>
#include <QWidget>

// An image that zooms with the wheel and pans by dragging. Web addresses (http/https)
// come through the image cache; a file the user picked is read from its path; any other
// address from a server fails without anything being read. A click that
// does not drag is left to the parent (a tap beside controls closes previews).
class ZoomableImageView : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, failed, loaded };

    explicit ZoomableImageView(const QString &url, ImageOrigin origin = ImageOrigin::server,
                               QWidget *parent = nullptr);

    State state() const { return m_state; }
    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    void zoomBy(qreal factor, const QPointF &anchor);

signals:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setImage(const QPixmap &pixmap);
    QRectF imageRect() const;
    void clampOffset();

    QPixmap m_image;
    State m_state = State::loading;
    qreal m_scale = 1.0;
    QPointF m_offset;
    QPointF m_pressPos;
    QPointF m_lastPos;
    bool m_dragging = false;
    bool m_pressed = false;
};
