/*
 * Skips a repeated request for the same address and drops any reply whose address is no longer the
 * current one.
 */
#include "ui/viewers/ai_html_viewer_controller.h"

#include "ui/viewers/viewer_text.h"

void AiHtmlViewerController::loadHtml(const QString &url)
{
    if (url == filePath)
        return;
    filePath = url;
    isLoading.set(true);
    readViewerText(url, this, [this, url](std::optional<QString> text) {
        if (url != filePath)
            return;
        // On failure isLoading stays true.
        if (!text) {
            filePath.clear(); // opening it again retries
            return;
        }
        htmlText = *text;
        isLoading.set(false);
    });
}
