#pragma once

#include <QWidget>

class QVariantAnimation;

// The placeholder of an image being generated: a moving sheen and two swapping stars.
class LoadingImageView : public QWidget
{
    Q_OBJECT
public:
    LoadingImageView(int width, int height, bool showText, const QString &text, QWidget *parent = nullptr);

    // The text under the stars ("0%" for the empty text); empty when showText is false.
    QString shownText() const;
    void setText(const QString &text);
    // The animation's current position in [0, 1) of its 2 s cycle.
    qreal phase() const;
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_showText;
    QString m_text;
    QVariantAnimation *m_animation;
};
