#pragma once

#include <QString>

// Server or user text for a widget that reads "&" as the mark of a keyboard shortcut (tabs,
// buttons, actions, menus): each "&" doubled, so the text shows as written and binds no key.
inline QString plainMnemonicText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
