/*
 * Each allocation replaces the block held before it. discard unlocks and frees that block, so the
 * object holds at most one handle, and that handle is locked.
 */
#include "app/global_memory_block.h"

#include <cstring>

void GlobalMemoryBlock::discard() {
    if (!handle_) return;
    GlobalUnlock(handle_);
    GlobalFree(handle_);
    handle_ = nullptr;
}

void* GlobalMemoryBlock::allocate(size_t bytes) {
    discard();
    handle_ = GlobalAlloc(GMEM_MOVEABLE, bytes);
    return handle_ ? GlobalLock(handle_) : nullptr;
}

void* GlobalMemoryBlock::allocateZeroed(size_t count, size_t size) {
    // When count times size would overflow size_t, the old block is freed and null is returned
    // rather than letting the product wrap.
    if (size != 0 && count > static_cast<size_t>(-1) / size) {
        discard();
        return nullptr;
    }
    void* bytes = allocate(count * size);
    if (bytes) std::memset(bytes, 0, count * size);
    return bytes;
}

void GlobalMemoryBlock::release() {
    discard();
}
