/*
 * Copies a raw index list into a GrowArray, growing it only when too small.
 */
#include "geometry/index_list.h"

#include <cstring>

void copyIndexList(GrowArray<int>& out, const int* list, int n) {
    out.count = 0;
    if (n <= 0 || list == nullptr) return;
    if (out.capacity < n) out.setCapacity(n);
    std::memcpy(out.data, list, sizeof(int) * static_cast<size_t>(n));
    out.count = n;
}
