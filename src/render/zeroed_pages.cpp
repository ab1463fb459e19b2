#include "render/zeroed_pages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* allocateZeroedPages(std::size_t bytes, std::size_t largeFrom) {
    if (bytes == 0) bytes = 1;
    (void)largeFrom;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= largeFrom) {
        const std::size_t size = roundedUp(bytes);
        // One large page more than needed, so that an aligned run fits; the
        // parts before and after it go back at once.
        void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        auto start = reinterpret_cast<std::uintptr_t>(mapped);
        std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
        if (aligned > start) munmap(mapped, aligned - start);
        std::uintptr_t end = start + size + kLargePage;
        if (end > aligned + size)
            munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
        // Only advice: without large pages the buffer works the same.
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(aligned);
    }
#endif
    void* p = std::calloc(1, bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void freeZeroedPages(void* pointer, std::size_t bytes, std::size_t largeFrom) noexcept {
    if (pointer == nullptr) return;
    if (bytes == 0) bytes = 1;
    (void)largeFrom;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= largeFrom) {
        munmap(pointer, roundedUp(bytes));
        return;
    }
#endif
    std::free(pointer);
}
