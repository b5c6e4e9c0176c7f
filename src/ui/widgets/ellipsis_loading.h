#pragma once

#include <QWidget>

#include <array>

class QVariantAnimation;

// A waiting text followed by three dots that fade in, one after the other, while shown.
class EllipsisLoading : public QWidget
{
    Q_OBJECT
public:
    explicit EllipsisLoading(const QString &text, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    bool isAnimating() const;
    // The opacities of the three dots right now.
    std::array<qreal, 3> dotOpacities() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
    qreal m_value = 0;
    QVariantAnimation *m_animation = nullptr;
};
