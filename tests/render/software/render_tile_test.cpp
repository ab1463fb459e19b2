#include "render/software/render_tile.h"

#include <gtest/gtest.h>

#include "materials/material.h"
#include "render/render_fixtures.h"

using namespace render_fixtures;

namespace {

class RenderTileTest : public ::testing::Test {
protected:
    // The tile holding pixel (px, py), prepared.
    RenderTile* tileAt(RenderTileSet& set, int px, int py) {
        for (int i = 0; i < set.tileCount(); ++i) {
            RenderTile* tile = set.tileAt(i);
            if (px >= tile->pixelX0() && px <= tile->pixelX1() && py >= tile->pixelY0() &&
                py <= tile->pixelY1())
                return set.tile(i);
        }
        return nullptr;
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

}  // namespace

TEST_F(RenderTileTest, ScenesWithoutVisibleGeometryHaveNoTiles) {
    orthoCamera(scene, 10, 10);
    RenderSettings settings = settingsOf(10, 10, 1);
    EXPECT_EQ(0, RenderTileSet(&scene, settings, nullptr, false).tileCount());
    ObjectP* quad = addQuad(scene, "quad", -2, 2, -2, 2, 0);
    GrowArray<Object*> used;
    EXPECT_EQ(1, RenderTileSet(&scene, settings, nullptr, false, &used).tileCount());
    ASSERT_EQ(1, used.count);
    EXPECT_EQ(quad, used[0]);
    quad->setVisible(false);
    EXPECT_EQ(0, RenderTileSet(&scene, settings, nullptr, false).tileCount());
}

TEST_F(RenderTileTest, TilesCoverTheImageColumnByColumn) {
    orthoCamera(scene, 1100, 40);
    RenderSettings settings = settingsOf(1100, 40, 2);
    addQuad(scene, "quad", -550, 550, -20, 20, 0);
    RenderTileSet set(&scene, settings, nullptr, false);
    // 3 columns of 512 pixels, 3 rows of 16.
    EXPECT_EQ(9, set.allTileCount());
    EXPECT_EQ(9, set.tileCount());
    RenderTile* last = set.tileAt(8);
    EXPECT_EQ(1024, last->pixelX0());
    EXPECT_EQ(1099, last->pixelX1());
    EXPECT_EQ(32, last->pixelY0());
    EXPECT_EQ(39, last->pixelY1());
    EXPECT_EQ(0, set.tileAt(1)->pixelX0());
    EXPECT_EQ(16, set.tileAt(1)->pixelY0());
}

// Tiles whose triangles cover more samples are handed out first, so that
// the workers end on short tiles; tiles without triangles are not handed
// out at all.
TEST_F(RenderTileTest, BusierTilesComeFirst) {
    orthoCamera(scene, 1100, 40);
    RenderSettings settings = settingsOf(1100, 40, 1);
    // Pixels 850 to 1100: 174 columns of the middle tiles, 76 of the right.
    addQuad(scene, "quad", 300, 550, -20, 20, 0);
    RenderTileSet set(&scene, settings, nullptr, false);
    ASSERT_EQ(6, set.tileCount());
    const int expected[6][2] = {{512, 0}, {512, 16}, {512, 32}, {1024, 0}, {1024, 16}, {1024, 32}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], set.tileAt(i)->pixelX0());
        EXPECT_EQ(expected[i][1], set.tileAt(i)->pixelY0());
    }
}

TEST_F(RenderTileTest, AntialiasAndSizeAreKeptInRange) {
    orthoCamera(scene, 10, 10);
    EXPECT_EQ(5, RenderTileSet(&scene, settingsOf(10, 10, 9), nullptr, false).samples());
    EXPECT_EQ(1, RenderTileSet(&scene, settingsOf(10, 10, 0), nullptr, false).samples());
    EXPECT_FALSE(RenderTileSet(&scene, settingsOf(10, 0, 3), nullptr, false).valid());
}

TEST_F(RenderTileTest, NearClipDropsOrSplitsTriangles) {
    struct Case {
        double z[3];
        int corners;
    } cases[] = {
        {{-5, -5, -5}, 3},
        {{1, -5, -5}, 4},
        {{1, 1, -5}, 3},
        {{1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        Vector3D in[3] = {{0, 0, c.z[0]}, {1, 0, c.z[1]}, {0, 1, c.z[2]}}, out[4];
        int n = clipTriangleToNearPlane(in, 0.1, out);
        EXPECT_EQ(c.corners, n) << c.z[0] << " " << c.z[1];
        for (int i = 0; i < n; ++i) EXPECT_LE(out[i].z, -0.1 + 1e-12);
    }
    // One corner in front of the plane at depth 0.1: the crossing points
    // lie on the plane.
    Vector3D in[3] = {{0, 0, 1}, {1, 0, -5}, {0, 1, -5}}, out[4];
    ASSERT_EQ(4, clipTriangleToNearPlane(in, 0.1, out));
    EXPECT_NEAR(-0.1, out[0].z, 1e-12);
    EXPECT_NEAR(1.1 / 6, out[0].x, 1e-12);

    // A quad wholly nearer than the near plane of the default camera gives
    // nothing; one that crosses it is cut and gives hits beyond the plane.
    new CameraX(&scene, "dflt_cam");
    RenderSettings settings = settingsOf(20, 20, 1);
    ObjectP* near = addQuad(scene, "near", -1, 1, -1, 1, 99.95);
    EXPECT_EQ(0, RenderTileSet(&scene, settings, nullptr, false).tileCount());
    near->setVisible(false);
    PackedObjDB mesh;
    // A floor below the eye that reaches behind it.
    mesh.appendVertex(-50, -5, 50, 0, 0, 0, 0, 1);
    mesh.appendVertex(50, -5, 50, 0, 0, 0, 0, 1);
    mesh.appendVertex(0, -5, 150, 0, 0, 0, 0, 1);
    const int face[3] = {0, 1, 2};
    mesh.addFace(3, face, 0, 0, -1);
    new ObjectP(&scene, "slanted", mesh);
    RenderTileSet set(&scene, settings, nullptr, false);
    ASSERT_GT(set.tileCount(), 0);
    RenderTile* tile = set.tile(0);
    int hits = 0;
    for (int y = 0; y <= tile->sampleY1() - tile->sampleY0(); ++y)
        for (int x = 0; x < tile->sampleWidth(); ++x)
            for (int h = tile->listHead(x, y); h >= 0; h = tile->hit(h).next) {
                EXPECT_GE(tile->hit(h).depth, 0.1f);
                ++hits;
            }
    EXPECT_GT(hits, 0);
}

TEST_F(RenderTileTest, HalfCoveredPixelGivesTwoHalfFragments) {
    orthoCamera(scene, 10, 10);
    // Pixel 0 spans x -5..-4; the front quad covers its left samples.
    addQuad(scene, "front", -6, -4.5, -6, 6, 10);
    addQuad(scene, "back", -6, 6, -6, 6, 0);
    RenderTileSet set(&scene, settingsOf(10, 10, 2), nullptr, false);
    RenderTile* tile = tileAt(set, 0, 5);
    ASSERT_NE(nullptr, tile);
    GrowArray<PixelFragment> fragments;
    int first = tile->gatherFragments(0, 5, fragments);
    ASSERT_GE(first, 0);
    const PixelFragment& a = fragments[first];
    EXPECT_EQ(0, tile->element(a.element).objectIndex);
    EXPECT_DOUBLE_EQ(0.5, a.weight);
    EXPECT_EQ(-1, a.behind);
    ASSERT_GE(a.next, 0);
    const PixelFragment& b = fragments[a.next];
    EXPECT_EQ(1, tile->element(b.element).objectIndex);
    EXPECT_DOUBLE_EQ(0.5, b.weight);
    EXPECT_EQ(-1, b.behind);
    EXPECT_EQ(-1, b.next);
    double depth;
    tile->nearestDepth(0, 5, &depth);
    EXPECT_NEAR(90, depth, 1e-4);
}

TEST_F(RenderTileTest, FragmentWeightsInterpolateTheCorners) {
    orthoCamera(scene, 10, 10);
    addQuad(scene, "quad", -6, 6, -6, 6, 0);
    RenderTileSet set(&scene, settingsOf(10, 10, 1), nullptr, false);
    RenderTile* tile = tileAt(set, 7, 5);
    GrowArray<PixelFragment> fragments;
    int first = tile->gatherFragments(7, 5, fragments);
    ASSERT_GE(first, 0);
    const PixelFragment& f = fragments[first];
    EXPECT_EQ(1.0, f.weight);
    // Centre (2.5, 0.5) in the first fan triangle (-6,-6), (6,-6), (6,6).
    EXPECT_EQ(0, tile->element(f.element).subTriangle);
    EXPECT_NEAR(3.5 / 12, f.u, 1e-6);
    EXPECT_NEAR(2.0 / 12, f.v, 1e-6);
    // The footprint's first corner is the pixel's lower left (2, 0).
    EXPECT_NEAR(4.0 / 12, f.footprintA[0], 1e-6);
    EXPECT_NEAR(2.0 / 12, f.footprintB[0], 1e-6);
}

TEST_F(RenderTileTest, TransparentLayersStackAndOpaqueOnesHide) {
    orthoCamera(scene, 10, 10);
    ObjectP* glass = addQuad(scene, "glass", -6, 6, -6, 6, 20);
    addQuad(scene, "wall", -6, 6, -6, 6, 10);
    addQuad(scene, "hidden", -6, 6, -6, 6, 0);
    RenderSettings settings = settingsOf(10, 10, 1);
    settings.opaqueSurfaces = false;
    {
        RenderTileSet set(&scene, settings, nullptr, false);
        RenderTile* tile = tileAt(set, 5, 5);
        GrowArray<PixelFragment> fragments;
        int first = tile->gatherFragments(5, 5, fragments);
        int depth = 0;
        for (int f = first; f >= 0; f = fragments[f].behind) ++depth;
        EXPECT_EQ(3, depth);
    }
    settings.opaqueSurfaces = true;
    // Opacity between 0 and 1: the object keeps its nearest surface only
    // (a second surface of its own does not add up), and as an opaque
    // surface it hides the wall.
    glass->setVisibility(0.5);
    ObjectP* twoSided = addQuad(scene, "twoSided", -6, 6, -6, 6, 30);
    {
        PackedObjDB& mesh = twoSided->customMesh();
        int base = mesh.vertices().count;
        for (int i = 0; i < 4; ++i) {
            PackedVertex v = mesh.vertices()[i];
            mesh.appendVertex(v.px, v.py, 25, v.u, v.v, 0, 0, 1);
        }
        const int face[4] = {base, base + 1, base + 2, base + 3};
        mesh.addFace(4, face, 0, 0, -1);
        twoSided->markGeometryChanged();
    }
    twoSided->setVisibility(0.5);
    RenderTileSet set(&scene, settings, nullptr, false);
    RenderTile* tile = tileAt(set, 5, 5);
    GrowArray<PixelFragment> fragments;
    int first = tile->gatherFragments(5, 5, fragments);
    ASSERT_GE(first, 0);
    EXPECT_EQ(3, tile->element(fragments[first].element).objectIndex);
    int behind = fragments[first].behind;
    ASSERT_GE(behind, 0);
    EXPECT_EQ(0, tile->element(fragments[behind].element).objectIndex);
    EXPECT_EQ(-1, fragments[behind].behind);
}

TEST_F(RenderTileTest, WireframeLeavesFaceInteriorsEmpty) {
    orthoCamera(scene, 40, 40);
    ObjectP* quad = addQuad(scene, "quad", -15, 15, -15, 15, 0);
    auto* wire = new MaterialX(&scene, "wire");
    wire->setMaterialStyle(kMaterialWireframe);
    quad->setMaterial(0, "wire", true);
    RenderTileSet set(&scene, settingsOf(40, 40, 1), nullptr, false);
    GrowArray<PixelFragment> fragments;
    RenderTile* tile = tileAt(set, 20, 20);
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(-1, tile->gatherFragments(20, 20, fragments));  // the interior
    EXPECT_GE(tile->gatherFragments(5, 20, fragments), 0);    // the left edge at x = -15
    EXPECT_EQ(-1, tile->gatherFragments(2, 20, fragments));   // outside
}

// Two quads side by side in one object, -15..0 and 0..15 across, -15..15
// up, both with the given tag, wearing a line material of width 4.
ObjectP* addTwoQuadLines(SceneX& scene, int tag, int style, bool hiddenFill) {
    PackedObjDB mesh;
    const double xs[6] = {-15, 0, 15, 15, 0, -15}, ys[6] = {-15, -15, -15, 15, 15, 15};
    for (int i = 0; i < 6; ++i) mesh.appendVertex(float(xs[i]), float(ys[i]), 0, 0, 0, 0, 0, 1);
    const int left[4] = {0, 1, 4, 5}, right[4] = {1, 2, 3, 4};
    mesh.addFace(4, left, 0, 0, tag);
    mesh.addFace(4, right, 0, 0, tag);
    auto* object = new ObjectP(&scene, "pair", mesh);
    auto* lines = new MaterialX(&scene, "lines");
    lines->setMaterialStyle(style);
    lines->lineWidth = 4;
    lines->setUseHiddenFill(hiddenFill);
    object->setMaterial(0, "lines", true);
    return object;
}

TEST_F(RenderTileTest, LinesLieInsideTheSilhouetteAndFollowEdgeLists) {
    // The view is 40 pixels wide, one unit a pixel: x = -15 is pixel
    // column 5, x = 0 column 20. Lines are 4 wide.
    struct Case {
        int tag;  // -1: every face draws its own outline; else the tag's edge list
        int style;
        bool hiddenFill;
        bool sharedEdgeDrawn;
        int interior;  // what the faces' interiors hold: -1 empty line interior, -2 hidden fill, 0
                       // nothing
    } cases[] = {
        {-1, kMaterialWireframe, false, true, 0},
        {7, kMaterialWireframe, false, false, 0},
        {-1, kMaterialHiddenLine, false, true, -1},
        {7, kMaterialHiddenLine, true, false, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SCOPED_TRACE(c.style);
        SceneX scene;
        orthoCamera(scene, 40, 40);
        addTwoQuadLines(scene, c.tag, c.style, c.hiddenFill);
        RenderTileSet set(&scene, settingsOf(40, 40, 1), nullptr, false);
        RenderTile* tile = tileAt(set, 20, 20);
        ASSERT_NE(nullptr, tile);
        GrowArray<PixelFragment> fragments;
        auto kind = [&](int column) {
            int f = tile->gatherFragments(column, 20, fragments);
            if (f < 0) return 0;
            int element = fragments[f].element;
            return element >= 0 ? 1 : element == -1 ? -1 : -2;
        };
        // The silhouette edge at column 5 carries its whole width inside:
        // columns 5 to 8 (centres up to 3.5 in), not 9.
        for (int column = 5; column <= 8; ++column) EXPECT_EQ(1, kind(column)) << column;
        EXPECT_EQ(c.interior, kind(9));
        EXPECT_EQ(0, kind(4));  // outside
        // The shared edge at column 20 is no silhouette: its line is
        // centred on it, 2 to either side, when it is drawn at all.
        for (int column : {18, 19, 20, 21})
            EXPECT_EQ(c.sharedEdgeDrawn ? 1 : c.interior, kind(column)) << column;
        EXPECT_EQ(c.interior, kind(17));
        EXPECT_EQ(c.interior, kind(22));
    }
}

TEST(LineSegment2D, SeparationUsesTheSegmentBoxAxes) {
    LineSegment2D s;
    ASSERT_FALSE(s.setEnds(3, 4, 3, 4, 1));  // no length
    ASSERT_TRUE(s.setEnds(0, 0, 10, 0, 1));
    auto square = [&](double x0, double y0, double size) {
        const double xy[8] = {x0, y0, x0 + size, y0, x0 + size, y0 + size, x0, y0 + size};
        return s.separatedFrom(xy, 4);
    };
    EXPECT_TRUE(square(11.5, -1, 2));   // past the end and its half width
    EXPECT_FALSE(square(10.5, -1, 2));  // within the end's half width
    EXPECT_TRUE(square(2, 1.5, 2));     // above the band
    EXPECT_FALSE(square(2, 0.5, 2));
    EXPECT_TRUE(square(-4, -3, 1.5));  // before the start
    EXPECT_FALSE(square(-4, -3, 5));   // spans the start corner
    // A tilted segment: the box's own axes, not the screen's, part them.
    ASSERT_TRUE(s.setEnds(0, 0, 10, 10, 1));
    EXPECT_TRUE(square(6, 0, 2));   // beside the band, inside the segment's screen box
    EXPECT_FALSE(square(4, 4, 1));  // on it
    s.shiftAcross(2);               // the normal of (1, 1) is (-1, 1)
    EXPECT_NEAR(-std::sqrt(2.0), s.x, 1e-12);
    EXPECT_NEAR(std::sqrt(2.0), s.y, 1e-12);
}

TEST_F(RenderTileTest, LongHitListsAreCutWhenGathered) {
    orthoCamera(scene, 4, 4);
    RenderSettings settings = settingsOf(4, 4, 1);
    settings.opaqueSurfaces = false;
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "q%d", i);
        addQuad(scene, name, -3, 3, -3, 3, i * 0.1);
    }
    RenderTileSet set(&scene, settings, nullptr, false);
    RenderTile* tile = tileAt(set, 1, 1);
    GrowArray<PixelFragment> fragments;
    int first = tile->gatherFragments(1, 1, fragments);
    int length = 0;
    for (int f = first; f >= 0; f = fragments[f].behind) ++length;
    EXPECT_EQ(RenderTile::kMaxListLength, length);
}

TEST_F(RenderTileTest, PerspectiveWeightsMatchTheViewRay) {
    auto* camera = new CameraX(&scene, "dflt_cam");
    // A quad leaning away from the camera, so that screen-space weights
    // would be wrong without the perspective correction.
    PackedObjDB mesh;
    const Vector3D corners[4] = {{-30, -30, -20}, {30, -30, -20}, {30, 30, 20}, {-30, 30, 20}};
    for (const Vector3D& c : corners)
        mesh.appendVertex(float(c.x), float(c.y), float(c.z), 0, 0, 0, 0, 1);
    const int face[4] = {0, 1, 2, 3};
    mesh.addFace(4, face, 0, 0, -1);
    new ObjectP(&scene, "leaning", mesh);
    RenderTileSet set(&scene, settingsOf(64, 64, 1), nullptr, false);
    GrowArray<PixelFragment> fragments;
    const int pixels[3][2] = {{40, 20}, {33, 12}, {50, 40}};
    for (const auto& px : pixels) {
        SCOPED_TRACE(px[0]);
        RenderTile* tile = tileAt(set, px[0], px[1]);
        ASSERT_NE(nullptr, tile);
        int first = tile->gatherFragments(px[0], px[1], fragments);
        ASSERT_GE(first, 0);
        const PixelFragment& f = fragments[first];
        // The ray through the pixel centre meets the quad's plane at q.
        double ray[6];
        camera->worldRayAt(ray, (px[0] + 0.5) / 64, (px[1] + 0.5) / 64);
        Vector3D a(ray[0], ray[1], ray[2]), b(ray[3], ray[4], ray[5]);
        // Plane through the corners: z = (2 / 3) y.
        double t = ((2.0 / 3.0) * a.y - a.z) / ((b.z - a.z) - (2.0 / 3.0) * (b.y - a.y));
        Vector3D q = a + (b - a) * t;
        // Weights of the fan triangle the fragment lies in.
        int k = tile->element(f.element).subTriangle;
        Vector3D v0 = corners[0], v1 = corners[k + 1], v2 = corners[k + 2];
        // Solve q = u v0 + v v1 + (1 - u - v) v2 in x and y.
        double ax = v0.x - v2.x, bx = v1.x - v2.x, ay = v0.y - v2.y, by = v1.y - v2.y;
        double det = ax * by - bx * ay;
        double u = ((q.x - v2.x) * by - bx * (q.y - v2.y)) / det;
        double v = (ax * (q.y - v2.y) - (q.x - v2.x) * ay) / det;
        EXPECT_NEAR(u, f.u, 1e-4);
        EXPECT_NEAR(v, f.v, 1e-4);
    }
}
