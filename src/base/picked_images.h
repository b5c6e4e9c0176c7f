#pragma once

#include "base/file_picker.h"
#include "base/rx.h"

#include <QString>

#include <vector>

// A list of chosen image paths followed by an add slot (the empty text) while it has room
// for more. Adding is offered only on the slot, so the slot is last whenever `add` runs.
namespace PickedImages {
// Inserts the paths of `files` before the slot, as many as there is room for (the rest
// are dropped without a message), and drops the slot once `most` images are in.
void add(RxList<QString> &list, const std::vector<KavriPickerResult> &files, int most);
// Removes the entry at `index`; the slot comes back at the end when it was gone.
void remove(RxList<QString> &list, qsizetype index);
// The number of images (non-empty entries).
int count(const RxList<QString> &list);
} // namespace PickedImages
