#include "knowledge/view/document_columns.h"

#include <QtGlobal>

namespace document_columns {
namespace {
struct Column {
    const char *title;
    int width; // 0: the rest
    int least; // what its header and its texts need
};
constexpr Column kColumns[count] = {{"序号", 150, 60},     {"文件名称", 0, 100}, {"字符数", 150, 90}, {"段落数", 150, 90},
                                    {"上传时间", 200, 180}, {"状态", 150, 80},    {"操作", 160, 160}};

int sum(int Column::*field, bool withName, bool withOperations)
{
    int total = 0;
    for (int c = 0; c < count; ++c) {
        if ((c != name || withName) && (c != operations || withOperations))
            total += kColumns[c].*field;
    }
    return total;
}
} // namespace

const char *title(int column) { return kColumns[column].title; }

int minimumWidth() { return sum(&Column::least, true, true); }

std::array<int, count> widthsAt(int width)
{
    std::array<int, count> widths{};
    for (int c = 0; c < count; ++c)
        widths[c] = kColumns[c].width;
    const int given = sum(&Column::width, false, true);
    if (width - given >= kColumns[name].least) {
        widths[name] = width - given;
        return widths;
    }
    // The name at its least; the columns that give way share what is left above their least.
    const int room = width - kColumns[name].least - kColumns[operations].width;
    const int least = sum(&Column::least, false, false);
    const int range = sum(&Column::width, false, false) - least;
    const int share = qBound(0, room - least, range);
    int handed = 0;
    for (int c = 0; c < count; ++c) {
        if (c == name || c == operations)
            continue;
        const int above = (kColumns[c].width - kColumns[c].least) * share / range;
        widths[c] = kColumns[c].least + above;
        handed += above;
    }
    // What rounding kept back goes to the name.
    widths[name] = kColumns[name].least + (share - handed);
    return widths;
}

} // namespace document_columns
