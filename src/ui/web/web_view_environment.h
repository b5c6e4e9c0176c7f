#pragma once

class QWebEngineProfile;

// The one web-engine environment of the run, user-data folder "windows_webview" under
// the app data folder, created by the first in-app web page and held for the rest of the
// run; every later web page shares it.
QWebEngineProfile *webViewEnvironment();
