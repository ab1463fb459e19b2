/*
 * Checks the meshes ObjectX builds from a face profile swept by a bevel profile. The fixture
 * creates a material, a face made of closed loops, an open bevel run, a style using that bevel and
 * an object tied to the face and style. It then reads mesh and face-set values from the object's
 * ports at a chosen detail level. Tests cover face growth and corner doubling, front face offset,
 * ring layout, fallback bevels when named profiles are missing, hole winding, meshing tiles, the
 * Preview2D and zero-depth builds, and a lathe subclass. The lathe subclass switches the style to
 * VividLong about the z axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "test_support/member_classes.h"

namespace {

// An extruded object over a face of squares, swept by a bevel of points in
// percent.
class ExtrusionGeometryTest : public ::testing::Test {
protected:
    // Each face loop is closed by repeating its first anchor, while the bevel run is left open.
    // The style refers to the bevel, and the object to the face and style, by the names given
    // here.
    void build(std::vector<std::vector<Vector2D>> faceLoops, std::vector<Vector2D> bevel,
               double hardShadingAngle = 100.0, const char* bevelName = "Bevel") {
        new MaterialX(&scene_, "defaultMtl");
        auto* face = new ProfileI(&scene_, "Face");
        InputProfile2 outline;
        for (const auto& loop : faceLoops) {
            outline.shapes.append(CompositeCurve2());
            Curve2 run;
            for (const Vector2D& p : loop) run.appendAnchor(p);
            run.appendAnchor(loop[0]);
            outline.shapes[outline.shapes.count - 1].runs.append(run);
            outline.shapes[outline.shapes.count - 1].updateClosure();
        }
        face->setInputProfile(outline);
        auto* profile = new ProfileI(&scene_, bevelName);
        InputProfile2 side;
        side.shapes.append(CompositeCurve2());
        Curve2 run;
        for (const Vector2D& p : bevel) run.appendAnchor(p);
        side.shapes[0].runs.append(run);
        side.shapes[0].updateClosure();
        profile->setInputProfile(side);
        style_ = new ObjectXStyle(&scene_, "S", 15);
        style_->setPerimeterProfileByName(bevelName);
        object_ = new ObjectX(&scene_, "Thing");
        object_->setFaceByName("Face");
        object_->setStyleByName("S");
        // The default of 100 exceeds the square's 90-degree corners, so corners stay single. Tests
        // lower it to see them doubled.
        object_->setHardShadingAngle(hardShadingAngle, false);
    }

    PackedObjDB& geometry(DetailLevel level = DetailLevel::Preview) {
        auto* mesh = static_cast<PackedObjDB*>(object_->geometryPort(level).value());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_NE(nullptr, mesh);
        return *mesh;
    }

    PolyShape2& faceSet(DetailLevel level = DetailLevel::Preview) {
        auto* faces = static_cast<GrowArray<PolyShape2>*>(object_->facePort(level).value());
        EXPECT_NE(nullptr, faces);
        // Every test here builds one face, so exactly one face set is expected.
        EXPECT_EQ(1, faces->count);
        return (*faces)[0];
    }

    MemberClassesRegistered registered_;
    SceneX scene_;
    ObjectXStyle* style_ = nullptr;
    ObjectX* object_ = nullptr;
};

const std::vector<Vector2D> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// A straight run at x = 0 over nearly the whole 0..100 range: flat sides whose rings sit just
// inside the front and back depths.
const std::vector<Vector2D> kFlatSides = {{0, 0.0049}, {0, 99.996101}};

// Entries with a negative vertexID carry no vertex, and the tests skip them the same way.
int liveEntries(const PolyShape2& set) {
    int live = 0;
    for (const PrecEntry& e : set.prec) live += e.vertexID >= 0;
    return live;
}

Vector3D faceNormal(const PackedObjDB& mesh, int element) {
    const int* c = mesh.elementIndices(element);
    int n = mesh.elements()[element].cornerCount;
    Vector3D sum;
    // Newell's normal: robust for any planar polygon.
    for (int i = 0; i < n; ++i) {
        // The modulo wraps the last corner back to the first, so the closing edge is included. The
        // sum's direction follows the winding, and its length grows with the area.
        Vector3D a = mesh.vertices()[c[i]].position(),
                 b = mesh.vertices()[c[(i + 1) % n]].position();
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    return sum;
}

}  // namespace

TEST_F(ExtrusionGeometryTest, FaceGrowsBySmallOffsetAndDoublesSharpCorners) {
    struct Case {
        double angle;
        int entries;
    } cases[] = {{100.0, 4}, {89.0, 8}, {0.0, 8}};
    build({kSquare}, kFlatSides);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        object_->setHardShadingAngle(c.angle, false);
        PolyShape2& face = faceSet();
        EXPECT_EQ(c.entries, liveEntries(face));
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const PrecEntry& e : face.prec) {
            if (e.vertexID < 0) continue;
            const Vector2D& p = face.vertices[e.vertexID];
            minX = std::fmin(minX, p.x);
            maxX = std::fmax(maxX, p.x);
            minY = std::fmin(minY, p.y);
            maxY = std::fmax(maxY, p.y);
        }
        // The face grows by 0.03 on every side, whatever the corner count: -0.03 to 10.03.
        EXPECT_NEAR(-0.03, minX, 1e-9);
        EXPECT_NEAR(10.03, maxX, 1e-9);
        EXPECT_NEAR(-0.03, minY, 1e-9);
        EXPECT_NEAR(10.03, maxY, 1e-9);
    }
}

TEST_F(ExtrusionGeometryTest, FrontFaceOffsetInsetsAndSmallValuesGrow) {
    build({kSquare}, kFlatSides);
    struct Case {
        double offset, min;
    } cases[] = {{-0.02, -0.03}, {-0.5, 0.5}, {0.2, -0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        style_->setFrontFaceOffset(c.offset);
        PolyShape2& face = faceSet();
        double minX = 1e9;
        for (const PrecEntry& e : face.prec)
            if (e.vertexID >= 0) minX = std::fmin(minX, face.vertices[e.vertexID].x);
        EXPECT_NEAR(c.min, minX, 1e-9);
    }
}

TEST_F(ExtrusionGeometryTest, FlatSidesMakeTwoRingsJoinedByQuads) {
    build({kSquare}, kFlatSides);
    PackedObjDB& mesh = geometry();
    // Caps first: 4 vertices each; then two rings of 5 (the first point
    // repeated) at the profile's two depths.
    ASSERT_EQ(18, mesh.vertices().count);
    for (int i = 8; i < 13; ++i) EXPECT_NEAR(3.99961, mesh.vertices()[i].pz, 1e-5) << i;
    for (int i = 13; i < 18; ++i) EXPECT_NEAR(-3.99969, mesh.vertices()[i].pz, 1e-5) << i;
    // The repeated first point ends the ring at u = 1, while the ring's start has u = 0.
    EXPECT_FLOAT_EQ(1.0f, mesh.vertices()[12].u);  // the seam
    EXPECT_FLOAT_EQ(0.0f, mesh.vertices()[8].u);
    int sides = 0;
    for (int e = 0; e < mesh.elements().count; ++e) {
        // Side quads carry tag -1; cap faces carry other tags.
        if (mesh.elements()[e].tag != -1) continue;
        ++sides;
        EXPECT_EQ(4, mesh.elements()[e].cornerCount);
    }
    EXPECT_EQ(4, sides);
}

TEST_F(ExtrusionGeometryTest, MissingBevelsFallBackToFlatSidesBeforeTheBuild) {
    // A style naming bevels the scene does not have (custom bevels of another
    // machine): asking for the object's bounds builds its sides.
    build({kSquare, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}}, kFlatSides, 100.0, "Basic, Flat Sides");
    style_->setTrackProfile(false);
    style_->setPerimeterProfileByName("Custom Bevel");
    style_->setHoleProfileByName("Other Custom Bevel");
    // Neither named bevel exists, so no perimeter profile is set before the build.
    ASSERT_EQ(nullptr, style_->perimeterProfile());
    // Asking for bounds builds the sides. The bevel made by build() carries the name that both
    // perimeter and hole then show.
    Box3D box = object_->localBounds(DetailLevel::Preview);
    EXPECT_NEAR(-0.03, box.minX, 1e-5);
    EXPECT_NEAR(10.03, box.maxX, 1e-5);
    // Flat sides reach the full depth of 8, from -4 to 4.
    EXPECT_NEAR(-4.0, box.minZ, 1e-5);
    EXPECT_NEAR(4.0, box.maxZ, 1e-5);
    EXPECT_STREQ("Basic, Flat Sides", style_->perimeterName().name());
    EXPECT_STREQ("Basic, Flat Sides", style_->holeName().name());
    // Four flat sides outside and four in the hole.
    PackedObjDB& mesh = geometry();
    int sides = 0;
    for (int e = 0; e < mesh.elements().count; ++e) sides += mesh.elements()[e].tag == -1;
    EXPECT_EQ(8, sides);
}

TEST_F(ExtrusionGeometryTest, FortyFiveDegreeBevelOffsetsTheSecondRing) {
    build({kSquare}, {{0, 0}, {10, 10}});
    PackedObjDB& mesh = geometry();
    // Rings start after the 8 cap vertices: the second ring lies at
    // z = 8 x (0.5 - 0.1) and 0.8 outside the face loop (grown by 0.03).
    ASSERT_EQ(18, mesh.vertices().count);
    double minX = 1e9, maxX = -1e9;
    for (int i = 13; i < 18; ++i) {
        EXPECT_NEAR(3.2, mesh.vertices()[i].pz, 1e-5);
        minX = std::fmin(minX, mesh.vertices()[i].px);
        maxX = std::fmax(maxX, mesh.vertices()[i].px);
    }
    // The face edge at -0.03 moves a further 0.8 out, giving -0.83; likewise 10.03 + 0.8 = 10.83.
    EXPECT_NEAR(-0.83, minX, 1e-5);
    EXPECT_NEAR(10.83, maxX, 1e-5);
}

TEST_F(ExtrusionGeometryTest, FaceWithAHoleIsClosedAndConsistentlyWound) {
    build({kSquare, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}}, kFlatSides);
    PackedObjDB& mesh = geometry();
    int front = 0, back = 0, sides = 0;
    for (int e = 0; e < mesh.elements().count; ++e) {
        SCOPED_TRACE(e);
        const PackedElement& element = mesh.elements()[e];
        const int* c = mesh.elementIndices(e);
        Vector3D n = faceNormal(mesh, e);
        Vector3D vertexNormal = mesh.vertices()[c[0]].normal();
        // The winding agrees with the vertex normals: no face is inverted.
        EXPECT_GT(n.x * vertexNormal.x + n.y * vertexNormal.y + n.z * vertexNormal.z, 0.0);
        if (element.tag == -1) {
            ++sides;
            continue;
        }
        // Cap faces lie at one depth, so the sign of the first corner's z tells the front cap from
        // the back cap.
        double z = mesh.vertices()[c[0]].pz;
        if (z > 0) {
            ++front;
            EXPECT_FLOAT_EQ(1.0f, mesh.vertices()[c[0]].nz);
        } else {
            ++back;
            EXPECT_FLOAT_EQ(-1.0f, mesh.vertices()[c[0]].nz);
        }
        // The hole stays open: no cap face covers its centre.
        double mx = 0, my = 0;
        for (int i = 0; i < element.cornerCount; ++i) {
            mx += mesh.vertices()[c[i]].px / element.cornerCount;
            my += mesh.vertices()[c[i]].py / element.cornerCount;
        }
        // The centroid of every cap polygon must lie outside the hole's interior square of
        // 3.5..6.5.
        EXPECT_FALSE(mx > 3.5 && mx < 6.5 && my > 3.5 && my < 6.5);
    }
    EXPECT_GT(front, 0);
    EXPECT_EQ(front, back);
    // Four sides around the outside plus four around the hole.
    EXPECT_EQ(8, sides);

    // Hole sides run into the hole: the hole ring is the hole grown by the
    // face offset, i.e. the 3..7 square shrunk by 0.03.
    double holeMin = 1e9;
    for (const PackedVertex& v : mesh.vertices())
        if (v.px > 2 && v.px < 8 && v.py > 2 && v.py < 8) holeMin = std::fmin(holeMin, v.px);
    EXPECT_NEAR(3.03, holeMin, 1e-5);
    // Every side ring vertex at the front lies on the cap outline within the
    // profile's own inset (0.0004 at depth 8).
    for (int i = 0; i < mesh.vertices().count; ++i) {
        const PackedVertex& v = mesh.vertices()[i];
        // Cap vertices (|nz| > 0.5) and back vertices are skipped, so only front ring vertices are
        // checked.
        if (std::fabs(v.nz) > 0.5 || v.pz < 0) continue;
        EXPECT_NEAR(4.0, v.pz, 0.0004) << i;
    }
}

TEST_F(ExtrusionGeometryTest, MeshingNumbersCapFacesByTile) {
    build({{{0, 0}, {100, 0}, {100, 50}, {0, 50}}}, kFlatSides);
    object_->setMeshingOn(true);
    PackedObjDB& mesh = geometry();
    std::vector<int> tags;
    for (const PackedElement& e : mesh.elements())
        if (e.tag != -1) tags.push_back(e.tag);
    ASSERT_FALSE(tags.empty());
    // 25-unit tiles over (-0.03 .. 100.03) x (-0.03 .. 50.03): columns from
    // -1 to 4 and rows from -1 to 2, the back tags after the front ones.
    int most = 0, distinct = 0;
    // Tags outside 0..199 are not counted as distinct, but they still raise most.
    std::vector<bool> seen(200, false);
    for (int tag : tags) {
        most = std::max(most, tag);
        if (tag >= 0 && tag < 200 && !seen[tag]) {
            seen[tag] = true;
            ++distinct;
        }
    }
    EXPECT_GT(distinct, 8);
    // 6 columns x 4 rows = 24 tiles per cap. With the back tags after the front ones, the largest
    // tag is at most 48.
    EXPECT_LE(most, 2 * 6 * 4);
}

TEST_F(ExtrusionGeometryTest, Preview2DHasOnlyTheFrontCapAndAFrame) {
    build({kSquare}, kFlatSides);
    PackedObjDB& mesh = geometry(DetailLevel::Preview2D);
    for (int e = 0; e < mesh.elements().count; ++e)
        EXPECT_GT(mesh.vertices()[mesh.elementIndices(e)[0]].nz, 0.5f);
    ASSERT_GE(mesh.vertices().count, 2);
    const PackedVertex& low = mesh.vertices()[mesh.vertices().count - 2];
    const PackedVertex& high = mesh.vertices()[mesh.vertices().count - 1];
    // The last two vertices are the frame corners, given by the face's own bounds (0, 0) and (10,
    // 10), not the grown ones.
    EXPECT_FLOAT_EQ(0.0f, low.px);
    EXPECT_FLOAT_EQ(0.0f, low.py);
    EXPECT_FLOAT_EQ(10.0f, high.px);
    EXPECT_FLOAT_EQ(10.0f, high.py);
}

TEST_F(ExtrusionGeometryTest, ZeroDepthBuildsOnlyTheFrontCap) {
    build({kSquare}, kFlatSides);
    // With depth 0 and the perimeter off, only front-cap faces remain, each with normal z of 1.
    style_->setDepth(0.0);
    style_->setPartEnabled(false, kStylePartPerimeter);
    PackedObjDB& mesh = geometry();
    ASSERT_GT(mesh.elements().count, 0);
    for (int e = 0; e < mesh.elements().count; ++e)
        EXPECT_EQ(1.0f, mesh.vertices()[mesh.elementIndices(e)[0]].nz);
}

namespace {

// A lathe: a 10 x 10 face revolved along a straight silhouette of radius 20
// and height 50, standing on the z axis.
class LatheTest : public ExtrusionGeometryTest {
protected:
    void SetUp() override {
        // The bevel here is the lathe's silhouette rather than a bevel. After the style changes,
        // the object's ports are linked and its settings pushed.
        build({kSquare}, {{20, 0}, {20, 50}});
        style_->setExtrusionStyle(ExtrusionStyle::VividLong);
        style_->setBuildAxis(BuildAxis::Z);
        object_->linkPorts();
        object_->pushSettings();
    }
};

}  // namespace

TEST_F(LatheTest, QuarterBuildAnglesCutFlatFacesMeetingAtTheAxis) {
    // A quarter turn from 0 to 90 degrees, so the side must stay in the quadrant at or above the
    // face centre (5, 5).
    style_->setBuildAngleStart(0);
    style_->setBuildAngleEnd(90);
    PackedObjDB& mesh = geometry(DetailLevel::Render);
    int sideVertices = 0, onAxis = 0;
    for (int e = 0; e < mesh.elements().count; ++e) {
        if (mesh.elements()[e].tag != -1) continue;
        const int* c = mesh.elementIndices(e);
        for (int i = 0; i < mesh.elements()[e].cornerCount; ++i) {
            const PackedVertex& v = mesh.vertices()[c[i]];
            ++sideVertices;
            // Clockwise from +y to +x about the face centre (5, 5).
            EXPECT_GE(v.px, 5.0f - 1e-3f);
            EXPECT_GE(v.py, 5.0f - 1e-3f);
            // No side vertex is farther from the centre than 20 times the square root of 2, about
            // 28.28.
            EXPECT_LE(std::hypot(v.px - 5.0f, v.py - 5.0f), 20.0f * std::sqrt(2.0f) + 1e-3f);
            // Vertices at the centre itself are where the cut faces meet the axis.
            onAxis += std::fabs(v.px - 5.0f) < 1e-3f && std::fabs(v.py - 5.0f) < 1e-3f;
        }
    }
    EXPECT_GT(sideVertices, 0);
    EXPECT_GT(onAxis, 0);
}

TEST_F(LatheTest, PointedEndCapRisesHalfTheRadiusBeyondTheEnd) {
    style_->setFrontEndCap(EndCapKind::Pointed);
    // A size of 50 on radius 20 lifts the apex half the radius, 10, beyond the top at 50, to z =
    // 60.
    style_->setFrontEndCapSize(50);
    PackedObjDB& mesh = geometry(DetailLevel::Render);
    bool apex = false;
    float top = -1e9f;
    for (const PackedVertex& v : mesh.vertices()) {
        top = std::fmax(top, v.pz);
        apex |= std::fabs(v.px - 5.0f) < 1e-3f && std::fabs(v.py - 5.0f) < 1e-3f &&
                std::fabs(v.pz - 60.0f) < 1e-3f;
    }
    EXPECT_TRUE(apex);
    EXPECT_NEAR(60.0f, top, 1e-3f);
    // The flat disc at that end gives way to the cap.
    const auto& caps = *static_cast<const ObjectX::FrontBackGeometrySettings*>(
        object_->capsPort(DetailLevel::Render).settings());
    EXPECT_EQ(2, caps.partFlags);
}

TEST_F(LatheTest, EndCapsKeepTheFaceCentreWithoutSides) {
    // With both kinds of side turned off and no cap size set, the apex still stands at (5, 5, 60).
    style_->setPartEnabled(false, kStylePartPerimeter);
    style_->setPartEnabled(false, kStylePartHole);
    style_->setFrontEndCap(EndCapKind::Pointed);
    PackedObjDB& mesh = geometry(DetailLevel::Render);
    bool apex = false;
    for (const PackedVertex& v : mesh.vertices())
        apex |= std::fabs(v.px - 5.0f) < 1e-3f && std::fabs(v.py - 5.0f) < 1e-3f &&
                std::fabs(v.pz - 60.0f) < 1e-3f;
    EXPECT_TRUE(apex);
}

TEST_F(ExtrusionGeometryTest, AHoleShapeThatCannotBePreparedCostsOnlyItsOwnSides) {
    build({kSquare, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}}, kFlatSides);
    // A hole bevel whose second shape is empty: it flattens to no loop.
    auto* hole = new ProfileI(&scene_, "Hole Bevel");
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    Curve2 run;
    run.appendAnchor(Vector2D(0, 0.0049));
    run.appendAnchor(Vector2D(0, 99.996101));
    outline.shapes[0].runs.append(run);
    outline.shapes[0].updateClosure();
    // The second shape is appended empty, with no run.
    outline.shapes.append(CompositeCurve2());
    hole->setInputProfile(outline);
    style_->setTrackProfile(false);
    style_->setHoleProfileByName("Hole Bevel");
    // Cleared so that the diagnostics read below come only from this build.
    clearDiagnostics();
    PackedObjDB& mesh = geometry();
    std::vector<std::string> lines = diagnosticLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("bad hole path.\n", lines.back());
    int holeSideVertices = 0;
    for (const PackedVertex& v : mesh.vertices())
        holeSideVertices += std::fabs(v.nz) < 0.5f && v.px > 2 && v.px < 8 && v.py > 2 && v.py < 8;
    EXPECT_EQ(10, holeSideVertices);  // two rings of the hole's 4 points and its repeat
}
