#pragma once

#include <QString>

// What the in-app web view does with a navigation.
enum class WebNavigationDecision {
    allow,  // stays in the view
    cancel, // goes nowhere: nothing is handed to the system either
};

// Schemes "http", "https", "file", "chrome", "data", "javascript" and "about" stay in
// the view; any other is cancelled, a user's click included: a system handler of another
// scheme (ms-msdt:, search-ms: on Windows) can run code.
WebNavigationDecision decideWebNavigation(const QString &scheme);

// An HTML answer shown in the view (its own load aside) follows only http and https
// links, and only those the user clicked; anything else stays where it is.
WebNavigationDecision decideHtmlAnswerNavigation(const QString &scheme, bool userClickedLink);
