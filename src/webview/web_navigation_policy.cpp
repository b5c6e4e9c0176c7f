/*
 * Maps a navigation's URL scheme to allow or cancel, under either the general rule or the stricter
 * rule for HTML answers.
 */
#include "webview/web_navigation_policy.h"

#include <QStringList>

WebNavigationDecision decideWebNavigation(const QString &scheme)
{
    static const QStringList inView = {"http", "https", "file", "chrome", "data", "javascript", "about"};
    return inView.contains(scheme.toLower()) ? WebNavigationDecision::allow : WebNavigationDecision::cancel;
}

WebNavigationDecision decideHtmlAnswerNavigation(const QString &scheme, bool userClickedLink)
{
    // Lower-cased first, so a scheme written "HTTPS" passes as "https".
    const QString lower = scheme.toLower();
    if (userClickedLink && (lower == u"http" || lower == u"https"))
        return WebNavigationDecision::allow;
    return WebNavigationDecision::cancel;
}
