/*
 * Maps the page class names "WebPage" and "PhotoPreviewPage" to constructors and registers both
 * with the router.
 */
#include "ui/shared_pages.h"

#include "ui/photo_preview_page.h"
#include "ui/shell/page_router.h"
#include "ui/web/web_page.h"

QWidget *buildSharedPage(const QString &pageClass, const QVariantMap &arguments)
{
    if (pageClass == u"WebPage")
        return new WebPage(arguments);
    if (pageClass == u"PhotoPreviewPage")
        return new PhotoPreviewPage(arguments);
    return nullptr;
}

void registerSharedPages()
{
    // name is captured by value, so each registered factory builds only its own class.
    for (const QString &name : {QStringLiteral("WebPage"), QStringLiteral("PhotoPreviewPage")}) {
        PageRouter::registerPageClass(name, [name](const QVariant &arguments) {
            return buildSharedPage(name, arguments.toMap());
        });
    }
}
