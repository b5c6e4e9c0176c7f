#pragma once

#include <QColor>

// Marks the prompt editor's tabs share.
namespace PaintEditorLook {
inline constexpr int kButtonHeight = 40;
inline constexpr int kCentredButtonWidth = 200;
inline QColor unableColor() { return QColor(0x3A, 0x3A, 0x3E); }
} // namespace PaintEditorLook
