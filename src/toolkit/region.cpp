/*
 * Converts qvPoints to POINTs, builds an alternate-fill GDI polygon region from them, and deletes
 * that region on destruction if set.
 */
#include "toolkit/region.h"

#include <vector>

qvRegion::qvRegion(const qvPoint* points, int count) {
    if (!points || count <= 0) return;
    std::vector<POINT> converted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points[i].toPOINT(&converted[static_cast<size_t>(i)]);
    hrgn = CreatePolygonRgn(converted.data(), count, ALTERNATE);
}

qvRegion::~qvRegion() {
    if (hrgn) DeleteObject(hrgn);
}
