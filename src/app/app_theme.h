#pragma once

// The toolkit-wide look: fonts, colours, style and locale. Always the light theme.
namespace AppTheme {
void apply();
}
