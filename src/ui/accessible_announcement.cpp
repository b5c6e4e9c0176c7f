/*
 * Raises a single accessibility event for a non-null source and a non-empty message, choosing the
 * event type from the Qt version at compile time.
 */
#include "ui/accessible_announcement.h"

#include <QAccessible>
#include <QString>

void announceAccessibly(QObject *source, const QString &message)
{
    if (!source || message.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, message);
#else
    QAccessibleEvent event(source, QAccessible::NameChanged);
#endif
    QAccessible::updateAccessibility(&event);
}
