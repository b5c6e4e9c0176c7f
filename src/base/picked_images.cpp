/*
 * Edits the list's vector directly, then notifies once through refresh. The trailing empty add
 * slot is kept in step with the limit.
 */
#include "base/picked_images.h"

#include <algorithm>

void PickedImages::add(RxList<QString> &list, const std::vector<KavriPickerResult> &files, int most)
{
    std::vector<QString> &items = list.mutableItems();
    // The slot counts as free room: with most 3 and items [a, slot], room is 3 + 1 - 2 = 2.
    const qsizetype room = std::max<qsizetype>(0, most + 1 - qsizetype(items.size()));
    const qsizetype taken = std::min(room, qsizetype(files.size()));
    if (taken == 0)
        return;
    // On an empty list the paths go at the end and no slot is created.
    const auto slot = items.empty() ? items.end() : items.end() - 1;
    std::vector<QString> paths;
    for (qsizetype i = 0; i < taken; ++i)
        paths.push_back(files[size_t(i)].path);
    items.insert(slot, paths.begin(), paths.end());
    // Example: most 3, items [a, slot] and two files give [a, b, c, slot]; size 4 > 3 drops the
    // slot.
    if (qsizetype(items.size()) > most)
        items.pop_back();
    list.refresh();
}

void PickedImages::remove(RxList<QString> &list, qsizetype index)
{
    std::vector<QString> &items = list.mutableItems();
    if (index < 0 || index >= qsizetype(items.size()))
        return;
    items.erase(items.begin() + index);
    // Only when no empty entry is left, so a list that still has its slot does not get a second
    // one.
    if (std::none_of(items.begin(), items.end(), [](const QString &p) { return p.isEmpty(); }))
        items.emplace_back();
    list.refresh();
}

int PickedImages::count(const RxList<QString> &list)
{
    return int(std::count_if(list.begin(), list.end(), [](const QString &p) { return !p.isEmpty(); }));
}
