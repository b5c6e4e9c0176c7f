/*
 * Passes a link to the system's handler only when isWebAddress accepts it; otherwise it logs an
 * error and returns false.
 */
#include "ui/shell/router_utils.h"

#include "base/my_log.h"
#include "base/web_address.h"

#include <QDesktopServices>
#include <QUrl>

bool RouterUtils::_launchUrl(const QString &url)
{
    if (!isWebAddress(url)) {
        MyLog::error(QStringLiteral("not opening a link that is not a web address"));
        return false;
    }
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}
