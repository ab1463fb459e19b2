// A growable block of bytes that keeps its identity when it grows: the
// carrier of in-memory keyword streams (the object clipboard, undo
// snapshots). Its owner creates and frees it; streams only read and write it.
#pragma once

#include <cstddef>
#include <vector>

class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(size_t size) : bytes_(size) {}

    size_t size() const { return bytes_.size(); }
    char* data() { return bytes_.data(); }
    const char* data() const { return bytes_.data(); }
    // Grows or shrinks the block; new bytes are zero.
    void resize(size_t size) { bytes_.resize(size); }

private:
    std::vector<char> bytes_;
};
