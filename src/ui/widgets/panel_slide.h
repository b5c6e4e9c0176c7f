#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QPropertyAnimation;
class QWidget;

// Moves a side panel to where it belongs now (open or out of sight), with a short ease-in-out
// slide while it can be seen; follows its parent's size when no slide runs. Parked out of
// sight it is hidden, so neither Tab nor a screen reader finds it there.
class PanelSlide : public QObject
{
    Q_OBJECT
public:
    PanelSlide(QWidget *panel, std::function<QPoint()> target);

    void slide(bool animate);
    // Ends a running slide at once.
    void finish();
    bool isRunning() const;

private:
    bool inSight(QPoint at) const;
    void park();

    QWidget *m_panel;
    std::function<QPoint()> m_target;
    QPropertyAnimation *m_animation;
    bool m_parked = false;
};
