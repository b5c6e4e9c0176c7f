#pragma once

#include <QString>

class RouterUtils
{
public:
    // Hands a web address (http or https) to the system browser; anything else is dropped.
    // The one place that hands anything to the system's handlers.
    static bool _launchUrl(const QString &url);
};
