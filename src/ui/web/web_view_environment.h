#pragma once

class QWebEngineProfile;
class QWidget;

// The one web-engine environment of the run, user-data folder "windows_webview" under
// the app data folder, created by the first in-app web page and held for the rest of the
// run; every later web page shares it.
QWebEngineProfile *webViewEnvironment();

// Readies `window`, before it is first shown, to hold web views: the first web view in a
// window that is not ready makes the system recreate it, and the whole window stays black
// until the engine has drawn (seconds on a busy machine). Costs no web-engine start.
void prepareWindowForWebViews(QWidget *window);
