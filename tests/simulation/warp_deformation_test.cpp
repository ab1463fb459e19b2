/*
 * Tests applyWarp and its helpers on small PackedObjDB meshes. The warped helper runs a stack of
 * WarpInstance values in order over one output copy and collects each vertex's running Matrix4x4
 * in a shared GrowArray. The tests compare the warped positions or those matrices against
 * closed-form results, against matrix products and against the same warp applied in a moved and
 * turned frame. They also cover no-op inputs, degenerate sizes and lengths, the adventure pass
 * amounts, the Bézier ease curve, and matrix arrays reused from an earlier frame.
 */
#include "simulation/warp_deformation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

Matrix4x4 identity() {
    Matrix4x4 m;
    setIdentity(m);
    return m;
}

// Positions are narrowed to float, which is why position checks use tolerances such as 1e-3 rather
// than exact equality.
PackedObjDB meshOf(const std::vector<Vector3D>& points) {
    PackedObjDB mesh;
    for (const Vector3D& p : points) {
        PackedVertex v;
        v.px = static_cast<float>(p.x);
        v.py = static_cast<float>(p.y);
        v.pz = static_cast<float>(p.z);
        mesh.appendVertex(v);
    }
    return mesh;
}

// A grid of points over [-150, 150]^2 at z = 20 * sin, so every style has work to do.
PackedObjDB sampleMesh() {
    // Builds 13 × 13 = 169 points spaced 25 apart, from -150 to 150 in x and y.
    std::vector<Vector3D> points;
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j)
            points.push_back({-150.0 + 25 * i, -150.0 + 25 * j, 20.0 * std::sin(0.3 * (i + j))});
    return meshOf(points);
}

// Applies warps in order to a copy of in, as the object's geometry does.
PackedObjDB warped(const std::vector<WarpInstance>& warps, const PackedObjDB& in,
                   GrowArray<Matrix4x4>* matrices = nullptr, const WarpUnit& unit = WarpUnit()) {
    // applyWarp is given both the output being built and the untouched input, for every warp of
    // the stack.
    PackedObjDB out(in);
    GrowArray<Matrix4x4> own(0, 10);
    GrowArray<Matrix4x4>& m = matrices ? *matrices : own;
    for (const WarpInstance& w : warps)
        applyWarp(unit, w, out, in, m, identity(), identity(), identity(), Vector3D(5, 6, 7));
    return out;
}

bool finite(const Vector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(WarpDeformation, NothingToDoLeavesEverythingAlone) {
    PackedObjDB in = sampleMesh();
    // kWarpNone with amount 50, and a wave and a bend with amount 0, must all record no matrices
    // and move no point.
    for (int style : {kWarpNone, kWarpLinearWave, kWarpBendFromCenter}) {
        SCOPED_TRACE(style);
        WarpInstance w;
        w.style = style;
        w.amount = style == kWarpNone ? 50 : 0;
        GrowArray<Matrix4x4> matrices(0, 10);
        PackedObjDB out = warped({w}, in, &matrices);
        EXPECT_EQ(0, matrices.count);
        for (int i = 0; i < in.positionCount(); ++i)
            ASSERT_EQ(in.getPosition(i).y, out.getPosition(i).y);
    }
}

TEST(WarpDeformation, FullBendMakesACircle) {
    // A line of length 2h along x (axis Z bends along x; h = 200 from the unit's sizes).
    std::vector<Vector3D> line;
    // 41 points from -200 to 200, a length of 400, which is 2h.
    for (int i = 0; i <= 40; ++i) line.push_back({-200.0 + 10 * i, 0, 0});
    PackedObjDB in = meshOf(line);
    for (double amount : {100.0, -100.0}) {
        SCOPED_TRACE(amount);
        WarpInstance w;
        w.style = kWarpBendFromCenter;
        w.axis = kWarpAxisZ;
        w.amount = amount;
        w.limits = 1000;
        PackedObjDB out = warped({w}, in);
        // Bending the full amount wraps length 400 into a circle of circumference 400, so r = 400
        // / 2π = 200/π ≈ 63.66. The centre sits at +r or -r on y, following the sign of the
        // amount.
        double r = 200.0 / M_PI;
        double cy = amount > 0 ? r : -r;
        for (int i = 0; i < out.positionCount(); ++i) {
            Vector3D p = out.getPosition(i);
            EXPECT_NEAR(r, std::hypot(p.x, p.y - cy), 1e-6 * r) << i;
        }
        // The two ends meet on the far side of the circle.
        EXPECT_NEAR(out.getPosition(0).x, out.getPosition(40).x, 1e-4);
        // The ends meet at y = 2·cy, across the circle from the line's middle, which stays at the
        // origin.
        EXPECT_NEAR(2 * cy, out.getPosition(0).y, 1e-4);
    }
}

TEST(WarpDeformation, LocalWarpsComposeByTheirVertexMatrices) {
    PackedObjDB in = sampleMesh();
    WarpInstance twist;
    twist.style = kWarpTwistFromCenter;
    twist.axis = kWarpAxisX;
    twist.amount = 40;
    twist.smoothing = 0.3;
    WarpInstance bend;
    bend.style = kWarpBendOneSide;
    bend.axis = kWarpAxisY;
    bend.amount = 30;
    bend.limits = 120;
    GrowArray<Matrix4x4> both(0, 10), first(0, 10), second(0, 10);
    PackedObjDB out = warped({twist, bend}, in, &both);
    warped({twist}, in, &first);
    warped({bend}, in, &second);
    for (int i = 0; i < in.positionCount(); ++i) {
        SCOPED_TRACE(i);
        Matrix4x4 product;
        // For each vertex, the two-warp stack's matrix must equal first × second in
        // multiplyMatrices' order, and that product applied to the input point must give the
        // output position.
        multiplyMatrices(product, first[i], second[i]);
        for (int k = 0; k < 16; ++k) ASSERT_NEAR(product[k], both[i][k], 1e-9);
        Vector3D expected;
        transformPoint(expected, product, in.getPosition(i));
        EXPECT_NEAR(expected.x, out.getPosition(i).x, 1e-3);
        EXPECT_NEAR(expected.y, out.getPosition(i).y, 1e-3);
        EXPECT_NEAR(expected.z, out.getPosition(i).z, 1e-3);
    }
}

// A warp (or a stack) in a frame moved off the origin and turned is the plain warp of the
// points carried into the frame, carried back: the turned frame's own shortcuts must agree.
TEST(WarpDeformation, TurnedFramesConjugateThePlainWarp) {
    struct Case {
        const char* what;
        int style, axis;
        int secondStyle;  // a second warp of the stack in the same frame, or kWarpNone
    };
    const Case cases[] = {
        {"bend about x", kWarpBendFromCenter, kWarpAxisX, kWarpNone},
        {"bend about y", kWarpBendFromCenter, kWarpAxisY, kWarpNone},
        {"bend about z", kWarpBendFromCenter, kWarpAxisZ, kWarpNone},
        {"one-sided bend about y", kWarpBendOneSide, kWarpAxisY, kWarpNone},
        {"twist about x", kWarpTwistFromCenter, kWarpAxisX, kWarpNone},
        {"twist about y", kWarpTwistFromCenter, kWarpAxisY, kWarpNone},
        {"one-sided twist about z", kWarpTwistOneSide, kWarpAxisZ, kWarpNone},
        {"linear wave", kWarpLinearWave, kWarpAxisZ, kWarpNone},
        {"radial wave", kWarpRadialWave, kWarpAxisZ, kWarpNone},
        {"bend, then a linear wave", kWarpBendFromCenter, kWarpAxisZ, kWarpLinearWave},
        {"twist, then a bend", kWarpTwistFromCenter, kWarpAxisZ, kWarpBendFromCenter},
    };
    const PackedObjDB in = sampleMesh();
    const Vector3D centre(20, -10, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarpInstance plain;
        plain.style = c.style;
        plain.axis = c.axis;
        plain.amount = 35;
        plain.limits = 120;
        plain.smoothing = 0.25;
        WarpInstance turned = plain;
        turned.center = centre;
        turned.direction = 15;
        turned.rotation = -25;
        // The frame: the centre to the origin, then the turn the axis picks.
        Matrix4x4 move, turn, toWarp, fromWarp;
        setTranslation(move, -centre.x, -centre.y, -centre.z);
        if (c.axis == kWarpAxisX)
            turn.setEulerRotation(15, 0, -25);
        else if (c.axis == kWarpAxisY)
            turn.setEulerRotation(0, 15, -25);
        else
            turn.setEulerRotation(-25, 0, 15);
        multiplyMatrices(toWarp, move, turn);
        // invertMatrix returns 0 on success, and fromWarp carries the plain result back out of the
        // frame.
        ASSERT_EQ(0, invertMatrix(fromWarp, toWarp));
        std::vector<Vector3D> inFrame;
        for (int i = 0; i < in.positionCount(); ++i) {
            Vector3D q;
            transformPoint(q, toWarp, in.getPosition(i));
            inFrame.push_back(q);
        }
        std::vector<WarpInstance> plainStack = {plain}, turnedStack = {turned};
        // The second warp uses amount 12 and, in the turned stack, the same centre and turn as the
        // first.
        if (c.secondStyle != kWarpNone) {
            WarpInstance second = plain;
            second.style = c.secondStyle;
            second.amount = 12;
            plainStack.push_back(second);
            second.center = turned.center;
            second.direction = turned.direction;
            second.rotation = turned.rotation;
            turnedStack.push_back(second);
        }
        const PackedObjDB framed = meshOf(inFrame);
        // plainOut warps the points already moved into the frame using the default frame.
        // turnedOut warps the raw points using the frame fields. The two must agree once plainOut
        // is carried back through fromWarp.
        const PackedObjDB plainOut = warped(plainStack, framed);
        const PackedObjDB turnedOut = warped(turnedStack, in);
        int moved = 0;
        for (int i = 0; i < in.positionCount(); ++i) {
            Vector3D expected;
            transformPoint(expected, fromWarp, plainOut.getPosition(i));
            const Vector3D actual = turnedOut.getPosition(i);
            ASSERT_NEAR(expected.x, actual.x, 1e-3) << i;
            ASSERT_NEAR(expected.y, actual.y, 1e-3) << i;
            ASSERT_NEAR(expected.z, actual.z, 1e-3) << i;
            // A squared distance above 1 means a move of more than 1 unit. Requiring more than 10
            // such points keeps the check from passing on a warp that moves nothing.
            if (squaredDistance3D(actual, in.getPosition(i)) > 1.0) ++moved;
        }
        EXPECT_GT(moved, 10);
    }
}

TEST(WarpDeformation, SingleVertexStyles) {
    struct Case {
        const char* what;
        int style, axis;
        double amount, limits, smoothing;
        Vector3D point, expected;
    };
    const double quarter = 25.0;  // a quarter of the default wave length 100
    // Amount 100 on the centre fold turns (0, 50) a quarter turn to (-50, 0). Flatten -100 with
    // limits 50 sends y to 0 at x = 100 but leaves x = -100 alone. Taper -50 at x = 100 halves
    // both y and z (80 → 40, 40 → 20). Hump 30 lifts the origin to z = 30. A linear wave of 20 a
    // quarter wavelength out gives y = -20, and none at the centre.
    const Case cases[] = {
        {"fold keeps t = 0 on the positive side",
         kWarpFoldFromCenter,
         kWarpAxisZ,
         100,
         300,
         0,
         {0, 50, 0},
         {-50, 0, 0}},
        {"one-sided fold leaves t = 0",
         kWarpFoldOneSide,
         kWarpAxisZ,
         100,
         300,
         0,
         {0, 50, 0},
         {0, 50, 0}},
        {"flatten -100 collapses beyond the limit",
         kWarpFlatten,
         kWarpAxisX,
         -100,
         50,
         0,
         {100, 80, 3},
         {100, 0, 3}},
        {"flatten below -limits stays",
         kWarpFlatten,
         kWarpAxisX,
         -100,
         50,
         0,
         {-100, 80, 3},
         {-100, 80, 3}},
        {"taper moves depth too", kWarpTaper, kWarpAxisX, -50, 50, 0, {100, 80, 40}, {100, 40, 20}},
        {"hump peak", kWarpHump, kWarpAxisZ, 30, 100, 0.5, {0, 0, 0}, {0, 0, 30}},
        {"bulge on its axis stays", kWarpBulge, kWarpAxisZ, 30, 100, 0.5, {0, 0, 10}, {0, 0, 10}},
        {"linear wave a quarter wave out",
         kWarpLinearWave,
         kWarpAxisY,
         20,
         300,
         0,
         {quarter, 0, 0},
         {quarter, -20, 0}},
        {"linear wave at the centre",
         kWarpLinearWave,
         kWarpAxisY,
         20,
         300,
         0,
         {0, 7, 0},
         {0, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarpInstance w;
        w.style = c.style;
        w.axis = c.axis;
        w.amount = c.amount;
        w.limits = c.limits;
        w.smoothing = c.smoothing;
        PackedObjDB out = warped({w}, meshOf({c.point}));
        Vector3D p = out.getPosition(0);
        EXPECT_NEAR(c.expected.x, p.x, 1e-3);
        EXPECT_NEAR(c.expected.y, p.y, 1e-3);
        EXPECT_NEAR(c.expected.z, p.z, 1e-3);
    }
}

TEST(WarpDeformation, PosMovesTheWholeObjectByThePivot) {
    PackedObjDB in = sampleMesh();
    WarpInstance w;
    w.style = kWarpBendFromCenter;
    w.axis = kWarpAxisZ;
    w.amount = 60;
    // In kWarpPos mode the shift of vertex 0 must be non-zero in x or y, and every other vertex
    // must get that same shift.
    w.whatToWarp = kWarpPos;
    PackedObjDB out = warped({w}, in);
    Vector3D d0 = out.getPosition(0) - in.getPosition(0);
    EXPECT_GT(std::fabs(d0.x) + std::fabs(d0.y), 0.01);
    for (int i = 1; i < in.positionCount(); ++i) {
        Vector3D d = out.getPosition(i) - in.getPosition(i);
        ASSERT_NEAR(d0.x, d.x, 1e-3);
        ASSERT_NEAR(d0.y, d.y, 1e-3);
        ASSERT_NEAR(d0.z, d.z, 1e-3);
    }
}

TEST(WarpDeformation, DegenerateInputsNeverGiveNonFinitePositions) {
    PackedObjDB in = sampleMesh();
    // All four sizes are zero, so styles that derive a length from them get 0.
    WarpUnit flat;  // no extents anywhere: bend and bulge have no half length
    flat.sizeLeft = flat.sizeRight = flat.sizeTop = flat.sizeBottom = 0;
    // Every style from BendFromCenter to Adventure is run on every axis, first with limits 0 and
    // then with waveLength 0, and every position must stay finite.
    for (int style = kWarpBendFromCenter; style <= kWarpAdventure; ++style) {
        for (int axis = kWarpAxisX; axis <= kWarpAxisZ; ++axis) {
            SCOPED_TRACE(testing::Message() << warpStyleName(style) << " axis " << axis);
            WarpInstance w;
            w.style = style;
            w.axis = axis;
            w.amount = 80;
            w.limits = 0;
            w.smoothing = 0.5;
            w.useRippleControls = true;
            w.fadeWaves = 0;
            w.propagation = 2;
            PackedObjDB out = warped({w}, in, nullptr, flat);
            for (int i = 0; i < out.positionCount(); ++i) ASSERT_TRUE(finite(out.getPosition(i)));
            w.limits = 100;
            w.waveLength = 0;
            PackedObjDB again = warped({w}, in, nullptr, flat);
            for (int i = 0; i < again.positionCount(); ++i)
                ASSERT_TRUE(finite(again.getPosition(i)));
        }
    }
    // A reference placement of scale 0 cannot be inverted: the warp is skipped.
    Matrix4x4 collapsed;
    // A zero x scale makes the first placement singular, and the default instance then leaves
    // every x unchanged.
    setScale(collapsed, 0, 1, 1);
    WarpInstance w;
    PackedObjDB out(in);
    GrowArray<Matrix4x4> m(0, 10);
    applyWarp(WarpUnit(), w, out, in, m, collapsed, identity(), identity(), Vector3D());
    for (int i = 0; i < out.positionCount(); ++i)
        ASSERT_EQ(in.getPosition(i).x, out.getPosition(i).x);
}

TEST(WarpDeformation, AdventurePassAmounts) {
    // Expected outputs for amounts 25, 100 and 10. The row for 100 is not four times the row for
    // 25, so the mapping is not linear over the whole range.
    const std::pair<double, std::array<double, 4>> cases[] = {
        {25, {-60, -13, -40, 5}}, {100, {-75, -18, -60, 3}}, {10, {-24, -5.2, -16, 2}}};
    for (const auto& [amount, expected] : cases) {
        double out[4];
        adventurePassAmounts(amount, out);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(expected[k], out[k], 1e-12) << amount << " " << k;
    }
}

}  // namespace

namespace {

TEST(WarpDeformation, EaseCurveFollowsTheBezier) {
    struct Case {
        Vector2D p[4];
    };
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {0.5, 1}, {1, 1}}},    // twist
        {{{0, 0}, {0.3, 0}, {0.3, 1}, {1, 1}}},  // bulge and hump, smoothing 0.3
        {{{0, 1}, {0.2, 1}, {0.8, 0}, {1, 0}}},  // flatten, smoothing 0.2
        {{{0, 0}, {0, 0}, {0, 1}, {1, 1}}},      // smoothing 0: a corner at the start
    };
    for (const Case& c : cases) {
        // The test samples the cubic in its parameter t, computes x(t) and y(t) with Bernstein
        // weights, and requires ease(x) to return y(t). The ease curve therefore has to find the
        // parameter for a given x. The control x values never decrease, so each x has a single y.
        WarpEaseCurve ease(c.p[0], c.p[1], c.p[2], c.p[3]);
        // Reference: dense samples of the curve, each checked against the evaluation at its x.
        for (int k = 0; k <= 2000; ++k) {
            double t = k / 2000.0, s = 1 - t;
            double x = s * s * s * c.p[0].x + 3 * s * s * t * c.p[1].x + 3 * s * t * t * c.p[2].x +
                       t * t * t * c.p[3].x;
            double y = s * s * s * c.p[0].y + 3 * s * s * t * c.p[1].y + 3 * s * t * t * c.p[2].y +
                       t * t * t * c.p[3].y;
            ASSERT_NEAR(y, ease(x), 1e-9) << "t " << t;
        }
    }
}

}  // namespace

namespace {

TEST(WarpDeformation, RunningMatricesStartAsIdentities) {
    // A warp that moves nothing still leaves identity running matrices, also in an array kept
    // from an earlier frame; the next warp composes with them.
    PackedObjDB in = sampleMesh();
    // The array is filled with scale-3 matrices and its count is reset to 0, so its storage still
    // holds junk when the warp runs.
    GrowArray<Matrix4x4> matrices(0, 10);
    Matrix4x4 junk;
    setScale(junk, 3, 3, 3);
    for (int i = 0; i < in.positionCount(); ++i) matrices.append(junk);
    matrices.count = 0;  // emptied, not freed
    WarpInstance twist;
    twist.style = kWarpTwistOneSide;  // leaves every vertex with t <= 0 alone
    twist.axis = kWarpAxisX;
    twist.amount = 50;
    PackedObjDB out = warped({twist}, in, &matrices);
    ASSERT_EQ(in.positionCount(), matrices.count);
    for (int i = 0; i < in.positionCount(); ++i) {
        // k % 5 == 0 selects the diagonal entries 0, 5, 10 and 15. Each vertex the one-sided twist
        // skips (x ≤ 0) must hold an exact identity, not the leftover scale.
        if (in.getPosition(i).x > 0.0) continue;
        for (int k = 0; k < 16; ++k) ASSERT_EQ(k % 5 == 0 ? 1.0 : 0.0, matrices[i][k]) << i;
    }
}

}  // namespace
