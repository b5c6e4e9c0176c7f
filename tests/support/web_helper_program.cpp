// Linked into every test and bench: their web pages run the web-view helper of this build.

#include "ui/web/web_view_host.h"

namespace {
const bool helperFromBuildTree = [] {
    WebViewHost::setProgram(QStringLiteral(SORVEL_WEBVIEW_PROGRAM));
    return true;
}();
} // namespace
