// Small vector helpers of the simulation code.
#pragma once

#include <cmath>

#include "core/vector.h"

// |v|; 0 when the squared length is not positive.
inline double lengthOf(const Vector3D& v) {
    double l2 = dot3D(v, v);
    return l2 > 0.0 ? std::sqrt(l2) : 0.0;
}

// v / |v|; the zero vector stays zero.
inline Vector3D unitOf(const Vector3D& v) {
    Vector3D out;
    normalize3D(out, v);
    return out;
}
