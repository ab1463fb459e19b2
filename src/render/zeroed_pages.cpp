#include "render/zeroed_pages.h"

#include <cstdlib>
#include <new>

#include "core/grow_array.h"

void* allocateZeroedPages(std::size_t bytes, std::size_t largeFrom) {
    if (bytes == 0) bytes = 1;
    if (bytes >= largeFrom) return grow_storage::mapHugePages(bytes);
    void* p = std::calloc(1, bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void freeZeroedPages(void* pointer, std::size_t bytes, std::size_t largeFrom) noexcept {
    if (pointer == nullptr) return;
    if (bytes == 0) bytes = 1;
    if (bytes >= largeFrom)
        grow_storage::unmapHugePages(pointer, bytes);
    else
        std::free(pointer);
}
