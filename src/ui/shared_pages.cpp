#include "ui/shared_pages.h"

#include "paint/view/photo_preview_page.h"
#include "ui/web/web_page.h"

QWidget *buildSharedPage(const QString &pageClass, const QVariantMap &arguments)
{
    if (pageClass == u"WebPage")
        return new WebPage(arguments);
    if (pageClass == u"PhotoPreviewPage")
        return new PhotoPreviewPage(arguments);
    return nullptr;
}
