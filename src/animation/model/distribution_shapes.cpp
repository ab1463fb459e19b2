/*
 * Lays out a set of items in one of several shapes by rewriting each item's placement transform.
 * The shapes are rows of lines, points on an ellipse, a rectangle outline, a push-out from the
 * common centre, or a wrap around a cylinder. Most shapes first measure every item's box and the
 * totals, then turn each item's running position in the sequence into a fraction of the total.
 * That fraction picks its spot on the shape. Major versions 3 and below take the legacy rules,
 * where push-out and cylinder do nothing. Only the cylinder returns a nonzero value, its radius.
 */
#include "animation/model/distribution_shapes.h"

#include <algorithm>
#include <cmath>

#include "core/matrix4x4.h"
#include "core/random_unit.h"

namespace {

// Converts degrees to radians; kToDegrees converts back.
constexpr double kToRadians = 0.01745329278;
constexpr double kToDegrees = 57.2957786667;
// Number of points sampled around the ellipse to build its arc-length table.
constexpr int kEllipseSamples = 1000;

Vector3D sizeOf(const Box3D& b) {
    return {b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ};
}
Vector3D centreOf(const Box3D& b) {
    return {(b.minX + b.maxX) * 0.5, (b.minY + b.maxY) * 0.5, (b.minZ + b.maxZ) * 0.5};
}

// a / b, or 0 when b is 0.
double ratio(double a, double b) {
    return b != 0.0 ? a / b : 0.0;
}

// Wraps by one unit only. Example: 1.3 becomes 0.3 and -0.2 becomes 0.8, but 2.5 becomes 1.5.
double wrapOnce(double f) {
    if (f < 0.0) return f + 1.0;
    if (f > 1.0) return f - 1.0;
    return f;
}

void moveTo(Transform& p, const Vector3D& position) {
    // Chooses the translate so that origin plus translate lands on position.
    p.setTranslate(position - p.origin());
}

struct Measures {
    std::vector<Vector3D> size;
    Vector3D sums;
};

// Returns each item's box size in item order, plus the sum of all sizes per axis.
Measures measure(const std::vector<DistributionItem>& items) {
    Measures m;
    for (const DistributionItem& item : items) {
        m.size.push_back(sizeOf(item.box));
        m.sums = m.sums + m.size.back();
    }
    return m;
}

// --- Lines ---

struct LineRecord {
    // Per line: how many items it holds, its near and far edge extents, and the index of its first
    // item.
    int count = 0;
    double e1 = 0.0;
    double e2 = 0.0;
    int first = 0;
    bool seen = false;
};

void placeLines(int type, const AnimPoseSettings& s, std::vector<DistributionItem>& items,
                bool legacy) {
    // The line count comes from distributeParam1. Fewer than one line, or no items, leaves every
    // placement untouched.
    int n = static_cast<int>(s.distributeParam1);
    if (n < 1 || items.empty()) return;
    int count = static_cast<int>(items.size());
    // With fewer items than lines, fractions only reach the lower line indexes.
    int nPrime = std::min(n, count);
    Measures m = measure(items);
    bool horizontal = type == kDistributeHorizontalLine;
    // Legacy depth lines are laid out as vertical lines, but horizontal was fixed just before, so
    // it stays false for them.
    if (legacy && type == kDistributeDepthLine) type = kDistributeVerticalLine;
    auto lineOf = [&](int k, const Vector3D& r, bool depthRule) {
        const Box3D& box = items[static_cast<size_t>(k)].box;
        const Vector3D& size = m.size[static_cast<size_t>(k)];
        double fraction;
        if (depthRule)
            fraction = ratio(r.x + size.x / 2, m.sums.x);
        else if (horizontal)
            fraction = legacy ? ratio(size.x / 2 + r.x, m.sums.x) : ratio(r.x - box.minX, m.sums.x);
        else
            fraction = ratio(r.y + size.y / 2, m.sums.y);
        return std::clamp(static_cast<int>(fraction * nPrime), 0, n - 1);
    };
    auto nearExtent = [&](int k) {
        if (legacy)
            return horizontal ? m.size[static_cast<size_t>(k)].x / 2
                              : m.size[static_cast<size_t>(k)].y / 2;
        return horizontal ? -items[static_cast<size_t>(k)].box.minX
                          : m.size[static_cast<size_t>(k)].y / 2;
    };
    auto farExtent = [&](int k) {
        if (legacy)
            return horizontal ? m.size[static_cast<size_t>(k)].x / 2
                              : m.size[static_cast<size_t>(k)].y / 2;
        return horizontal ? items[static_cast<size_t>(k)].box.maxX
                          : m.size[static_cast<size_t>(k)].y / 2;
    };
    // The first pass assigns items to lines in order. It records each line's first item and near
    // extent, and closes the previous line with the far extent of the item before.
    std::vector<LineRecord> lines(static_cast<size_t>(n));
    Vector3D r;
    int previousLine = -1;
    for (int k = 0; k < count; ++k) {
        int line = lineOf(k, r, false);
        LineRecord& record = lines[static_cast<size_t>(line)];
        if (!record.seen) {
            record.seen = true;
            record.e1 = nearExtent(k);
            record.first = k;
            if (line > 0 && k > 0) lines[static_cast<size_t>(line - 1)].e2 = farExtent(k - 1);
        }
        ++record.count;
        previousLine = line;
        // r is the sum of the sizes of all preceding items, which is what lineOf turns into a
        // fraction.
        r = r + m.size[static_cast<size_t>(k)];
    }
    // The line holding the last item takes that item's far extent.
    if (previousLine >= 0) lines[static_cast<size_t>(previousLine)].e2 = farExtent(count - 1);

    double size = s.distributeSize;
    double g = n > 1 ? s.distributeParam2 / (n - 1) : 0.0;
    double h = n > 1 ? s.distributeParam2 / 2 : 0.0;
    double w = size / 2;
    Vector3D a;
    for (int k = 0; k < count; ++k) {
        DistributionItem& item = items[static_cast<size_t>(k)];
        int line = lineOf(k, a, !legacy && type == kDistributeDepthLine);
        const LineRecord& record = lines[static_cast<size_t>(line)];
        // j runs from 0 to 1 across a line's items; a lone item sits at 0.5, the line's middle.
        double j =
            record.count > 1 ? static_cast<double>(k - record.first) / (record.count - 1) : 0.5;
        // The length left for spreading once the end extents are taken off. Legacy clamps it at 0.
        double span = size - record.e1 - record.e2;
        if (legacy) span = std::max(0.0, span);
        double lift = g * (n - line - 1) - h;
        double baseY =
            legacy ? m.size[static_cast<size_t>(k)].y / 2 : item.box.minY + item.centre.y;
        Vector3D position;
        if (type == kDistributeHorizontalLine)
            position = {record.e1 - w + span * j, baseY + lift, 0.0};
        else if (type == kDistributeVerticalLine)
            position = {g * line - h, w - record.e1 - span * j, 0.0};
        else
            position = {0.0, baseY + lift, -(j * size)};
        moveTo(item.placement, position);
        a = a + m.size[static_cast<size_t>(k)];
    }
}

// --- Ellipses ---

void ellipseDiameters(const AnimPoseSettings& s, double& a, double& b) {
    // Example: param1=50 gives e=0.5, which is positive, so a equals distributeSize and b equals
    // distributeSize/1.02. A negative param1 stretches a instead, and 0 keeps both equal.
    double p1 = s.distributeParam1;
    double e = 0.000004 * p1 * p1 * p1;
    a = e < 0 ? s.distributeSize / (1 - 0.04 * e) : s.distributeSize;
    b = e > 0 ? s.distributeSize / (1 + 0.04 * e) : s.distributeSize;
}

void placeEllipse(int type, const AnimPoseSettings& s, std::vector<DistributionItem>& items,
                  bool legacy) {
    // No items, or a zero size, leaves every placement untouched.
    if (items.empty() || s.distributeSize == 0.0) return;
    double a, b;
    ellipseDiameters(s, a, b);
    std::vector<double> angle(kEllipseSamples), length(kEllipseSamples);
    double px = 0.0, py = 0.0;
    // Walks the sample angles from 0 to 360 degrees, accumulating chord lengths into a cumulative
    // arc-length table.
    for (int i = 0; i < kEllipseSamples; ++i) {
        angle[static_cast<size_t>(i)] = static_cast<double>(i) / (kEllipseSamples - 1) * 360.0;
        double x = std::cos(angle[static_cast<size_t>(i)] * kToRadians) * 5 * b;
        double y = std::sin(angle[static_cast<size_t>(i)] * kToRadians) * 5 * a;
        length[static_cast<size_t>(i)] =
            i == 0 ? 0.0 : length[static_cast<size_t>(i - 1)] + std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    double total = length.back();
    Measures m = measure(items);
    Vector3D packed;
    for (size_t k = 0; k < items.size(); ++k) {
        DistributionItem& item = items[k];
        const Vector3D& size = m.size[k];
        // packed advances half before and half after each item, tracking the item's centre along
        // the sequence.
        if (k != 0) {
            if (legacy)
                packed = packed + size * 0.5;
            else
                packed = packed + Vector3D(-item.box.minX, size.y - item.centre.y, size.z / 2);
        }
        double along =
            type == kDistributeCircleX ? ratio(packed.y, m.sums.y) : ratio(packed.x, m.sums.x);
        // Non-legacy spreads items between the start angle param2 and the end angle param2b;
        // legacy offsets the start only.
        double f = legacy ? s.distributeParam2 / 360 + along
                          : s.distributeParam2 / 360 +
                                (s.distributeParam2b - s.distributeParam2) / 360 * along;
        f = wrapOnce(f);
        double target = f * total;
        size_t sample = 0;
        // Takes the first sample whose arc length reaches the target, so items are spaced by arc
        // length, not by angle. If none reaches it, sample 0 is used.
        for (size_t i = 0; i < length.size(); ++i)
            if (length[i] >= target) {
                sample = i;
                break;
            }
        double theta = angle[sample] * kToRadians;
        double c = std::cos(theta), sn = std::sin(theta);
        Vector3D q;
        if (type == kDistributeCircleX) q = {0.0, c * b / 4, sn * a / 4};
        if (type == kDistributeCircleY) q = {sn * a / 4, 0.0, c * b / 4};
        if (type == kDistributeCircleZ) q = {sn * a / 4, c * b / 4, 0.0};
        double t = 0.0;
        // t is the half-height offset that pushes a Z-circle item outward.
        if (type == kDistributeCircleZ) t = legacy ? size.y / 2 : item.centre.y + item.box.minY;
        double lengthQ = std::sqrt(dot3D(q, q));
        // Pushed out from the centre by its own length plus the offset; a
        // point at the centre stays there.
        Vector3D pushed = lengthQ > 0.0 ? q + q * ((lengthQ + t) / lengthQ) : q;
        Vector3D position = pushed;
        if (type == kDistributeCircleY && !legacy) position.y = item.centre.y + item.box.minY;
        if (type == kDistributeCircleZ && !legacy) position = q * (2 + 4 * t / s.distributeSize);
        if (type == kDistributeCircleX) {
            Matrix4x4 turn;
            turn.setEulerRotation(90.0, 0.0, 0.0);
            Vector3D turned;
            transformPoint(turned, turn, position);
            position = turned;
        }
        // From the ellipse point, derives the turn angle that lines each item up with the curve,
        // then normalises it into [0, 360).
        double d = std::sqrt(c * c * a * a + sn * sn * b * b);
        double jx = std::clamp(ratio(c * a, d), -1.0, 1.0);
        double yy = ratio(-sn * b, d);
        double bend = std::acos(jx) * kToDegrees;
        if (type != kDistributeCircleZ) bend = -bend;
        bend = std::min(bend, 180.0);
        double turnAngle = yy > 0 ? -(360 - bend) : -bend;
        turnAngle = std::fmod(turnAngle, 360.0);
        if (turnAngle < 0) turnAngle += 360.0;
        Vector3D rotate;
        if (type == kDistributeCircleX) rotate.x = turnAngle;
        if (type == kDistributeCircleY) rotate.y = turnAngle;
        if (type == kDistributeCircleZ) rotate.z = turnAngle;
        item.placement.setRotate(rotate);
        moveTo(item.placement, position);
        if (legacy)
            packed = packed + size * 0.5;
        else
            packed = packed + Vector3D(item.box.maxX, item.centre.y, size.z / 2);
    }
}

// --- Rectangle outline ---

void placeSquare(const AnimPoseSettings& s, std::vector<DistributionItem>& items, bool legacy) {
    // No items, or a zero size, leaves every placement untouched.
    if (items.empty() || s.distributeSize == 0.0) return;
    double a, b;
    ellipseDiameters(s, a, b);
    Measures m = measure(items);
    // l and jj are the fractions of the perimeter that one horizontal side and one vertical side
    // take up.
    double perimeter = 2 * a + 2 * b;
    double l = a / perimeter;
    double jj = b / perimeter;
    Vector3D packed;
    for (size_t k = 0; k < items.size(); ++k) {
        DistributionItem& item = items[k];
        const Vector3D& size = m.size[k];
        if (k == 0)
            packed = legacy ? size * 0.5 : Vector3D(-item.box.minX, item.centre.y, size.z / 2);
        else
            packed = packed + size;
        double f = legacy ? ratio(packed.x - size.x / 2, m.sums.x) + s.distributeParam2 / 360
                          : s.distributeParam2 / 360 +
                                ratio((packed.x - size.x / 2) *
                                          (s.distributeParam2b - s.distributeParam2) / 360,
                                      m.sums.x);
        f = std::clamp(wrapOnce(f), 0.0, 1.0);
        // t pushes each item outward from its side by its half-height, or by its centre offset in
        // the non-legacy case.
        double t = legacy ? size.y / 2 : item.centre.y + item.box.minY;
        double x, y, turn;
        // f walks the outline clockwise from the top centre: right half of the top, then the right
        // side, bottom, left side, and left half of the top. Each piece has its own turn. Example
        // with a=b: l=jj=0.25, so the boundaries fall at 0.125, 0.375, 0.625 and 0.875.
        if (f < l / 2) {
            x = f * (a / 2) / (l / 2);
            y = b / 2 + t;
            turn = 0;
        } else if (f < jj + l / 2) {
            x = a / 2 + t;
            y = b / 2 - b * (f - (a / 2) / perimeter) / jj;
            turn = -90;
        } else if (f < 1.5 * l + jj) {
            x = a / 2 - a * (f - (b + a / 2) / perimeter) / l;
            y = -b / 2 - t;
            turn = 180;
        } else if (f < 2 * jj + 1.5 * l) {
            x = -a / 2 - t;
            y = b * (f - (b + 1.5 * a) / perimeter) / jj - b / 2;
            turn = 90;
        } else {
            x = (a / 2) * (f - (1.5 * a + 2 * b) / perimeter) / (l / 2) - a / 2;
            y = b / 2 + t;
            turn = 0;
        }
        moveTo(item.placement, {x, y, 0.0});
        item.placement.setRotate({0.0, 0.0, turn});
    }
}

// --- Push-out and cylinder ---

void placePushOut(const AnimPoseSettings& s, std::vector<DistributionItem>& items) {
    Box3D all;
    for (const DistributionItem& item : items) all.unite(item.worldBounds);
    Vector3D u = centreOf(all);
    // The random chain is seeded from distributeParam2, and its first draw is discarded before any
    // is used.
    RandomUnitChain random(static_cast<int>(s.distributeParam2));
    random.next();
    // Example: size 50 gives g=0.5, so an item whose centre is 10 to the right of the common
    // centre moves 5 further right.
    double g = s.distributeSize * 0.01;
    for (DistributionItem& item : items) {
        Vector3D d = (centreOf(item.worldBounds) - u) * g;
        // A nonzero param1 stretches each push by a random percentage of up to param1.
        if (s.distributeParam1 != 0.0) {
            double r = random.next() * s.distributeParam1 * 0.01;
            d = d + d * r;
        }
        item.placement.setTranslate(item.placement.translate() + d);
    }
}

double placeCylinder(const AnimPoseSettings& s, std::vector<DistributionItem>& items) {
    // A zero size leaves the placements unchanged and returns radius 0.
    if (s.distributeSize == 0.0) return 0.0;
    Box3D all;
    for (const DistributionItem& item : items) all.unite(item.worldBounds);
    Vector3D u = centreOf(all);
    double f = s.distributeSize * 0.01156;
    double g = std::fabs(f) * std::fabs(f) * std::fabs(f);
    // The cylinder wraps along Y unless distributeMenu1 selects the Y axis, in which case it wraps
    // along X.
    bool vertical = s.distributeMenu1 != kDistributeYAxis;
    double d = vertical ? 1100 * (1 - g) + 300 * g : 850 * (1 - g) + 300 * g;
    double radius = (f != 0.0 ? d / f : 1.0) * 0.5 * 0.3183098;
    for (DistributionItem& item : items) {
        Transform& p = item.placement;
        // Each item is moved by its own axis offset and radius, turned by an angle proportional to
        // its distance from the common centre, moved back, and the result is composed after its
        // own matrix.
        Matrix4x4 first, turn, last, m;
        if (vertical) {
            double y = p.origin().y + p.translate().y;
            setTranslation(first, 0.0, -y, radius);
            turn.setEulerRotation((y - u.y) * (-360.0 * f) / d, 0.0, 0.0);
            setTranslation(last, 0.0, u.y, -radius);
        } else {
            double x = p.origin().x + p.translate().x;
            setTranslation(first, -x, 0.0, radius);
            turn.setEulerRotation(0.0, (x - u.x) * 360.0 * f / d, 0.0);
            setTranslation(last, u.x, 0.0, -radius);
        }
        multiplyMatrices(m, first, turn);
        multiplyMatrices(m, m, last);
        Matrix4x4 placed;
        multiplyMatrices(placed, p.matrix(), m);
        p.setMatrix(placed);
    }
    return radius;
}

}  // namespace

double applyDistribution(const AnimPoseSettings& settings, std::vector<DistributionItem>& items,
                         int versionMajor) {
    // Major versions 3 and below select the legacy rules in every shape.
    bool legacy = versionMajor <= 3;
    switch (settings.distributeType) {
        case kDistributeHorizontalLine:
        case kDistributeVerticalLine:
        case kDistributeDepthLine:
            placeLines(settings.distributeType, settings, items, legacy);
            return 0.0;
        case kDistributeCircleX:
        case kDistributeCircleY:
        case kDistributeCircleZ:
            placeEllipse(settings.distributeType, settings, items, legacy);
            return 0.0;
        case kDistributeSquare:
            placeSquare(settings, items, legacy);
            return 0.0;
        case kDistributePushOut:
            // Push-out and cylinder leave legacy data unchanged.
            if (!legacy) placePushOut(settings, items);
            return 0.0;
        case kDistributeCylinder:
            return legacy ? 0.0 : placeCylinder(settings, items);
        // Unknown types leave items untouched and return 0.
        default:
            return 0.0;
    }
}
