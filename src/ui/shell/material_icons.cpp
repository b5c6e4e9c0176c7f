/*
 * Makes fonts for the icon font embedded in the Qt resources, registering that font once per run
 * on first use and reusing the family name it yields.
 */
#include "ui/shell/material_icons.h"

#include "base/my_log.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
QString family()
{
    // The lambda runs only on the first call; a failed registration is logged and falls back to
    // asking for the family by name.
    static const QString name = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            MyLog::error(QStringLiteral("the icon font is missing from the resources"));
            return QStringLiteral("Material Icons");
        }
        return families.first();
    }();
    return name;
}
} // namespace

QFont MaterialIcons::font(int pixelSize)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    // Without font merging, a code point missing from the icon font is not drawn from some other
    // font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}
