#pragma once

#include <functional>

class AppSettingModel;
class ShellWindow;

// Start-up after the application object exists, in its fixed order. The awaited steps
// hand over to the next through a callback; a step that throws is logged and start-up
// goes on with the next one.
namespace AppInit {
// Runs every step; `shown` receives the window once it is on screen.
void start(std::function<void(ShellWindow *window)> shown = {});

// The steps, for tests that run them one by one. The web-engine environment is not one:
// the first web page creates it (webViewEnvironment), so start-up neither waits for it
// nor keeps its helper processes alive before a web page is opened.
// Opens and registers the preference store and the secret store; `done` once the session
// record has been read from the keychain.
void initSp(std::function<void()> done);
void initAppSetting();
void initAppConfig();
void installErrorHandling();

// Resets the side panels of the chat whenever the current assistant changes.
void installCurAssistantListener(AppSettingModel *setting);
} // namespace AppInit

// The window with its route table, installed as the app's navigator, feedback and
// desktop services; not shown yet.
ShellWindow *_getAppWidget();
