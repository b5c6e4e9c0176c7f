/*
 * Clears the remembered address of each viewer controller that is registered, so its next loadText
 * fetches again.
 */
#include "ui/viewers/document_viewers.h"

#include "base/registry.h"
#include "ui/viewers/ai_html_viewer_controller.h"
#include "ui/viewers/ai_txt_viewer_controller.h"

void forgetViewerAddresses()
{
    if (Registry::isRegistered<AiTxtViewerController>())
        Registry::find<AiTxtViewerController>()->resetFilePath();
    if (Registry::isRegistered<AiHtmlViewerController>())
        Registry::find<AiHtmlViewerController>()->resetFilePath();
}
