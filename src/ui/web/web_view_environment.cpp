#include "ui/web/web_view_environment.h"

#include <QCoreApplication>
#include <QtQuickWidgets/QQuickWidget>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *webViewEnvironment()
{
    static QWebEngineProfile *profile = [] {
        const QString name = QStringLiteral("windows_webview");
        auto *p = new QWebEngineProfile(name, QCoreApplication::instance());
        // The cache where the system keeps caches; storage in the local, not roaming, app data.
        const QString folder = QLatin1Char('/') + name;
        p->setPersistentStoragePath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + folder
                                    + QStringLiteral("/storage"));
        p->setCachePath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + folder);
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

void prepareWindowForWebViews(QWidget *window)
{
    // A web view draws through a texture widget; one hidden in the window from the start
    // has the window created composing such widgets.
    auto *primer = new QQuickWidget(window);
    primer->setObjectName(QStringLiteral("webViewPrimer"));
    primer->setAttribute(Qt::WA_TransparentForMouseEvents);
    primer->setFocusPolicy(Qt::NoFocus);
    primer->hide();
}
