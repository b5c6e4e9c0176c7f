#pragma once

class QWebEngineProfile;

// The one web-engine environment of the run, user-data folder "windows_webview" under
// the app data folder, created on first use. Start-up creates it before the first page;
// every in-app web page shares it.
QWebEngineProfile *webViewEnvironment();
