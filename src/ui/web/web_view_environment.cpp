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
        const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name;
        p->setPersistentStoragePath(root + QStringLiteral("/storage"));
        p->setCachePath(root + QStringLiteral("/cache"));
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
