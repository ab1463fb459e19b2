/*
 * Provides a fixed-formula arctangent and an arcsine that interpolates linearly in a lazily built
 * table of 1001 asin samples.
 */
#include "geometry/fast_trig.h"

#include <cmath>

namespace {

struct ArcSineTable {
    double values[1001];
    ArcSineTable() {
        for (int i = 0; i <= 1000; ++i) values[i] = std::asin(i * 0.001);
    }
};

const ArcSineTable& arcSineTable() {
    static const ArcSineTable table;
    return table;
}

}  // namespace

double fastAtan2(double y, double x) {
    // The 1e-10 keeps the divisors above zero at the origin. For x = y = 0 in the x >= 0 branch,
    // ratio = -1e-10 / 1e-10 = -1, so e = 2 * 0.785398175.
    double d = std::fabs(y) + 1e-10;
    double e;
    if (x >= 0) {
        // ratio is rounded to float before it is used.
        float ratio = static_cast<float>((x - d) / (d + x));
        e = 0.785398175 - 0.785398175 * ratio;
    } else {
        float ratio = static_cast<float>((d + x) / (d - x));
        e = 2.356194525 - 0.785398175 * ratio;
    }
    return y < 0 ? -e : e;
}

double fastArcSine(double x) {
    if (x == 0) return 0;
    double a = std::fabs(x);
    // Beyond the table's range (or not a number) the end value is taken.
    if (!(a < 1.0)) return x < 0 ? -1.57079635 : 1.57079635;
    int i = static_cast<int>(a * 1000);
    // Guards the case where a is just below 1 but a * 1000 rounds to 1000, which would read past
    // the last entry.
    if (i >= 1000) return x < 0 ? -1.57079635 : 1.57079635;
    const double* table = arcSineTable().values;
    // f is the fraction between samples. For x = 0.5005, i = 500 and f = 0.5, so r averages
    // table[500] and table[501].
    double f = (a - i * 0.001) / 0.001;
    double r = f * table[i + 1] + (1 - f) * table[i];
    return x < 0 ? -r : r;
}
