/*
 * Navigation shortcuts that push named routes with their arguments in a QVariantMap, plus a helper
 * that takes the last part of a path.
 */
#include "config/kavri_utils.h"

#include "base/navigator.h"

#include <QVariantMap>

void KavriUtils::goToPaintChatList(const QString &prompt, const QString &ratio, const QString &style)
{
    nav().toNamed(QStringLiteral("/paint_chat_list_page"),
                  QVariantMap{{QStringLiteral("prompt"), prompt},
                              {QStringLiteral("ratio"), ratio},
                              {QStringLiteral("style"), style}});
}

void KavriUtils::goToCreateAiPage(const QString &name, const QString &preference)
{
    nav().toNamed(QStringLiteral("/create_ai"),
                  QVariantMap{{QStringLiteral("preference"), preference}, {QStringLiteral("name"), name}});
}

QString KavriUtils::extractFileName(const QString &path)
{
    // Only "/" separates parts. With no slash, lastIndexOf gives -1, so the whole path comes back;
    // a trailing slash gives empty.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
