/*
 * Declares the spinner widget, fixed to a square `side` pixels wide; sizeHint reports the same
 * square, and the pen width and colour are kept for every paint.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An endless spinning arc; it runs only while shown.
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    CircularProgressIndicator(int side, qreal strokeWidth, QColor color, QWidget *parent = nullptr);

    bool isSpinning() const;
    QSize sizeHint() const override { return QSize(m_side, m_side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    qreal m_stroke;
    QColor m_color;
    QVariantAnimation *m_animation;
};
