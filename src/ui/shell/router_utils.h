#pragma once

#include <QString>

class RouterUtils
{
public:
    // Hands a web address (http or https) to the system browser; anything else is dropped.
    static bool _launchUrl(const QString &url);
};
