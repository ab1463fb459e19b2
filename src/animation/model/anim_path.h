// The shape of the path along which a transition moves an element from its
// place in one pose to its place in the next: how far it bows out of the
// straight line and to which side, how that differs from element to element,
// how it overshoots or pinches near its ends and how it twists.
//
// The path lives in a unit frame: the straight path runs along x from
// (0, 0, 0) to (1, 0, 0), the bow lies in the x-y plane and is then turned
// about x. The bow is a cubic Bezier curve whose two handles are rebuilt per
// element.
#pragma once

#include <cstdint>
#include <vector>

#include "core/command_enabler.h"
#include "core/vector.h"
#include "geometry/curve2.h"
#include "geometry/transform.h"

enum BowStyle : int {
    kBowSame = 1,
    kBowEven = 2,
    kBowReverse = 3,
    kBowTwoPoint = 4,
    kBowThreePoint = 5,
    kBowRandom = 6,
};

const char* bowStyleName(int style);  // "same" outside 2..6
int parseBowStyle(const char* name);  // same for unknown names

// The value of element i of n between a and b by style; p is the random
// order of the style (read only for random).
double styledValue(int style, int i, int n, double a, double b, const std::vector<int>& order);

class AnimPath : public CommandEnabler {
public:
    AnimPath();
    AnimPath(const AnimPath& other) : AnimPath() { assign(other); }
    AnimPath& operator=(const AnimPath& other) {
        assign(other);
        return *this;
    }

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimPath"; }
    static const KeywordTable& keywords();

    // The fourteen parameters to their defaults (orders and curve kept).
    void resetToDefaults();
    // Copies the parameters, the curve and the stored placement, rounding
    // the reals to float precision; the random orders stay.
    void assign(const AnimPath& other);
    // The twelve parameters that are not seeds, in their panel order.
    void setParameters(const float values[12]);
    void getParameters(float values[12]) const;

    // Rebuilds the bow curve for element i of n; with rawHeight the handles
    // lie at the bow value's height.
    void rebuildForElement(int index, int count, bool rawHeight);
    // Builds the random orders of the random styles; count -1 clears the
    // seeds instead.
    void prepareRandomOrder(bool renewBow, bool renewDirection, int count);
    // The point of the path at progress t, with the tangent and normal when
    // asked for.
    void evaluate(Vector3D& point, double t, int index, int count, Vector3D* tangent,
                  Vector3D* normal, bool plainFrame, double tangentScale, bool negateDirection,
                  double heightScale) const;

    const Curve2& bowCurve() const { return curve_; }
    const std::vector<int>& bowOrder() const { return bowOrder_; }
    const std::vector<int>& directionOrder() const { return directionOrder_; }
    Transform& storedPlacement() { return placement_; }

    double bowAmount = 0.0;
    double bowAmount2 = 100.0;
    int bowAmountStyle = kBowSame;
    std::int32_t bowAmountStyleSeed = 0;
    double bowCenter = 0.0;
    double bowDirection = 0.0;
    double bowDirection2 = 360.0;
    int bowDirectionStyle = kBowSame;
    std::int32_t bowDirectionStyleSeed = 0;
    double startOvershoot = 0.0;
    double endOvershoot = 0.0;
    double startPinch = 0.0;
    double endPinch = 0.0;
    double twist = 0.0;

private:
    // The straight bow: anchors (0, 0) and (1, 0), handles at 0.25 and 0.75.
    void resetBowCurve();
    // Steps of the rebuild after the curve reset and the random orders.
    void shapeHandles(int index, int count, bool rawHeight);
    static void prepareOrder(std::vector<int>& order, int style, std::int32_t& seed, bool renew,
                             int count);

    int floatCommand(CommandIO& io, double& field);
    int styleCommand(CommandIO& io, int& field);
    int seedCommand(CommandIO& io, std::int32_t& field);
    int endCommand(CommandIO& io);

    template <double AnimPath::*Field>
    static int readFloat(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPath&>(target);
        return self.floatCommand(io, self.*Field);
    }
    template <int AnimPath::*Field>
    static int readStyle(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPath&>(target);
        return self.styleCommand(io, self.*Field);
    }
    template <std::int32_t AnimPath::*Field>
    static int readSeed(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPath&>(target);
        return self.seedCommand(io, self.*Field);
    }

    std::vector<int> bowOrder_;
    std::vector<int> directionOrder_;
    Curve2 curve_;
    Transform placement_{"trs", "xyz"};
};
