#include "webview/helper_environment.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *webViewEnvironment(const QString &storagePath, const QString &cachePath)
{
    static QWebEngineProfile *profile = [&] {
        auto *p = new QWebEngineProfile(QStringLiteral("windows_webview"), QCoreApplication::instance());
        p->setPersistentStoragePath(storagePath);
        p->setCachePath(cachePath);
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        // Pages shown here (agreements, help answers) never need local files.
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // The engine would hand an allowed unknown scheme to the system's handler itself.
        p->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        return p;
    }();
    return profile;
}
