/*
 * Checks InputProfile2: flattening shapes into Shape2DB loops, bevel and round corners, mirroring,
 * Bezier normalisation, automatic handles, open shapes and the frame, and the block text format
 * with its reader, including OBJ outline files read through an installed reader. The helpers build
 * parametric shapes, linear runs and one-shape profiles. Tests feed these into the profile, call
 * its update or flatten steps, and compare point positions, normals, texture coordinates and
 * warnings with values traced by hand.
 */
#include "geometry/input_profile2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/afile_io.h"
#include "formats/obj_format.h"
#include "geometry/keyword_text.h"
#include "geometry/line_segment2.h"
#include "geometry/obj_file_reader.h"
#include "geometry/shape2_db.h"
#include "test_support/temp_folder.h"

namespace {

// generateShape builds the runs from the type, width and height set just before.
CompositeCurve2 parametric(int type, double w, double h) {
    CompositeCurve2 s;
    s.shapeType = type;
    s.shapeWidth = w;
    s.shapeHeight = h;
    s.generateShape();
    return s;
}

Curve2 linear(std::vector<Vector2D> points) {
    Curve2 run;
    for (const Vector2D& p : points) run.appendAnchor(p);
    // The length is updated after all anchors are added, so it covers the whole run.
    run.updateLength();
    return run;
}

InputProfile2 profileOf(CompositeCurve2 shape) {
    InputProfile2 profile;
    profile.shapes.append(std::move(shape));
    return profile;
}

// The positions of loop i of a flattened outline.
std::vector<Vector2D> loopPoints(const Shape2DB& db, int i) {
    std::vector<Vector2D> points;
    for (int index : db.loop(i).positionIndices) points.push_back(*db.position(index));
    return points;
}

void expectPoint(const Vector2D& expected, const Vector2D& actual, double tolerance = 1e-9) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << actual;
}

// Counts adjacent pairs that are nearly equal; a doubled corner adds one.
int consecutiveDuplicates(const std::vector<Vector2D>& points) {
    int n = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (nearlyEqual2D(points[i], points[i - 1])) ++n;
    return n;
}

TEST(ProfileFlattening, ClosedRectangleDoublesItsInnerCorners) {
    InputProfile2 profile = profileOf(parametric(kShapeRect, 4, 2));
    Shape2DB db;
    ASSERT_EQ(0, profile.flatten(false, false, 0.01, 30.0, db));
    ASSERT_EQ(1, db.loopCount());
    EXPECT_EQ(kLoopClosed, db.loop(0).kind);
    // Parts count from 1 in shape order.
    EXPECT_EQ(1, db.loop(0).part);
    // The five points of the run, each of the three inner corners twice.
    std::vector<Vector2D> expected = {{-2, -1}, {-2, 1}, {-2, 1}, {2, 1},
                                      {2, 1},   {2, -1}, {2, -1}, {-2, -1}};
    std::vector<Vector2D> points = loopPoints(db, 0);
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) expectPoint(expected[i], points[i]);
    // The copies of a corner carry the normals of both sides.
    expectPoint({-2, 0}, *db.normal(db.loop(0).normalIndices[1]));
    expectPoint({0, 4}, *db.normal(db.loop(0).normalIndices[2]));
    // One position, normal and texture coordinate per point; u runs 1 to 0.
    const ShapeLoop& loop = db.loop(0);
    EXPECT_EQ(8, db.positionCount());
    EXPECT_EQ(8, db.texCoordCount());
    EXPECT_DOUBLE_EQ(1.0, db.texCoord(loop.texCoordIndices[0])->x);
    // The perimeter is 12 and the first side is 2 long, so the second point has u = 1 - 2/12.
    EXPECT_NEAR(1.0 - 2.0 / 12.0, db.texCoord(loop.texCoordIndices[1])->x, 1e-12);
    EXPECT_NEAR(0.0, db.texCoord(loop.texCoordIndices[7])->x, 1e-12);
}

TEST(ProfileFlattening, CircleJoinsWithoutDuplicatePoints) {
    InputProfile2 profile = profileOf(parametric(kShapeCircle, 2, 2));
    Shape2DB db;
    ASSERT_EQ(0, profile.flatten(false, false, 0.01, 30.0, db));
    ASSERT_EQ(1, db.loopCount());
    EXPECT_EQ(kLoopClosed, db.loop(0).kind);
    std::vector<Vector2D> points = loopPoints(db, 0);
    EXPECT_EQ(0, consecutiveDuplicates(points));
    // The loop closes by repeating its first point at the end.
    expectPoint({0, 1}, points.front());
    expectPoint({0, 1}, points.back());
    // The radius is 1, so each point lies within the 0.01 tolerance plus a little slack.
    for (const Vector2D& p : points) EXPECT_NEAR(1.0, p.length(), 0.01 + 0.0003);

    // A corner angle below the joins' turn keeps each join twice.
    Shape2DB sharp;
    profile.flatten(false, false, 0.01, 0.0, sharp);
    // Four runs meet at three inner joins, and each join stays doubled.
    EXPECT_EQ(3, consecutiveDuplicates(loopPoints(sharp, 0)));
}

TEST(ProfileFlattening, SeparateOutlinesOfOneShapeGiveSeparateLoops) {
    InputProfile2 profile = InputProfile2::sample();
    Shape2DB db;
    ASSERT_EQ(0, profile.flatten(false, false, 0.01, 30.0, db));
    ASSERT_EQ(2, db.loopCount());
    EXPECT_EQ(8, db.loop(0).positionIndices.count);
    EXPECT_EQ(8, db.loop(1).positionIndices.count);
    expectPoint({0.1, 0.1}, loopPoints(db, 1).front());
}

TEST(ProfileFlattening, FlatteningByStepsSharesOrDropsTheSeam) {
    InputProfile2 profile = profileOf(parametric(kShapeCircle, 2, 2));
    Shape2DB dropped, shared;
    ASSERT_EQ(0, profile.flattenBySteps(false, false, 4, 30.0, false, dropped));
    ASSERT_EQ(0, profile.flattenBySteps(false, false, 4, 30.0, true, shared));
    // Four runs of five samples: joins and the seam once each, or all kept.
    EXPECT_EQ(16, dropped.loop(0).positionIndices.count);
    EXPECT_EQ(0, consecutiveDuplicates(loopPoints(dropped, 0)));
    ASSERT_EQ(20, shared.loop(0).positionIndices.count);
    const ShapeLoop& loop = shared.loop(0);
    // The points of a shared join, here 4 and 5, carry the same normal, and so do the seam's two
    // ends.
    Vector2D a = *shared.normal(loop.normalIndices[4]), b = *shared.normal(loop.normalIndices[5]);
    expectPoint(a, b);
    expectPoint(*shared.normal(loop.normalIndices[0]), *shared.normal(loop.normalIndices[19]));
}

TEST(ProfileFlattening, EdgeCasesOfLoops) {
    // A loop whose points all coincide gets finite texture coordinates.
    CompositeCurve2 dot;
    dot.runs.append(linear({{1, 1}, {1, 1}}));
    Shape2DB db;
    ASSERT_EQ(0, profileOf(dot).flatten(false, false, 0.01, 30.0, db));
    ASSERT_EQ(1, db.loopCount());
    // The loop has zero length, yet every u is exactly 1.0.
    for (int i : db.loop(0).texCoordIndices) EXPECT_EQ(1.0, db.texCoord(i)->x);

    // Parts follow the shape order; a run of an unknown kind stops with -1.
    InputProfile2 two = profileOf(parametric(kShapeRect, 1, 1));
    two.shapes.append(parametric(kShapeRect, 2, 2));
    two.shapes.append(parametric(kShapeRect, 3, 3));
    two.shapes[2].runs[0].setKind(9);
    Shape2DB parts;
    EXPECT_EQ(-1, two.flatten(false, false, 0.01, 30.0, parts));
    ASSERT_EQ(2, parts.loopCount());
    // The third shape fails with -1, but the loops of the first two stay, and the second keeps
    // part 2.
    EXPECT_EQ(2, parts.loop(1).part);
}

TEST(ProfileCorners, BevelCutsTheCornerAlongBothRuns) {
    CompositeCurve2 square;
    square.runs.append(linear({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}));
    square.runs[0].point(1)->cornerType = kCornerBevel;
    square.runs[0].point(1)->cornerRadius = 0.5;
    square.pointModification = 1;
    square.updateClosure();
    InputProfile2 profile = profileOf(square);
    profile.setPointModification(true);
    ASSERT_TRUE(profile.updateModifiedShapes());
    const GrowArray<Curve2>& cut = profile.shapes[0].modifiedRuns;
    // Four sides plus the bevel make five runs.
    ASSERT_EQ(5, cut.count);
    expectPoint({1.5, 0}, cut[0].lastPoint()->position(), 1e-6);
    expectPoint({1.5, 0}, cut[1].point(0)->position(), 1e-6);
    // The cut sits 0.5 back from the corner (2, 0) along both sides, at (1.5, 0) and (2, 0.5).
    expectPoint({2, 0.5}, cut[1].lastPoint()->position(), 1e-6);
    expectPoint({2, 0.5}, cut[2].point(0)->position(), 1e-6);

    Shape2DB db;
    ASSERT_EQ(0, profile.flatten(true, false, 0.01, 30.0, db));
    ASSERT_EQ(1, db.loopCount());
    // No flattened point lies on the removed corner.
    for (const Vector2D& p : loopPoints(db, 0)) EXPECT_FALSE(nearlyEqual2D({2, 0}, p)) << p;

    // A radius beyond a run's length cuts to that run's far end.
    profile.shapes[0].runs[0].point(1)->cornerRadius = 3.0;
    profile.updateModifiedShapes();
    // Radius 3 exceeds both sides' length of 2, so the cut falls at (0, 0) and (2, 2), the far
    // ends of the sides.
    expectPoint({2, 2}, profile.shapes[0].modifiedRuns[2].point(0)->position(), 1e-9);
    expectPoint({0, 0}, profile.shapes[0].modifiedRuns[1].point(0)->position(), 1e-9);

    // Round corners put their handles halfway towards the corner.
    profile.shapes[0].runs[0].point(1)->cornerType = kCornerRound;
    profile.shapes[0].runs[0].point(1)->cornerRadius = 0.5;
    profile.updateModifiedShapes();
    const Curve2& round = profile.shapes[0].modifiedRuns[1];
    // The handles lie halfway between each cut point and the corner: (1.5 + 2) / 2 = 1.75 and 0.5
    // / 2 = 0.25.
    expectPoint({1.75, 0}, round.point(1)->position(), 1e-6);
    expectPoint({2, 0.25}, round.point(2)->position(), 1e-6);
}

TEST(ProfileMirror, OpenHalfOutlineClosesThroughTwoBridges) {
    CompositeCurve2 half;
    half.runs.append(linear({{0, 0}, {1, 0}, {1, 2}, {0, 2}}));
    half.updateClosure();
    ASSERT_FALSE(half.isClosed());
    InputProfile2 profile = profileOf(half);
    profile.setMirror(true);
    profile.updateMirroredShapes();
    const GrowArray<Curve2>& runs = profile.shapes[0].mirroredRuns;
    ASSERT_EQ(8, runs.count);  // three runs, a bridge, three mirrored, a bridge
    for (const Curve2& run : runs) EXPECT_EQ(kAttachedHead | kAttachedTail, run.flags());
    // Mirroring across x = 0 maps (1, 2) to (-1, 2), the end of the first mirrored run.
    expectPoint({-1, 2}, runs[4].lastPoint()->position());

    Shape2DB db;
    ASSERT_EQ(0, profile.flatten(true, true, 0.01, 30.0, db));
    ASSERT_EQ(1, db.loopCount());
    std::vector<Vector2D> points = loopPoints(db, 0);
    // The mirrored outline closes: its first and last points coincide.
    expectPoint(points.front(), points.back());
}

TEST(ProfileNormalization, QuadraticsBecomeCubicsAndHandlesAreTyped) {
    InputProfile2 profile;
    BlockReader reader(profile);
    ASSERT_EQ(0, reader.read("begin InputProfile2\nbegin CompositeCurve2\nbegin Curve2\n"
                             "type Bezier\np 0 0\np 3 3\np 6 0\nend Curve2\n"
                             "end CompositeCurve2\nend InputProfile2\n"))
        << commandMessage();
    ASSERT_EQ(1, profile.shapes.count);
    const Curve2& run = profile.shapes[0].runs[0];
    ASSERT_EQ(4, run.pointCount());
    // Degree elevation puts the handles two thirds of the way towards the quadratic control point
    // (3, 3): from (0, 0) to (2, 2), and from (6, 0) to (4, 2).
    expectPoint({2, 2}, run.point(1)->position());
    expectPoint({4, 2}, run.point(2)->position());
    expectPoint({6, 0}, run.point(3)->position());
    // The curve is unchanged: its middle is still (3, 1.5).
    Vector2D mid;
    run.evaluate(0.5, mid);
    // The quadratic middle is 0.25*(0,0) + 0.5*(3,3) + 0.25*(6,0) = (3, 1.5), and the cubic gives
    // the same point.
    expectPoint({3, 1.5}, mid);

    // Collinear handles at every anchor of a circle make smooth points; a
    // bent handle makes a corner on both sides.
    InputProfile2 circle = profileOf(parametric(kShapeCircle, 2, 2));
    for (Curve2& r : circle.shapes[0].runs) {
        r.point(1)->pType = kHandleBroken;
        r.point(2)->pType = kHandleBroken;
    }
    // Raising one handle at the anchor where run 3 ends and run 0 starts breaks collinearity there
    // only.
    circle.shapes[0].runs[0].point(1)->y += 0.3;
    circle.normalizeBezierRuns();
    const GrowArray<Curve2>& runs = circle.shapes[0].runs;
    EXPECT_EQ(kHandleBroken, runs[0].point(1)->pType);
    EXPECT_EQ(kHandleBroken, runs[3].point(2)->pType);
    int fixed = 0;
    for (const Curve2& r : runs)
        fixed += (r.point(1)->pType == kHandleFixed) + (r.point(2)->pType == kHandleFixed);
    // The circle has eight handles. The two at the bent anchor stay broken and the other six
    // become fixed.
    EXPECT_EQ(6, fixed);
    EXPECT_TRUE(circle.shapes[0].isClosed());
}

TEST(ProfileNormalization, AutomaticHandlesFollowTheChords) {
    CompositeCurve2 square;
    square.runs.append(linear({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}}));
    square.updateClosure();
    InputProfile2 profile = profileOf(square);
    // Automatic handles are off, so nothing changes and the call returns false.
    EXPECT_FALSE(profile.applyAutoHandles());
    profile.setAutoHandle(true);
    ASSERT_TRUE(profile.applyAutoHandles());
    const GrowArray<Curve2>& runs = profile.shapes[0].runs;
    ASSERT_EQ(4, runs.count);
    // At (3, 0) the chord runs from (0, 0) to (3, 3); the handles lie on it.
    // Converted anchors have tightness 0, so the handles stay on the anchors.
    expectPoint({3, 0}, runs[1].point(1)->position());
    profile.shapes[0].runs[1].point(0)->tightness = 0.5;
    profile.applyAutoHandles();
    // With tightness 0.5 the handle moves 1.5 along the chord direction (1, 1) / sqrt 2, so each
    // coordinate grows by h = 1.5 / sqrt 2.
    double h = 3.0 * 0.5 / std::sqrt(2.0);
    expectPoint({3 + h, h}, runs[1].point(1)->position(), 1e-9);
}

TEST(InputProfile2, BlockWriteReadWriteGivesTheSameText) {
    InputProfile2 profile = InputProfile2::sample();
    profile.shapes.append(parametric(kShapeEllipse, 3, 2));
    profile.setPointModification(true);
    profile.rotAngle = 15;
    profile.originalOffset = Vector2D(1.25, -2);
    std::string first = blockText(profile);
    // The written block starts with a space, then the profile's settings in a fixed order before
    // its first shape.
    EXPECT_EQ(0u, first.find(" begin InputProfile2\n  autoHandle 0\n  pointModification 1\n  "
                             "mirror 0\n  rotAngle 15\n  originalOffset 1.25 -2\n  begin "
                             "CompositeCurve2\n"));
    InputProfile2 copy;
    BlockReader reader(copy);
    ASSERT_EQ(0, reader.read(first)) << commandMessage();
    EXPECT_TRUE(reader.warnings.empty());
    // Reading the written text back and writing it again gives the same bytes.
    EXPECT_EQ(first, blockText(copy));
    EXPECT_EQ(2, copy.shapes.count);
    EXPECT_TRUE(copy.pointModification());

    InputProfile2 copied(profile);
    EXPECT_TRUE(copied.equals(profile));
    copied.originalOffset.x += 1e-3;
    // equals notices an offset change as small as 1e-3.
    EXPECT_FALSE(copied.equals(profile));
}

TEST(InputProfile2, ReaderRefusals) {
    // The entries are an unsupported infile keyword, a Curve2 outside a CompositeCurve2, an end
    // for a block that is not open, and an offset with a single number.
    const char* bad[] = {
        "begin InputProfile2\ninfileIllustrator \"logo.ai\"\nend InputProfile2\n",
        "begin InputProfile2\nbegin Curve2\n",
        "begin InputProfile2\nend CompositeCurve2\n",
        "begin InputProfile2\noriginalOffset 1\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        InputProfile2 profile;
        BlockReader reader(profile);
        EXPECT_EQ(-1, reader.read(text));
        EXPECT_EQ(0, profile.shapes.count);
    }
}

TEST(InputProfile2, ADroppedBezierRunLeavesTheRestOfTheBlockInPlace) {
    // The refused run once stayed the stream's target: the square after it
    // went into it and the "mirror" line was lost.
    std::string text =
        "begin InputProfile2\n begin CompositeCurve2\n  begin Curve2\n"
        "   type Bezier\n";
    for (int i = 0; i < 65; ++i) text += "   p " + std::to_string(i) + " 0\n";
    text +=
        "  end Curve2\n end CompositeCurve2\n"
        " begin CompositeCurve2\n  shapeType SQUARE\n  begin Curve2\n"
        "   p 0 0\n   p 1 0\n   p 1 1\n   p 0 1\n  end Curve2\n closed 1\n"
        " end CompositeCurve2\n mirror 1\nend InputProfile2\n";
    InputProfile2 profile;
    BlockReader reader(profile);
    ASSERT_EQ(0, reader.read(text));
    ASSERT_EQ(1u, reader.warnings.size());
    // The 65-point Bezier run is dropped with one warning. Its shape stays empty, the square after
    // it keeps its four points, and the mirror setting still applies.
    EXPECT_NE(std::string::npos, reader.warnings[0].find("Bezier run of 65"));
    ASSERT_EQ(2, profile.shapes.count);
    EXPECT_EQ(0, profile.shapes[0].runs.count);
    ASSERT_EQ(1, profile.shapes[1].runs.count);
    EXPECT_EQ(4, profile.shapes[1].runs[0].pointCount());
    EXPECT_TRUE(profile.mirror());
}

TEST(InputProfile2, OpenShapesAndTheFrame) {
    // A bevel half outline drawn from the top down is turned to start at the
    // bottom; its ends then snap onto the frame points.
    CompositeCurve2 open;
    open.runs.append(linear({{0.02, 100.03}, {5, 50}, {-0.04, 0.01}}));
    open.updateClosure();
    InputProfile2 profile = profileOf(open);
    profile.shapes.append(parametric(kShapeRect, 1, 1));
    // The run is reversed to start near y = 0, and its ends snap to (0, 0) and (0, 100).
    profile.orientOpenShapes();
    const Curve2& run = profile.shapes[0].runs[0];
    expectPoint({0, 0}, run.point(0)->position());
    expectPoint({0, 100}, run.point(2)->position());
    // Each side runs from an end to (5, 50) and is sqrt(25 + 2500) long.
    EXPECT_NEAR(2 * std::sqrt(25.0 + 2500.0), run.length(), 1e-9);
    EXPECT_EQ(profile.shapes[1].lastPoint(), profile.lastPointOfLastShape());

    GrowArray<CurvePoint*> lower, upper;
    ASSERT_EQ(0, profile.collectOpenEnds(lower, upper));
    ASSERT_EQ(1, lower.count);  // the rectangle is closed
    EXPECT_EQ(0.0, lower[0]->y);
    EXPECT_EQ(100.0, upper[0]->y);
    InputProfile2 empty;
    // A profile without shapes is refused with -1 and has no last point.
    EXPECT_EQ(-1, empty.collectOpenEnds(lower, upper));
    EXPECT_EQ(nullptr, empty.lastPointOfLastShape());

    InputProfile2 sample = InputProfile2::sample();
    ASSERT_EQ(1, sample.shapes.count);
    EXPECT_EQ(2, sample.shapes[0].runs.count);
    EXPECT_FALSE(sample.shapes[0].isClosed());
    EXPECT_EQ(0, sample.shapes[0].runs[0].flags());
    sample.clear();
    EXPECT_EQ(0, sample.shapes.count);
}

class ObjOutlines : public ::testing::Test {
protected:
    // The OBJ format is registered for each test. The reader is removed afterwards so the next
    // test starts without one.
    void SetUp() override { registerObjFormat(); }
    void TearDown() override { setObjFileReader(nullptr); }

    // Reads a profile block from a file in the folder, so that relative
    // paths are taken from there.
    int readProfileFile(const std::string& block, InputProfile2& profile,
                        std::vector<std::string>* warnings = nullptr) {
        writeTestFile(dir_ / "profile.txt", block);
        BlockReader reader(profile);
        AFileIO io(&reader);
        // Opening through AFileIO gives the reader a file folder, from which relative outline
        // paths are resolved.
        EXPECT_EQ(0, io.openInput((dir_ / "profile.txt").c_str()));
        int result = reader.read(io);
        if (warnings) *warnings = reader.warnings;
        return result;
    }

    std::string profileWith(const std::string& path) {
        return "begin InputProfile2\ninfileObj \"" + path + "\"\nend InputProfile2\n";
    }

    TempFolder dir_;
};

TEST_F(ObjOutlines, EachFaceBecomesOneClosedLinearRun) {
    // Two triangles at z = 5: faces (1, 2, 3) and (1, 3, 4).
    writeTestFile(dir_ / "two.obj", "v 0 0 5\nv 2 0 5\nv 2 2 5\nv 0 2 5\nf 1 2 3\nf 1 3 4\n");
    InputProfile2 profile;
    std::vector<std::string> warnings;
    ASSERT_EQ(0, readProfileFile(profileWith("two.obj"), profile, &warnings));
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(2, profile.shapes.count);
    for (const CompositeCurve2& shape : profile.shapes) {
        ASSERT_EQ(1, shape.runs.count);
        const Curve2& run = shape.runs[0];
        EXPECT_EQ(kCurveLinear, run.kind());
        EXPECT_EQ(4, run.pointCount());  // back to the first point
        EXPECT_TRUE(run.hasFlag(kCurveClosed));
        EXPECT_TRUE(shape.isClosed());
    }
    // The second face's second vertex is vertex 3, at (2, 2).
    expectPoint({2, 2}, profile.shapes[1].runs[0].point(1)->position());
    // The first triangle's sides are 2, 2 and 2 * sqrt 2 long.
    EXPECT_NEAR(4 + 2 * std::sqrt(2.0), profile.shapes[0].runs[0].length(), 1e-12);

    // The closed runs flatten to closed loops, inner corners twice.
    Shape2DB db;
    ASSERT_EQ(0, profile.flatten(false, false, 0.01, 30.0, db));
    ASSERT_EQ(2, db.loopCount());
    EXPECT_EQ(kLoopClosed, db.loop(0).kind);
    // Four points, with the two inner corners doubled, give six positions.
    EXPECT_EQ(6, db.loop(0).positionIndices.count);
}

TEST_F(ObjOutlines, WithoutAnInstalledReaderTheFileIsALoadWarning) {
    writeTestFile(dir_ / "one.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    setObjFileReader(nullptr);
    InputProfile2 profile;
    std::vector<std::string> warnings;
    // A missing reader is only a warning; reading still returns 0.
    ASSERT_EQ(0, readProfileFile(profileWith("one.obj"), profile, &warnings));
    EXPECT_EQ(0, profile.shapes.count);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("no OBJ reader installed")) << warnings[0];
}

TEST_F(ObjOutlines, UnusableFilesAreLoadWarnings) {
    std::filesystem::create_directory(dir_ / "folder.obj");
    writeTestFile(dir_ / "big.obj", std::string(InputProfile2::kMaxOutlineFileBytes + 1, '#'));
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing.obj", "no such file"},
        {"folder.obj", "not a regular file"},
        {"big.obj", "file too large"},
        {"/dev/zero", "not a regular file"},
        {std::string(300, 'a'), "path too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        InputProfile2 profile;
        std::vector<std::string> warnings;
        // The rest of the block is still read.
        ASSERT_EQ(0, readProfileFile("begin InputProfile2\ninfileObj \"" + c.path +
                                         "\"\nrotAngle 7\nend InputProfile2\n",
                                     profile, &warnings));
        // rotAngle after the failed file is still read.
        EXPECT_EQ(7.0, profile.rotAngle);
        EXPECT_EQ(0, profile.shapes.count);
        ASSERT_EQ(1u, warnings.size());
        EXPECT_NE(std::string::npos, warnings[0].find(c.reason)) << warnings[0];
        EXPECT_EQ(0u, warnings[0].find("Warning: outline file not read (")) << warnings[0];
    }

    // Outside a file there is no folder for a relative path; an absolute one
    // still works.
    writeTestFile(dir_ / "one.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    InputProfile2 relative;
    BlockReader memoryReader(relative);
    // A relative path read from memory finds no file and warns, while the absolute path loads one
    // shape.
    ASSERT_EQ(0, memoryReader.read(profileWith("one.obj")));
    EXPECT_EQ(0, relative.shapes.count);
    ASSERT_EQ(1u, memoryReader.warnings.size());
    InputProfile2 absolute;
    BlockReader absoluteReader(absolute);
    ASSERT_EQ(0, absoluteReader.read(profileWith(dir_ / "one.obj")));
    EXPECT_EQ(1, absolute.shapes.count);
}

}  // namespace
