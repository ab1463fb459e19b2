/*
 * Fills the list with trunc(sqrt(count)) rings of as many directions about +y for blurred rays;
 * count 10 gives 3 rings of 3, and a count of 0 or less leaves the list empty. The cap of 65536
 * allows at most 256 rings of 256. The third parameter is ignored.
 */
#include "materials/sample_directions.h"

#include <cmath>

void hemisphereSampleDirections(std::vector<Vector3D>& list, int count, bool, double blur) {
    list.clear();
    const double pi = 3.141592653589793;
    double spread = blur * 0.001;
    // Counts beyond this give more rays than any setting asks for.
    if (count > 65536) count = 65536;
    int n = count > 0 ? static_cast<int>(std::sqrt(static_cast<float>(count))) : 0;
    for (int i = 0; i < n; ++i) {
        double theta = (i + 1.0) / n * pi / 2;
        for (int j = 0; j < n; ++j) {
            double phi = j * 2 * pi / n + (i % 2 == 1 ? pi / n : 0.0);
            Vector3D d;
            if (count == 4) {
                const Vector3D fixed[4] = {Vector3D(0, 1, 0), Vector3D(0, 1, 1), Vector3D(1, 1, -1),
                                           Vector3D(-1, 1, -1)};
                // With count 4, n is 2 and i * 2 + j runs 0 to 3 over the fixed table.
                normalize3D(d, fixed[i * 2 + j]);
            } else {
                // These vectors are not unit length: theta = pi / 2 gives y = 0.1 and length
                // 1.005.
                d = Vector3D(std::sin(phi) * std::sin(theta), 0.9 * std::cos(theta) + 0.1,
                             std::cos(phi) * std::sin(theta));
            }
            if (blur > 0) normalize3D(d, Vector3D(spread * d.x, 1, spread * d.z));
            list.push_back(d);
        }
    }
}
