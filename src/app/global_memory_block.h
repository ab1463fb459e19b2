// GlobalMemoryBlock: one movable global memory block for image buffers.
#pragma once

#include <windows.h>

#include <cstddef>

class GlobalMemoryBlock {
public:
    GlobalMemoryBlock() = default;
    GlobalMemoryBlock(const GlobalMemoryBlock&) = delete;
    GlobalMemoryBlock& operator=(const GlobalMemoryBlock&) = delete;
    ~GlobalMemoryBlock() { discard(); }

    // Frees an earlier block, allocates bytes and returns them locked (null
    // when the allocation failed).
    void* allocate(size_t bytes);
    // The same for count x size bytes, filled with zeros.
    void* allocateZeroed(size_t count, size_t size);
    // Unlocks and frees the block held.
    void release();
    HGLOBAL handle() const { return handle_; }

private:
    void discard();

    HGLOBAL handle_ = nullptr;
};
