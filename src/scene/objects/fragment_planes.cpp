/*
 * Prints an attribute plane as its three coefficients a, b and c.
 */
#include "scene/objects/fragment_planes.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const AttributePlane3F& plane) {
    return out << "AttributePlane3F(" << plane.a << ", " << plane.b << ", " << plane.c << ")";
}
