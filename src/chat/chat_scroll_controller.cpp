/*
 * Stores the position the view reports and forwards animation requests to it, dropping them while
 * no view is attached.
 */
#include "chat/chat_scroll_controller.h"

void ChatScrollController::updatePosition(double pixels, double maxScrollExtent)
{
    m_pixels = pixels;
    m_maxScrollExtent = maxScrollExtent;
    emit positionChanged();
}

void ChatScrollController::animateTo(double offset, int durationMs)
{
    if (m_hasClients)
        emit animateToRequested(offset, durationMs);
}
