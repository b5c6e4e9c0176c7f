#pragma once

#include <QStringList>

// Qt's own texts (the menus of text fields, the file dialog, the web page's menu) in
// Chinese, from Qt's catalogs.
namespace ToolkitTranslations {
// The folders looked in, in order: where Qt keeps its catalogs (an installed folder's
// qt.conf points there too), then a "translations" folder beside the program and one above
// it (where Qt's deploy puts them for a program in "bin").
QStringList folders();
// Loads "qt_zh_CN.qm" (Qt's deploy merges every module into it; Debian's loads
// "qtbase_zh_CN.qm" and the others it names) and "qtwebengine_zh_CN.qm" where it stands
// apart, each from the first folder that has it, and makes Chinese the default locale.
// Returns the files loaded.
QStringList install();
} // namespace ToolkitTranslations
