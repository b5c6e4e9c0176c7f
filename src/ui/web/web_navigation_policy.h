#pragma once

#include <QString>

// What the in-app web view does with a navigation.
enum class WebNavigationDecision {
    allow,     // stays in the view
    askSystem, // hand it to the system; allow it in the view when the system cannot open it
    cancel,    // neither: a redirect or a script may not open outside handlers
};

// Schemes "http", "https", "file", "chrome", "data", "javascript" and "about" stay in
// the view; any other goes to the system only when the user clicked a link.
WebNavigationDecision decideWebNavigation(const QString &scheme, bool userClickedLink);

// An HTML answer shown in the view (its own load aside) follows only http and https
// links, and only those the user clicked; anything else stays where it is.
WebNavigationDecision decideHtmlAnswerNavigation(const QString &scheme, bool userClickedLink);
