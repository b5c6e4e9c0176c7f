#pragma once

// Gives memory that was freed back to the system, where the allocator would keep it: glibc
// keeps what each thread's arena freed (a reply parsed on a worker frees hundreds of
// megabytes there) for later allocations, so a left conversation would go on costing what
// it once held. Asked for at a moment that frees much; the trim runs on a worker, once for
// requests close together, and the UI thread never waits for it.
namespace FreedMemory {
void releaseSoon();
} // namespace FreedMemory
