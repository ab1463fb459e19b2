#include "render/zeroed_pages.h"

#include <omp.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "core/grow_array.h"
#include "core/thread_team.h"

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// Large blocks given back are kept for the next buffer of the same size, up
// to kKeptMax bytes in all. Fresh blocks cost a page fault and a clear by
// the system for every page on first touch, and on some hosts those faults
// are slow and do not run in parallel: a frame that makes its shadow maps,
// tile tables and images anew each time would spend more in them than in
// drawing. A kept block is cleared here instead, which only writes memory
// that is already mapped.
constexpr std::size_t kKeptMax = std::size_t{256} << 20;
constexpr std::size_t kKeptBlocksMax = 64;

struct KeptBlock {
    void* pointer;
    std::size_t size;
};

std::mutex keptMutex;
std::vector<KeptBlock> keptBlocks;
std::size_t keptBytes = 0;

void* takeKept(std::size_t size) {
    std::lock_guard<std::mutex> lock(keptMutex);
    for (std::size_t i = keptBlocks.size(); i-- > 0;) {
        if (keptBlocks[i].size != size) continue;
        void* pointer = keptBlocks[i].pointer;
        keptBlocks.erase(keptBlocks.begin() + static_cast<std::ptrdiff_t>(i));
        keptBytes -= size;
        return pointer;
    }
    return nullptr;
}

bool keep(void* pointer, std::size_t size) {
    std::lock_guard<std::mutex> lock(keptMutex);
    if (keptBytes + size > kKeptMax || keptBlocks.size() >= kKeptBlocksMax) return false;
    keptBlocks.push_back({pointer, size});
    keptBytes += size;
    return true;
}

// Clears a kept block; a big one is cleared by the thread team, a large
// page per step (inside a team loop, by the calling thread alone).
void clearBlock(void* pointer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(pointer);
    const long steps = static_cast<long>(size / kLargePage);
    if (steps > 1 && steps < (1L << 30) && omp_in_parallel() == 0) {
        thread_team::forEachIndex(static_cast<int>(steps), 1, [&](int i, int) {
            std::memset(bytes + static_cast<std::size_t>(i) * kLargePage, 0, kLargePage);
        });
    } else {
        std::memset(bytes, 0, size);
    }
}

}  // namespace

void* allocateZeroedPages(std::size_t bytes, std::size_t largeFrom) {
    if (bytes == 0) bytes = 1;
    if (bytes >= largeFrom) {
        const std::size_t size = roundedUp(bytes);
        if (void* kept = takeKept(size)) {
            clearBlock(kept, size);
            return kept;
        }
        return grow_storage::mapHugePages(size);
    }
    void* p = std::calloc(1, bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocatePagesForOverwrite(std::size_t bytes, std::size_t largeFrom) {
    if (bytes == 0) bytes = 1;
    if (bytes >= largeFrom) {
        const std::size_t size = roundedUp(bytes);
        if (void* kept = takeKept(size)) return kept;
        return grow_storage::mapHugePages(size);
    }
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void freeZeroedPages(void* pointer, std::size_t bytes, std::size_t largeFrom) noexcept {
    if (pointer == nullptr) return;
    if (bytes == 0) bytes = 1;
    if (bytes >= largeFrom) {
        const std::size_t size = roundedUp(bytes);
        if (!keep(pointer, size)) grow_storage::unmapHugePages(pointer, size);
        return;
    }
    std::free(pointer);
}
