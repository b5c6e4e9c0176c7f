#pragma once

// The toolkit-wide look: fonts, colours, style and the look of Qt's own menus. Always the light theme.
namespace AppTheme {
void apply();
}
