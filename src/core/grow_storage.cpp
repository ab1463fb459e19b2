#include <cstdint>
#include <cstring>

#include "core/grow_array.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace grow_storage {

#if defined(__linux__)

namespace {

// Mapped storage from this size on lies on huge-page boundaries and is
// offered huge pages: a large array then takes one page fault per 2 MiB
// instead of one per page. Its length is a whole number of huge pages (the
// tail adds less than one).
constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr size_t kHugeMappingBytes = size_t{2} << 20;

size_t pageSize() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t roundUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

bool isMapped(size_t bytes) {
    return bytes >= kMappedBytes;
}

bool isHuge(size_t bytes) {
    return bytes >= kHugeMappingBytes;
}

// The length of the mapping that holds bytes.
size_t mappedLength(size_t bytes) {
    return roundUp(bytes, isHuge(bytes) ? kHugePageBytes : pageSize());
}

// A fresh mapping of length bytes; on a huge-page boundary when huge.
void* mapFresh(size_t length, bool huge) {
    size_t slack = huge ? kHugePageBytes : 0;
    void* p =
        mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (!huge) return p;
    // Keep the aligned part only.
    auto begin = reinterpret_cast<uintptr_t>(p);
    uintptr_t aligned = roundUp(begin, kHugePageBytes);
    if (aligned > begin) munmap(p, aligned - begin);
    size_t tail = begin + length + slack - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* q = reinterpret_cast<void*>(aligned);
    madvise(q, length, MADV_HUGEPAGE);
    return q;
}

}  // namespace

void* allocateBytes(size_t bytes) {
    if (isMapped(bytes)) return mapFresh(mappedLength(bytes), isHuge(bytes));
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* resizeBytes(void* p, size_t oldBytes, size_t newBytes) {
    if (p == nullptr) return allocateBytes(newBytes);
    bool wasMapped = isMapped(oldBytes);
    bool mapped = isMapped(newBytes);
    if (wasMapped && mapped) {
        // The pages move to the new place (or stay) without being copied.
        size_t oldLength = mappedLength(oldBytes);
        size_t length = mappedLength(newBytes);
        if (length == oldLength) return p;
        void* moved = mremap(p, oldLength, length, 0);
        if (moved == MAP_FAILED) {
            if (isHuge(newBytes)) {
                // Onto a huge-page boundary, where huge pages move whole.
                void* target = mapFresh(length, true);
                moved = mremap(p, oldLength, length, MREMAP_MAYMOVE | MREMAP_FIXED, target);
                if (moved == MAP_FAILED) munmap(target, length);
            } else {
                moved = mremap(p, oldLength, length, MREMAP_MAYMOVE);
            }
            if (moved == MAP_FAILED) throw std::bad_alloc();
        }
        if (isHuge(newBytes) && !isHuge(oldBytes)) madvise(moved, length, MADV_HUGEPAGE);
        return moved;
    }
    if (!wasMapped && !mapped) {
        void* grown = std::realloc(p, newBytes);
        if (grown == nullptr) throw std::bad_alloc();
        return grown;
    }
    // Across the threshold: a copy into storage of the other kind.
    void* fresh = allocateBytes(newBytes);
    std::memcpy(fresh, p, oldBytes < newBytes ? oldBytes : newBytes);
    freeBytes(p, oldBytes);
    return fresh;
}

void freeBytes(void* p, size_t bytes) {
    if (p == nullptr) return;
    if (isMapped(bytes))
        munmap(p, mappedLength(bytes));
    else
        std::free(p);
}

void* mapHugePages(size_t bytes) {
    return mapFresh(roundUp(bytes == 0 ? 1 : bytes, kHugePageBytes), true);
}

void unmapHugePages(void* p, size_t bytes) noexcept {
    if (p != nullptr) munmap(p, roundUp(bytes == 0 ? 1 : bytes, kHugePageBytes));
}

#else

void* allocateBytes(size_t bytes) {
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* resizeBytes(void* p, size_t, size_t newBytes) {
    void* grown = std::realloc(p, newBytes);
    if (grown == nullptr) throw std::bad_alloc();
    return grown;
}

void freeBytes(void* p, size_t) {
    std::free(p);
}

void* mapHugePages(size_t bytes) {
    void* p = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void unmapHugePages(void* p, size_t) noexcept {
    std::free(p);
}

#endif

}  // namespace grow_storage
