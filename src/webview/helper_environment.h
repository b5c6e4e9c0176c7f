#pragma once

#include <QString>

class QWebEngineProfile;

// The one web-engine environment of the helper's run, named "windows_webview", with its
// storage and cache in the folders the program gives; every page of the run shares it.
QWebEngineProfile *webViewEnvironment(const QString &storagePath = {}, const QString &cachePath = {});
