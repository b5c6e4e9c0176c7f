#pragma once

#include <QObject>

// A reversed list's scroll position as logic sees it. Offset 0 is the newest item,
// the maximum extent the oldest. The list view reports its position and performs the
// animations asked for; without a view attached nothing animates.
class ListScrollController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    double pixels() const { return m_pixels; }
    double maxScrollExtent() const { return m_maxScrollExtent; }
    // The free space the list leaves below its newest item: beyond this offset the newest
    // item's end is out of view.
    double trailingSpace() const { return m_trailingSpace; }
    void setTrailingSpace(double pixels) { m_trailingSpace = pixels; }
    // A list view is on screen.
    bool hasClients() const { return m_hasClients; }

    // The view: attached or detached, and every change of position or extent.
    void setHasClients(bool attached) { m_hasClients = attached; }
    void updatePosition(double pixels, double maxScrollExtent);

    // Asks the view to animate to `offset` in `durationMs` with an ease curve.
    void animateTo(double offset, int durationMs);

signals:
    void positionChanged();
    void animateToRequested(double offset, int durationMs);

private:
    double m_pixels = 0;
    double m_maxScrollExtent = 0;
    double m_trailingSpace = 0;
    bool m_hasClients = false;
};
