#include "ui/shell/router_utils.h"

#include "base/my_log.h"

#include <QDesktopServices>
#include <QUrl>

bool RouterUtils::_launchUrl(const QString &url)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // Links come from server text: only web addresses may reach the system's handlers.
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        MyLog::error(QStringLiteral("not opening a link that is not a web address"));
        return false;
    }
    return QDesktopServices::openUrl(address);
}
