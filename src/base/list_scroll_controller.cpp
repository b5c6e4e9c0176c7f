/*
 * Stores the position the view reports, then notifies, and passes animation requests on to the
 * view only while one is attached; otherwise they are dropped.
 */
#include "base/list_scroll_controller.h"

void ListScrollController::updatePosition(double pixels, double maxScrollExtent)
{
    m_pixels = pixels;
    m_maxScrollExtent = maxScrollExtent;
    emit positionChanged();
}

void ListScrollController::animateTo(double offset, int durationMs)
{
    if (m_hasClients)
        emit animateToRequested(offset, durationMs);
}
