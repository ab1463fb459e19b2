/*
 * Shapes the bow of a motion path: a four-point Bezier curve from (0,0) to (1,0) whose two inner
 * handles are placed from the bow parameters for each element. styledValue spreads a parameter
 * between its first and second setting across element i of n according to a style, and the random
 * style reads a shuffled order that is kept together with a seed. rebuildForElement resets the
 * curve, prepares the random orders and then shapes the handles. evaluate then samples a point and
 * optionally a tangent and normal, turned about the x axis by twist and direction. The keyword
 * table reads the parameters written by writeCommands, and endCommand rebuilds the curve once a
 * block has been read.
 */
#include "animation/model/anim_path.h"

#include <cmath>
#include <cstring>

#include "animation/model/anim_version.h"
#include "core/matrix4x4.h"
#include "core/random_unit.h"

namespace {

// Indexed by style value: parseBowStyle searches from kBowSame to kBowRandom, and bowStyleName
// indexes it only from kBowEven to kBowRandom.
const char* const kBowStyleNames[] = {"",          "same",        "even",  "reverse",
                                      "two_point", "three_point", "random"};

double asFloat(double v) {
    // Rounds to float precision while keeping the double type, so copied and read values match
    // what a float field would hold.
    return static_cast<float>(v);
}

// Turns (x, y) about the z axis through (cx, cy) by degrees.
void rotateAbout(double& x, double& y, double cx, double cy, double degrees) {
    // The point is shifted so that (cx, cy) becomes the origin, turned about z, then shifted back;
    // z plays no part.
    Matrix4x4 m;
    setAxisAngleRotation(m, Vector3D(0.0, 0.0, degrees * kDegreesToRadians));
    Vector3D out;
    transformPoint(out, m, Vector3D(x - cx, y - cy, 0.0));
    x = out.x + cx;
    y = out.y + cy;
}

// The inverse turn about the x axis by degrees.
Vector3D turnInverseX(const Vector3D& p, double degrees) {
    double phi = degrees * kDegreesToRadians;
    double c = std::cos(phi);
    double s = std::sin(phi);
    // x stays fixed while y and z turn by -phi: at 90 degrees, (0,1,0) becomes (0,0,-1).
    return {p.x, p.y * c + p.z * s, -p.y * s + p.z * c};
}

}  // namespace

const char* bowStyleName(int style) {
    // Styles from kBowEven to kBowRandom get their own name; every other value is written as
    // "same".
    return style >= kBowEven && style <= kBowRandom ? kBowStyleNames[style] : "same";
}

int parseBowStyle(const char* name) {
    // Unknown words fall back to kBowSame, so reading a style never fails.
    for (int style = kBowSame; style <= kBowRandom; ++style)
        if (std::strcmp(name, kBowStyleNames[style]) == 0) return style;
    return kBowSame;
}

double styledValue(int style, int i, int n, double a, double b, const std::vector<int>& order) {
    // With a=0, b=100 and n=5, element i=1 gives 25 for even, 75 for reverse, b for two-point (odd
    // i) and 50 for three-point (i%3==1). A single element or a negative index gives a.
    if (n <= 1 || i < 0) return a;
    switch (style) {
        case kBowEven:
            return a + (b - a) * i / (n - 1);
        case kBowReverse:
            return a + (b - a) * (n - i - 1) / (n - 1);
        case kBowTwoPoint:
            return i % 2 == 0 ? a : b;
        case kBowThreePoint:
            return i % 3 == 0 ? a : i % 3 == 1 ? a + (b - a) * 0.5 : b;
        case kBowRandom:
            // Random uses order[i] as the element's position and falls back to a when the order is
            // shorter than i+1.
            if (static_cast<size_t>(i) >= order.size()) return a;
            return a + (b - a) * order[static_cast<size_t>(i)] / (n - 1);
        default:
            return a;
    }
}

AnimPath::AnimPath() {
    resetToDefaults();
}

// Only the parameters are reset; curve_, placement_ and both random orders are left as they are.
void AnimPath::resetToDefaults() {
    bowAmount = 0.0;
    bowAmount2 = 100.0;
    bowAmountStyle = kBowSame;
    bowAmountStyleSeed = 0;
    bowCenter = 0.0;
    bowDirection = 0.0;
    bowDirection2 = 360.0;
    bowDirectionStyle = kBowSame;
    bowDirectionStyleSeed = 0;
    startOvershoot = endOvershoot = 0.0;
    startPinch = endPinch = 0.0;
    twist = 0.0;
}

void AnimPath::assign(const AnimPath& other) {
    // Numeric fields pass through asFloat and the styles and seeds are copied exactly. The curve
    // and placement are copied, but the random orders bowOrder_ and directionOrder_ are not.
    if (&other == this) return;
    bowAmount = asFloat(other.bowAmount);
    bowAmount2 = asFloat(other.bowAmount2);
    bowAmountStyle = other.bowAmountStyle;
    bowAmountStyleSeed = other.bowAmountStyleSeed;
    bowCenter = asFloat(other.bowCenter);
    bowDirection = asFloat(other.bowDirection);
    bowDirection2 = asFloat(other.bowDirection2);
    bowDirectionStyle = other.bowDirectionStyle;
    bowDirectionStyleSeed = other.bowDirectionStyleSeed;
    startOvershoot = asFloat(other.startOvershoot);
    endOvershoot = asFloat(other.endOvershoot);
    startPinch = asFloat(other.startPinch);
    endPinch = asFloat(other.endPinch);
    twist = asFloat(other.twist);
    curve_.assign(other.curve_);
    placement_ = other.placement_;
}

void AnimPath::setParameters(const float v[12]) {
    // The twelve-slot layout leaves the seeds out. Styles travel as floats and are truncated to
    // int on the way in; getParameters uses the same layout.
    bowAmount = v[0];
    bowAmount2 = v[1];
    bowAmountStyle = static_cast<int>(v[2]);
    bowCenter = v[3];
    bowDirection = v[4];
    bowDirection2 = v[5];
    bowDirectionStyle = static_cast<int>(v[6]);
    startOvershoot = v[7];
    endOvershoot = v[8];
    startPinch = v[9];
    endPinch = v[10];
    twist = v[11];
}

void AnimPath::getParameters(float v[12]) const {
    const double values[12] = {bowAmount,
                               bowAmount2,
                               static_cast<double>(bowAmountStyle),
                               bowCenter,
                               bowDirection,
                               bowDirection2,
                               static_cast<double>(bowDirectionStyle),
                               startOvershoot,
                               endOvershoot,
                               startPinch,
                               endPinch,
                               twist};
    for (int i = 0; i < 12; ++i) v[i] = static_cast<float>(values[i]);
}

void AnimPath::resetBowCurve() {
    curve_.clear();
    curve_.setKind(kCurveBezier);
    // The inner handles sit on the line at x 0.25 and 0.75, so an unshaped path is straight.
    curve_.appendPoint(curvePointAt({0.0, 0.0}));
    curve_.appendPoint(curvePointAt({0.25, 0.0}, kHandleBroken));
    curve_.appendPoint(curvePointAt({0.75, 0.0}, kHandleBroken));
    curve_.appendPoint(curvePointAt({1.0, 0.0}));
}

void AnimPath::rebuildForElement(int index, int count, bool rawHeight) {
    resetBowCurve();
    // The random orders must exist before shapeHandles reads bowOrder_. A seed of zero counts as a
    // renewal request.
    prepareRandomOrder(bowAmountStyleSeed == 0, bowDirectionStyleSeed == 0, count);
    shapeHandles(index, count, rawHeight);
}

void AnimPath::shapeHandles(int index, int count, bool rawHeight) {
    // Any curve without exactly four points is reset first, so both handle pointers are valid.
    if (curve_.pointCount() != 4) resetBowCurve();
    CurvePoint& h1 = *curve_.point(1);
    CurvePoint& h2 = *curve_.point(2);
    double v = styledValue(bowAmountStyle, index, count, bowAmount, bowAmount2, bowOrder_);
    // With rawHeight, both handles sit at the ends (x 0 and 1) with height v.
    if (rawHeight) {
        h1.x = 0.0;
        h1.y = v;
        h2.x = 1.0;
        h2.y = v;
    } else {
        double cx = 1.0;
        double cy = 0.0;
        rotateAbout(cx, cy, 0.0, 0.0, v * 0.9 - 14.47751218403955);
        // The turned point is kept at x of at least 0.75, and the excess moves into height:
        // cx=0.6, cy=0.8 becomes 0.75, 0.95, giving h1=(0,1.2) and h2=(1,1.2).
        if (cx < 0.75) {
            cy += 0.75 - cx;
            cx = 0.75;
        }
        h1.x = cx - 0.75;
        h1.y = cy + 0.25;
        h2.x = 1.0 - (cx - 0.75);
        h2.y = cy + 0.25;
    }
    float c = static_cast<float>(bowCenter);
    // bowCenter is a percentage of the free room on the side the handles move toward. With c=50
    // and h1.x=0.25, d is 0.375, so h1.x becomes 0.625 and h2.x becomes 1.125, which is clamped to
    // 1.
    float d = c * 0.01f * static_cast<float>(c < 0 ? h2.x : 1.0 - h1.x);
    h1.x = std::min(1.0, std::max(0.0, h1.x + d));
    h2.x = std::min(1.0, std::max(0.0, h2.x + d));
    // The first handle turns about the start point and the second about the end point by the
    // negated angle, so equal overshoots mirror each other.
    rotateAbout(h1.x, h1.y, 0.0, 0.0, startOvershoot);
    rotateAbout(h2.x, h2.y, 1.0, 0.0, -endOvershoot);
    // Each pinch scales its handle height by 1 - pinch/100: a pinch of 100 flattens the handle to
    // height 0. The results are rounded to float precision.
    h1.y = static_cast<float>(h1.y - startPinch * 0.01 * h1.y);
    h2.y = static_cast<float>(h2.y - endPinch * 0.01 * h2.y);
}

// A random order is rebuilt when it is empty, when renewal is asked for, or
// when its size no longer matches the element count (reading past its end
// would otherwise follow); a stored seed reproduces the same order.
void AnimPath::prepareOrder(std::vector<int>& order, int style, std::int32_t& seed, bool renew,
                            int count) {
    // A size change counts only when a count is given (count >= 0) and an order already exists.
    bool sizeChanged = count >= 0 && !order.empty() && order.size() != static_cast<size_t>(count);
    if (!order.empty() && !renew && !sizeChanged) return;
    // For a style other than random, the order and seed stay untouched even when renewal is asked
    // for.
    if (style != kBowRandom) return;
    // A count of -1 clears the seed but keeps any existing order.
    if (count == -1) {
        seed = 0;
        return;
    }
    // A new seed is drawn only when an existing order is renewed; a first build keeps the current
    // seed.
    if (!order.empty() && renew) seed = animTickCount();
    randomUnit(seed + 1);
    order.resize(static_cast<size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) order[static_cast<size_t>(k)] = k;
    // The order starts as 0..count-1. When a draw lies in [0,1), j runs from 0 to k and entry k
    // swaps with entry k-j. For example, [0,1,2] with j=1 at k=1 and j=2 at k=2 ends as [2,0,1].
    for (int k = 1; k < count; ++k) {
        int j = static_cast<int>(randomUnit(0) * (k + 1));
        if (j != 0) std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>(k - j)]);
    }
}

void AnimPath::prepareRandomOrder(bool renewBow, bool renewDirection, int count) {
    // The two orders are independent, each tied to its own style and seed.
    prepareOrder(bowOrder_, bowAmountStyle, bowAmountStyleSeed, renewBow, count);
    prepareOrder(directionOrder_, bowDirectionStyle, bowDirectionStyleSeed, renewDirection, count);
}

void AnimPath::evaluate(Vector3D& point, double t, int index, int count, Vector3D* tangent,
                        Vector3D* normal, bool plainFrame, double tangentScale,
                        bool negateDirection, double heightScale) const {
    // Without a four-point curve, the path is the straight line (t,0) with tangent (1,0).
    double px = t;
    double py = 0.0;
    double tx = 1.0;
    double ty = 0.0;
    if (curve_.pointCount() == 4) {
        double u = 1.0 - t;
        const CurvePoint* p[4] = {curve_.point(0), curve_.point(1), curve_.point(2),
                                  curve_.point(3)};
        // This is the cubic Bezier with u = 1-t. On the flat reset curve, t=0.5 gives px = 0.09375
        // + 0.28125 + 0.125 = 0.5 and py = 0.
        px = u * u * u * p[0]->x + 3 * u * u * t * p[1]->x + 3 * u * t * t * p[2]->x +
             t * t * t * p[3]->x;
        py = u * u * u * p[0]->y + 3 * u * u * t * p[1]->y + 3 * u * t * t * p[2]->y +
             t * t * t * p[3]->y;
        tx = 3 * u * u * (p[1]->x - p[0]->x) + 6 * u * t * (p[2]->x - p[1]->x) +
             3 * t * t * (p[3]->x - p[2]->x);
        ty = 3 * u * u * (p[1]->y - p[0]->y) + 6 * u * t * (p[2]->y - p[1]->y) +
             3 * t * t * (p[3]->y - p[2]->y);
        // A zero-length derivative falls back to the tangent (1,0).
        double length = std::sqrt(tx * tx + ty * ty);
        if (length > 0.0) {
            tx /= length;
            ty /= length;
        } else {
            tx = 1.0;
            ty = 0.0;
        }
    }
    point = {px, py * heightScale, 0.0};
    // tangentScale stretches only the x part before renormalising, so it changes the tangent's
    // direction, not its length.
    if (tangentScale != 1.0) {
        tx *= tangentScale;
        double length = std::sqrt(tx * tx + ty * ty);
        if (length > 0.0) {
            tx /= length;
            ty /= length;
        }
    }
    double twistAngle = t * twist;
    point = turnInverseX(point, twistAngle);
    double a = negateDirection ? -bowDirection : bowDirection;
    double b = negateDirection ? -bowDirection2 : bowDirection2;
    // The point is turned first by the twist for t, then by the styled direction, negated when
    // negateDirection is set.
    point =
        turnInverseX(point, styledValue(bowDirectionStyle, index, count, a, b, directionOrder_));
    // The frame uses the direction without negateDirection applied.
    double stored =
        styledValue(bowDirectionStyle, index, count, bowDirection, bowDirection2, directionOrder_);
    auto frame = [&](Vector3D v) {
        if (plainFrame) return v;
        return turnInverseX(turnInverseX(v, twistAngle), stored);
    };
    if (tangent != nullptr) *tangent = frame({tx, ty, 0.0});
    // The normal is the plane tangent turned a quarter turn, (ty,-tx); plainFrame returns both
    // vectors without the twist and direction turns.
    if (normal != nullptr) *normal = frame({ty, -tx, 0.0});
}

int AnimPath::writeCommands(CommandIO& io) {
    // The curve itself is not written; endCommand rebuilds it from these parameters after reading.
    io.writeFormatted("bowAmount %f\n", bowAmount);
    io.writeFormatted("bowAmount2 %f\n", bowAmount2);
    io.writeFormatted("bowAmountStyle \"%s\"\n", bowStyleName(bowAmountStyle));
    io.writeFormatted("bowAmountStyleSeed %ld\n", static_cast<long>(bowAmountStyleSeed));
    io.writeFormatted("bowCenter %f\n", bowCenter);
    io.writeFormatted("bowDirection %f\n", bowDirection);
    io.writeFormatted("bowDirection2 %f\n", bowDirection2);
    io.writeFormatted("bowDirectionStyle \"%s\"\n", bowStyleName(bowDirectionStyle));
    io.writeFormatted("bowDirectionStyleSeed %ld\n", static_cast<long>(bowDirectionStyleSeed));
    io.writeFormatted("startOvershoot %f\n", startOvershoot);
    io.writeFormatted("endOvershoot %f\n", endOvershoot);
    io.writeFormatted("startPinch %f\n", startPinch);
    io.writeFormatted("endPinch %f\n", endPinch);
    io.writeFormatted("twist %f\n", twist);
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimPath::keywords() {
    using P = AnimPath;
    // The keywords match those writeCommands writes, and "end" goes to endCommand so that the
    // curve is rebuilt.
    static const KeywordTable table({
        {"bowAmount", readFloat<&P::bowAmount>},
        {"bowAmount2", readFloat<&P::bowAmount2>},
        {"bowAmountStyle", readStyle<&P::bowAmountStyle>},
        {"bowAmountStyleSeed", readSeed<&P::bowAmountStyleSeed>},
        {"bowCenter", readFloat<&P::bowCenter>},
        {"bowDirection", readFloat<&P::bowDirection>},
        {"bowDirection2", readFloat<&P::bowDirection2>},
        {"bowDirectionStyle", readStyle<&P::bowDirectionStyle>},
        {"bowDirectionStyleSeed", readSeed<&P::bowDirectionStyleSeed>},
        {"startOvershoot", readFloat<&P::startOvershoot>},
        {"endOvershoot", readFloat<&P::endOvershoot>},
        {"startPinch", readFloat<&P::startPinch>},
        {"endPinch", readFloat<&P::endPinch>},
        {"twist", readFloat<&P::twist>},
        {"end", keywordHandler<P, &P::endCommand>},
    });
    return table;
}

int AnimPath::floatCommand(CommandIO& io, double& field) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // Read values are rounded to float precision, as in assign.
    field = asFloat(value);
    return kStreamOk;
}

int AnimPath::styleCommand(CommandIO& io, int& field) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    field = parseBowStyle(word);
    return kStreamOk;
}

int AnimPath::seedCommand(CommandIO& io, std::int32_t& field) {
    int value = 0;
    // The seed is read through readSwitch as an int.
    if (io.readSwitch(&value) != 0) return kStreamError;
    field = value;
    return kStreamOk;
}

// The curve is rebuilt from the parameters just read, for element 0 of 0.
int AnimPath::endCommand(CommandIO& io) {
    if (endBlockHandler(io, *this) != kStreamOk) return kStreamError;
    resetBowCurve();
    // A count of 0 makes styledValue return the first value, so bowAmount and bowDirection alone
    // shape the curve. No random order is prepared here.
    shapeHandles(0, 0, false);
    return kStreamOk;
}
