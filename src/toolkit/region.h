// qvRegion: a polygon region (alternate fill) that owns its GDI handle.
#pragma once

#include <windows.h>

#include "toolkit/point.h"

class qvRegion {
public:
    qvRegion(const qvPoint* points, int count);
    qvRegion(const qvRegion&) = delete;
    qvRegion& operator=(const qvRegion&) = delete;
    virtual ~qvRegion();
    // Forgets the handle without deleting it.
    virtual void releaseHandle() { hrgn = nullptr; }

    HRGN hrgn = nullptr;
};
