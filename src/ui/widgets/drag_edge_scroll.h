#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QAbstractScrollArea;
class QWidget;

// Scrolls a list while a drag begun inside it holds the pointer beyond its top or bottom
// edge, faster the farther beyond, and has the dragging widget go on from where the pointer
// now is, so a selection grows with the scroll as in any text view.
class DragEdgeScroll final : public QObject
{
    Q_OBJECT
public:
    // Drags inside `area` scroll it; the scroll goes with the area.
    static void enable(QAbstractScrollArea *area);
    // A move of the drag that `source` holds with the left button, the pointer at `global`:
    // starts, steers or ends the scroll of the enabled area around `source`.
    static void dragged(QWidget *source, const QPoint &global);
    // The drag of `source` ended.
    static void released(QWidget *source);

private:
    explicit DragEdgeScroll(QAbstractScrollArea *area);
    static DragEdgeScroll *_around(const QWidget *source);
    void _steer(QWidget *source, const QPoint &global);
    void _stop();
    void _tick();

    QAbstractScrollArea *m_area;
    QTimer m_timer;
    QPointer<QWidget> m_source;
    QPoint m_global;
    int m_beyond = 0; // pixels beyond the edge: below the bottom when positive, above the top when negative
};
