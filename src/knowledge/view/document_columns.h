#pragma once

#include <array>

// The columns of the knowledge-base document table and their widths at a given table width.
namespace document_columns {

inline constexpr int count = 7;
inline constexpr int name = 1;
inline constexpr int operations = count - 1;

// "序号", "文件名称", "字符数", "段落数", "上传时间", "状态", "操作".
const char *title(int column);

// The widths at `width`: the columns' own widths with the name taking the rest. Where the
// rest is short, the name narrows first (its text is cut), down to its least width, then
// the other columns but "操作" in proportion down to theirs; "操作" keeps its width, so the
// actions stay whole down to minimumWidth().
std::array<int, count> widthsAt(int width);
int minimumWidth();

} // namespace document_columns
