/*
 * Tests ObjectX, an extruded scene object that takes a face profile and an ObjectXStyle by name
 * and feeds per-level settings into its output ports. A fixture builds one scene with two
 * materials, a 10 by 10 square face, a two-point bevel and a style using that bevel, then links
 * the object to the face and the style. The tests write and read the object's text block and push
 * settings through the ports, inspecting them with settingsOf. They also count recomputes per
 * detail level, swap the face and silhouette on conversion, and query sample data for a meshed
 * quad. Legacy flatness values are checked through smoothnessFromFlatness directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "scene/model/surface_sample.h"
#include "test_support/member_classes.h"

namespace {

// A scene with a square face, a bevel, a style using it and an object.
class ExtrudedObjectTest : public ::testing::Test {
protected:
    // Materials and profiles are created before the style and the object, so the name lookups in
    // setPerimeterProfileByName, setFaceByName and setStyleByName find them. The bevel is a
    // two-point shape from (0,0) to (0,100).
    void SetUp() override {
        new MaterialX(&scene_, "defaultMtl");
        new MaterialX(&scene_, "Gold");
        face_ = new ProfileI(&scene_, "Face");
        InputProfile2 square;
        addPolygonShape(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        face_->setInputProfile(square);
        auto* bevel = new ProfileI(&scene_, "Bevel");
        InputProfile2 side;
        addPolygonShape(side, {{0, 0}, {0, 100}}, false);
        bevel->setInputProfile(side);
        style_ = new ObjectXStyle(&scene_, "S", 15);
        style_->setPerimeterProfileByName("Bevel");
        object_ = new ObjectX(&scene_, "Thing");
        object_->setFaceByName("Face");
        object_->setStyleByName("S");
    }

    // Casts whatever settings the port last received to T with no type check, so each caller must
    // name the settings type that the port carries. A null settings pointer is first recorded as a
    // test failure.
    template <class T>
    const T& settingsOf(OutputPort& port) {
        EXPECT_NE(nullptr, port.settings());
        return static_cast<const T&>(*port.settings());
    }

    // Members are constructed in declaration order, so the class registration exists before scene_
    // is built and outlives it on teardown.
    MemberClassesRegistered registered_;
    SceneX scene_;
    // Pointers to members created in SetUp; they stay null until SetUp runs.
    ProfileI* face_ = nullptr;
    ObjectXStyle* style_ = nullptr;
    ObjectX* object_ = nullptr;
};

}  // namespace

// From the table, a flatness above 10 or at or below 0 returns the fallback unchanged (12, 0 and
// -1). Flatness from 1 to just under 5 gives 10, 7 gives about 3.33 and 10 gives 0. Values below 1
// land between 10 and the fallback: 0.5 with fallback 20 gives 17.222222.
TEST(LegacyFlatness, ConvertsToSmoothness) {
    struct Case {
        double flatness, fallback, expected;
    } cases[] = {
        {0.5, 20, 17.222222}, {1, 20, 10},  {3, 20, 10},           {4.999, 50, 10},
        {7, 50, 3.3333333},   {10, 20, 0},  {12, 20, 20},          {12, 50, 50},
        {0, 20, 20},          {-1, 50, 50}, {0.25, 50, 21.666666},
    };
    // SCOPED_TRACE tags any failure with the flatness of the failing row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flatness);
        EXPECT_NEAR(c.expected, smoothnessFromFlatness(c.flatness, c.fallback), 1e-6);
    }
}

// Each set value must appear in the written block with six decimals, and the block must read back
// into an object that writes identical text.
TEST_F(ExtrudedObjectTest, BlockRoundTripsAndLegacyLinesSetSmoothness) {
    object_->setMeshingOn(true);
    object_->setDraftTileResolution(Vector2D(30, 20));
    object_->setBestEdgeMeshing(3.5);
    object_->setPreviewSmoothness(12);
    std::string text = writtenBlock(*object_);
    for (const char* line :
         {"face \"Face\"", "style \"S\"", "smoothnessPreview 12.000000", "meshingOn 1",
          "draftTileResolution 30.000000 20.000000", "bestEdgeMeshing 3.500000"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;

    // Renaming frees the name "Thing", so the later lookup finds the member created by the read
    // rather than the original.
    object_->rename("Old");
    ASSERT_EQ(0, readIntoScene(scene_, text));
    auto* read =
        dynamic_cast<ObjectX*>(static_cast<SceneMember*>(scene_.nameTable().find("Thing")->value));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(face_, read->faceProfile());
    EXPECT_EQ(style_, read->style());
    EXPECT_EQ(text, writtenBlock(*read));

    // The legacy flatPreview and flatRender keys are converted on read. Preview 0.5 gives
    // 17.222222, the same as the (0.5, 20) table row. Render 12 is above the range and leaves 50,
    // matching the (12, 50) row. The block names no style, so none is set.
    ASSERT_EQ(0, readIntoScene(scene_,
                               "begin ObjectX name \"Legacy\" flatPreview 0.5 "
                               "flatRender 12 end ObjectX"));
    auto* legacy =
        dynamic_cast<ObjectX*>(static_cast<SceneMember*>(scene_.nameTable().find("Legacy")->value));
    ASSERT_NE(nullptr, legacy);
    EXPECT_NEAR(17.222222, legacy->smoothness(DetailLevel::Preview), 1e-6);
    EXPECT_EQ(50.0, legacy->smoothness(DetailLevel::Render));
    EXPECT_EQ(nullptr, legacy->style());
    // A block opened as ObjectX but closed as ObjectXStyle is refused with -1.
    EXPECT_EQ(-1, readIntoScene(scene_, "begin ObjectX name \"Bad\" end ObjectXStyle"));
}

// A style name that is not in the scene resolves to the member named "defaultObjXStyle" when one
// exists.
TEST_F(ExtrudedObjectTest, UnknownStyleFallsBackToTheDefaultStyle) {
    auto* fallback = new ObjectXStyle(&scene_, "defaultObjXStyle", 15);
    object_->setStyleByName("No Such Style");
    EXPECT_EQ(fallback, object_->style());
}

// With a warp instance, the ports see meshing on, tile resolution 10 for Preview and 5 for Render,
// and edge meshing 5 and 2. The written block still holds the object's own values: meshingOn 0,
// draft 25 and best 15.
TEST_F(ExtrudedObjectTest, WarpsMeshTheLevelsWithoutChangingTheStoredValues) {
    object_->addWarpInstance(WarpInstance());
    object_->pushSettings();
    using Caps = ObjectX::FrontBackGeometrySettings;
    using Geometry = ObjectX::GeometrySettings;
    const Caps& preview = settingsOf<Caps>(object_->capsPort(DetailLevel::Preview));
    const Caps& render = settingsOf<Caps>(object_->capsPort(DetailLevel::Render));
    EXPECT_TRUE(preview.meshingOn);
    EXPECT_EQ(10.0, preview.tileResolution.x);
    EXPECT_EQ(10.0, preview.tileResolution.y);
    EXPECT_EQ(5.0, render.tileResolution.x);
    EXPECT_EQ(5.0, render.tileResolution.y);
    EXPECT_EQ(5.0, settingsOf<Geometry>(object_->geometryPort(DetailLevel::Preview)).edgeMeshing);
    EXPECT_EQ(2.0, settingsOf<Geometry>(object_->geometryPort(DetailLevel::Render)).edgeMeshing);
    std::string text = writtenBlock(*object_);
    EXPECT_NE(std::string::npos, text.find("meshingOn 0"));
    EXPECT_NE(std::string::npos, text.find("draftTileResolution 25.000000 25.000000"));
    EXPECT_NE(std::string::npos, text.find("bestTileResolution 15.000000 15.000000"));

    // Finer values of the object's own are kept.
    object_->setBestTileResolution(Vector2D(2, 8));
    // The smaller value wins on each axis: the object's own x of 2 beats the warp's 5, while its y
    // of 8 loses to 5.
    EXPECT_EQ(2.0, settingsOf<Caps>(object_->capsPort(DetailLevel::Render)).tileResolution.x);
    EXPECT_EQ(5.0, settingsOf<Caps>(object_->capsPort(DetailLevel::Render)).tileResolution.y);
}

// Per the table, two flat caps give part flags 3, a non-flat back cap leaves 1, a non-flat front
// cap leaves 2 and two non-flat caps give 0. The Preview2D level reports 1 whatever the caps are.
TEST_F(ExtrudedObjectTest, LatheEndCapsThatAreNotFlatDropTheirCaps) {
    struct Case {
        EndCapKind back, front;
        int capFlags;
    } cases[] = {
        {EndCapKind::Flat, EndCapKind::Flat, 3},
        {EndCapKind::Beveled, EndCapKind::Flat, 1},
        {EndCapKind::Flat, EndCapKind::Pointed, 2},
        {EndCapKind::Domed, EndCapKind::Rounded, 0},
    };
    using Caps = ObjectX::FrontBackGeometrySettings;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.back) << " " << static_cast<int>(c.front));
        style_->setBackEndCap(c.back);
        style_->setFrontEndCap(c.front);
        EXPECT_EQ(c.capFlags, settingsOf<Caps>(object_->capsPort(DetailLevel::Preview)).partFlags);
        EXPECT_EQ(c.capFlags, settingsOf<Caps>(object_->capsPort(DetailLevel::Render)).partFlags);
        EXPECT_EQ(1, settingsOf<Caps>(object_->capsPort(DetailLevel::Preview2D)).partFlags);
    }
}

// counts() lists the face count, then the geometry count, for each level in turn. Indices 0 to 5
// are therefore Preview2D face, Preview2D geometry, Preview face, Preview geometry, Render face
// and Render geometry.
TEST_F(ExtrudedObjectTest, OnlyChangedSettingsRecompute) {
    const DetailLevel levels[] = {DetailLevel::Preview2D, DetailLevel::Preview,
                                  DetailLevel::Render};
    auto evaluateAll = [&] {
        for (DetailLevel level : levels)
            ASSERT_NE(nullptr, object_->geometryPort(level).value()) << level;
    };
    auto counts = [&] {
        std::vector<int> out;
        for (DetailLevel level : levels) {
            out.push_back(object_->facePort(level).computeCount());
            out.push_back(object_->geometryPort(level).computeCount());
        }
        return out;
    };
    // With the shape flag cleared, one push and two evaluations give the baseline counts.
    object_->clearChangeFlags(kChangeShape);
    object_->pushSettings();
    evaluateAll();
    evaluateAll();
    std::vector<int> settled = counts();
    // Re-pushing unchanged settings and setting depth to its current value must not raise any
    // compute count.
    object_->pushSettings();
    style_->setDepth(style_->depth());
    evaluateAll();
    EXPECT_EQ(settled, counts());

    // A raised structure flag rebuilds the Preview and Render sides.
    object_->addChangeFlags(kChangeShape);
    object_->pushSettings();
    evaluateAll();
    std::vector<int> after = counts();
    EXPECT_EQ(settled[0], after[0]);      // Preview2D face
    EXPECT_EQ(settled[1], after[1]);      // Preview2D geometry
    EXPECT_EQ(settled[2], after[2]);      // Preview face
    EXPECT_EQ(settled[3] + 1, after[3]);  // Preview geometry
    EXPECT_EQ(settled[5] + 1, after[5]);  // Render geometry

    // A smoothness change reaches the face at its level only.
    object_->setRenderSmoothness(80);
    evaluateAll();
    std::vector<int> smoother = counts();
    EXPECT_EQ(after[2], smoother[2]);
    EXPECT_EQ(after[4] + 1, smoother[4]);
    // The Render face tolerance is 10 divided by the smoothness: 10 / 80 = 0.125.
    EXPECT_EQ(10.0 / 80,
              settingsOf<ObjectX::FaceSettings>(object_->facePort(DetailLevel::Render)).tolerance);
}

TEST_F(ExtrudedObjectTest, SmoothnessGivesToleranceAndSteps) {
    struct Case {
        double smoothness;
        double tolerance;
        int steps;
    } cases[] = {{0, 10, 1}, {-3, 10, 1}, {0.5, 20, 1}, {4, 2.5, 4}, {7.9, 10 / 7.9, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothness);
        object_->setPreviewSmoothness(c.smoothness);
        const auto& face =
            settingsOf<ObjectX::FaceSettings>(object_->facePort(DetailLevel::Preview));
        EXPECT_DOUBLE_EQ(c.tolerance, face.tolerance);
        EXPECT_EQ(c.steps, face.steps);
        const auto* link =
            object_->facePort(DetailLevel::Preview).flattenedProfileInput.requiredSettings();
        ASSERT_NE(nullptr, link);
        EXPECT_DOUBLE_EQ(c.tolerance,
                         static_cast<const Profile::FlattenedProfileSettings*>(link)->tolerance);
    }
}

// Converting to a long extrusion sets the style's build axis to Y and makes the old face the
// style's mirrored perimeter and the object's outline. It also gives the object a generated
// one-shape face named after the object. Converting back restores axis Z, makes that generated
// profile the perimeter and creates a new unmirrored face whose first shape equals the old face's
// outline. The new face's name gains ".1" because the first generated profile still holds the
// plain name.
TEST_F(ExtrudedObjectTest, ConvertingSwapsFaceAndSilhouette) {
    object_->convertExtrusionKind();
    EXPECT_TRUE(object_->usesLongExtrusion());
    EXPECT_EQ(BuildAxis::Y, style_->buildAxis());
    EXPECT_EQ(face_, style_->perimeterProfile());
    EXPECT_TRUE(face_->outline().mirror());
    ASSERT_NE(nullptr, object_->faceProfile());
    EXPECT_STREQ("Thing-faceProfile", object_->faceProfile()->name());
    EXPECT_EQ(1, object_->faceProfile()->inputProfile()->shapes.count);
    EXPECT_EQ(face_, object_->outlineProfile());

    Profile* ellipse = object_->faceProfile();
    object_->convertExtrusionKind();
    EXPECT_FALSE(object_->usesLongExtrusion());
    EXPECT_EQ(BuildAxis::Z, style_->buildAxis());
    EXPECT_EQ(ellipse, style_->perimeterProfile());
    ASSERT_NE(nullptr, object_->faceProfile());
    EXPECT_STREQ("Thing-faceProfile.1", object_->faceProfile()->name());
    EXPECT_FALSE(object_->faceProfile()->inputProfile()->mirror());
    EXPECT_TRUE(
        object_->faceProfile()->inputProfile()->shapes[0].equals(face_->outline().shapes[0]));
}

TEST_F(ExtrudedObjectTest, ElementQueriesSampleTheTriangleAndItsStack) {
    // One quad (two fan triangles) of part 3, flat shaded; world = object.
    PackedObjDB mesh;
    int p[4];
    p[0] = mesh.addPosition(Vector3D(0, 0, 0));
    p[1] = mesh.addPosition(Vector3D(2, 0, 0));
    p[2] = mesh.addPosition(Vector3D(2, 2, 0));
    p[3] = mesh.addPosition(Vector3D(0, 2, 0));
    ASSERT_EQ(0, mesh.addElement(kMeshFace, 3, 4, p, 0, nullptr, 0, nullptr, -1));
    mesh.setFlags(0);
    GrowArray<Vector3F> world;
    // The world vertices copy the mesh's own positions, so sample positions match object
    // positions.
    for (const PackedVertex& v : mesh.vertices()) world.append(v.positionF());
    ObjectX::ElementInterpData data;
    data.object = object_;
    data.mesh = &mesh;
    data.worldVertices = &world;

    style_->setPartMaterial(0, "Gold", true);
    SurfaceSample hit;
    FragmentPlanes sample;
    hit.element = 0;
    hit.triangle = 1;
    ASSERT_EQ(0, data.query(hit, sample));
    // Corners 0, 2, 3: (0,0) - (0,2), (2,2) - (0,2), (0,2).
    EXPECT_FLOAT_EQ(0.0f, sample.position.a.x);
    EXPECT_FLOAT_EQ(-2.0f, sample.position.a.y);
    EXPECT_FLOAT_EQ(2.0f, sample.position.b.x);
    EXPECT_FLOAT_EQ(2.0f, sample.position.c.y);
    // With flat shading, all three normals lie along plus or minus z, the quad's plane normal. The
    // sign is saved in front to check the flip later.
    for (const Vector3F* n : {&sample.normal.a, &sample.normal.b, &sample.normal.c}) {
        EXPECT_FLOAT_EQ(0.0f, n->x);
        EXPECT_FLOAT_EQ(0.0f, n->y);
        EXPECT_FLOAT_EQ(1.0f, std::fabs(n->z));
    }
    float front = sample.normal.a.z;
    // Part 3 lies outside the single part stack: the first stack serves.
    ASSERT_NE(nullptr, sample.materialStack);
    EXPECT_EQ(&style_->partStacks(true)[0], sample.materialStack);
    EXPECT_EQ(object_, sample.object);

    // A back-facing hit negates the normals and marks the sample as back-facing.
    hit.backFacing = true;
    ASSERT_EQ(0, data.query(hit, sample));
    EXPECT_FLOAT_EQ(-front, sample.normal.a.z);
    EXPECT_FLOAT_EQ(-front, sample.normal.c.z);
    EXPECT_TRUE(sample.backFacing);
    // No back stacks: the front ones serve the back side.
    EXPECT_EQ(&style_->partStacks(true)[0], sample.materialStack);

    // Requesting stack 3 grows the front stacks to four, so part 3 now gets its own stack.
    style_->partStack(3, true);
    hit.backFacing = false;
    ASSERT_EQ(0, data.query(hit, sample));
    EXPECT_EQ(&style_->partStacks(true)[3], sample.materialStack);

    // The quad has only triangles 0 and 1, so 2 and -1 fail, as does element 5 of a one-element
    // mesh.
    for (int triangle : {2, -1}) {
        hit.triangle = triangle;
        EXPECT_EQ(-1, data.query(hit, sample)) << triangle;
    }
    hit.triangle = 0;
    hit.element = 5;
    EXPECT_EQ(-1, data.query(hit, sample));
    // An index of 5, past the four front stacks, still yields stack 0.
    EXPECT_EQ(&style_->partStacks(true)[0], data.materialStackFor(5, true, true));
}

// The fixture style's enabled parts make a closed solid, and disabling the hole part breaks that;
// an object with no face or style counts as closed. sameMaterialsAs reports a match until S2's
// part 0 takes Gold, after which arguments 1 and 2 report a difference.
TEST_F(ExtrudedObjectTest, ClosedSolidAndMaterialComparisons) {
    EXPECT_TRUE(object_->isClosedSolid());
    style_->setPartEnabled(false, kStylePartHole);
    EXPECT_FALSE(object_->isClosedSolid());
    ObjectX bare(&scene_, "Bare");
    EXPECT_TRUE(bare.isClosedSolid());

    ObjectX other(&scene_, "Other");
    other.setFaceByName("Face");
    auto* second = new ObjectXStyle(&scene_, "S2", 15);
    other.setStyleByName("S2");
    EXPECT_TRUE(object_->sameMaterialsAs(0, other));
    EXPECT_TRUE(object_->sameMaterialsAs(1, other));
    second->setPartMaterial(0, "Gold", true);
    EXPECT_FALSE(object_->sameMaterialsAs(1, other));
    EXPECT_FALSE(object_->sameMaterialsAs(2, other));
}
