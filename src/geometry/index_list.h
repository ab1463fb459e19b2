// Lists of indices (corners of elements and loops) copied between the mesh
// and shape stores and their callers.
#pragma once

#include "core/grow_array.h"

// Copies n indices into out (emptied first); nothing for n <= 0 or a null
// list.
void copyIndexList(GrowArray<int>& out, const int* list, int n);
