#pragma once

class QObject;
class QString;

// Has the screen reader say `message` once, on behalf of `source` (a reply that ended). Qt 6.8
// sends an announcement; before it, a change of the source's name, which a screen reader reads
// out for the object the user is on.
void announceAccessibly(QObject *source, const QString &message);
