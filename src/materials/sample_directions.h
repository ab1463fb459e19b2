// The sample directions of blurred rays that the transparency and
// reflectivity channels keep: rings of directions about +y.
#pragma once

#include <vector>

#include "core/vector.h"

// Empties list, then for n = trunc(sqrt(count)) rings of n directions each
// (ring i at theta = (i + 1) / n * pi / 2, odd rings turned by pi / n)
// appends (sin phi sin theta, 0.9 cos theta + 0.1, cos phi sin theta); count
// 4 gives four fixed directions. With blur above 0 each direction becomes
// the unit vector of (s x, 1, s z) with s = blur * 0.001. The polar layout
// is the only one the channels ask for.
void hemisphereSampleDirections(std::vector<Vector3D>& list, int count, bool polar, double blur);
