#pragma once

#include <QPointer>
#include <QScrollArea>

class ListScrollController;
class QVariantAnimation;

// A scroll area read from the bottom: offset 0 of the scroll controller is the bottom, and
// the distance from it is kept when content grows, so new content at the bottom stays in
// view and older content loads above without a jump. Reports its position to the
// controller and performs the animations the controller asks for.
class ReversedScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReversedScrollArea(ListScrollController *controller, QWidget *parent = nullptr);
    ~ReversedScrollArea() override;

    // The distance of the viewport's bottom from the content's bottom.
    double pixelsFromBottom() const { return m_pixels; }
    // Content below the viewport's top grew by `pixels` (or shrank, when negative): the
    // view keeps showing what it shows once the range follows.
    void keepViewOver(int pixels);

protected:
    // The user's own move of the view to the scroll bar's `value`; it ends an animation under way.
    void userScrollTo(int value);
    // The user's own scroll ends an animation under way.
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _onRangeChanged(int min, int max);
    void _onValueChanged(int value);
    void _animateTo(double offset, int durationMs);

    QPointer<ListScrollController> m_scrollController;
    QVariantAnimation *m_scroll;
    double m_pixels = 0; // distance from the bottom
};
