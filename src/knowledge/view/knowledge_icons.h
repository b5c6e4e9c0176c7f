#pragma once

// Icons of the knowledge-base pages, by their Material Icons code points.
namespace KnowledgeIcons {
inline constexpr char16_t article = 0xef42;
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t cloudUpload = 0xe2c3;
inline constexpr char16_t contentPaste = 0xe14f;
inline constexpr char16_t dataset = 0xf8ee;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t factCheck = 0xf0c5;
inline constexpr char16_t save = 0xe161;
inline constexpr char16_t search = 0xe8b6;
} // namespace KnowledgeIcons
