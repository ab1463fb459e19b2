/*
 * Tests ObjectP objects built from a custom PackedObjDB mesh. It covers spherical texture
 * coordinates, writing and reading the object's keyword block, how saved texture coordinates
 * relate to material mappings, and the per-element material query a renderer calls. The fixture
 * builds every object through customObject and passes -1 to setHardShadingAngle. ElementQueryTest
 * adds a quad of part 0 and a triangle of part 3 placed at x = 5. Its tests show that
 * evaluateWorldGeometry must run before elementMaterialQuery can succeed.
 */
#include "scene/model/custom_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/keyword_text.h"
#include "materials/material.h"
#include "scene/model/fragment_planes.h"
#include "scene/model/surface_sample.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

class CustomGeometryTest : public ::testing::Test {
protected:
    ObjectP* customObject(const char* name, const PackedObjDB& mesh) {
        auto* object = new ObjectP(&scene, name, mesh);
        object->setHardShadingAngle(-1.0, false);
        return object;
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

// Each vertex lies along one axis. z+ maps to u 0.5, x+ to 0.75, x- to 0.25 and z- to 0, while y+
// gives v 1 and y- gives v 0. The (0, -3, 0) case shows the direction's length does not matter.
TEST_F(CustomGeometryTest, SphericalTexCoordsByDirection) {
    struct Case {
        Vector3D direction;
        float u, v;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0.5f, 0.5f},  {{1, 0, 0}, 0.75f, 0.5f}, {{-1, 0, 0}, 0.25f, 0.5f},
        {{0, 0, -1}, 0.0f, 0.5f}, {{0, 1, 0}, 0.25f, 1.0f}, {{0, -3, 0}, 0.25f, 0.0f},
    };
    std::vector<Vector3D> positions;
    for (const Case& c : cases) positions.push_back(c.direction);
    PackedObjDB mesh = meshOf(positions, {});
    // Only the normals flag is set, so the mesh starts without texture coordinates and the call
    // has to add them.
    mesh.setFlags(PackedObjDB::kHasNormals);
    ObjectP* object = customObject("Imported", mesh);
    object->assignSphericalTexCoords();
    const PackedObjDB& result = object->customMesh();
    EXPECT_TRUE(result.flags() & PackedObjDB::kHasTexCoords);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(cases[i].u, result.vertices()[i].u, 1e-6);
        EXPECT_NEAR(cases[i].v, result.vertices()[i].v, 1e-6);
    }
    // A mesh that has texture coordinates keeps them.
    object->customMesh().setVertexTexCoord(0, 0.125f, 0.25f);
    object->assignSphericalTexCoords();
    EXPECT_FLOAT_EQ(0.125f, object->customMesh().vertices()[0].u);
}

TEST_F(CustomGeometryTest, ACustomObjectRoundTripsThroughItsBlock) {
    new MaterialX(&scene, "Oak");
    PackedObjDB mesh =
        meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2, 3}, {0, 1, 4}});
    // Element 1 is moved to part 1 on both sides, so the material set for part 1 below applies to
    // it.
    mesh.element(1)->part = 1;
    mesh.element(1)->secondPart = 1;
    ObjectP* object = customObject("Model", mesh);
    object->setMaterial(1, "Oak", true);
    object->setFileTypeByName("OBJ");
    object->setFileName(PathName("/models/chair.obj"));
    object->setOriginalName("Chair");
    // The material block comes first, so reading the object can resolve Oak by name in the new
    // scene.
    std::string text = "begin MaterialX name \"Oak\" end MaterialX " + blockText(*object);

    SceneX other;
    ASSERT_EQ(0, readSceneText(other, text));
    auto* read = static_cast<ObjectP*>(other.findObject("Model"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(kPrimitiveCustom, read->primitiveType());
    EXPECT_EQ(kModelOBJ, read->fileType());
    EXPECT_STREQ("/models/chair.obj", read->fileName().c_str());
    EXPECT_STREQ("Chair", read->originalName());
    const PackedObjDB& got = read->customMesh();
    ASSERT_EQ(mesh.vertices().count, got.vertices().count);
    for (int i = 0; i < mesh.vertices().count; ++i)
        EXPECT_TRUE(packedVertexEquals(mesh.vertices()[i], got.vertices()[i])) << i;
    EXPECT_TRUE(mesh.indexPool().equals(got.indexPool()));
    ASSERT_EQ(2, got.elements().count);
    EXPECT_EQ(1, got.elements()[1].part);
    Material* oak = (*read->materialAssignments(true))[1].firstMaterial();
    ASSERT_NE(nullptr, oak);
    EXPECT_EQ(other.findMaterial("Oak"), oak);
    // Writing the read object gives the same text as the original, so the block loses nothing.
    EXPECT_EQ(blockText(*object), blockText(*read));
}

// A planar z layer changes u in memory, while the written block keeps the texture coordinates the
// mesh had first.
TEST_F(CustomGeometryTest, TheFileKeepsTheFirstTexCoords) {
    new MaterialX(&scene, "Grid");
    PackedObjDB mesh = meshOf({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}, {{0, 1, 2}});
    ObjectP* object = customObject("Model", mesh);
    MaterialStack* stack = object->materialStack(0, true);
    stack->setItemMaterial(0, NameHandle(&scene.nameTable(), "Grid"));
    stack->getItem(0)->mappingStyle = kMappingPlanarZ;
    // Pushing the settings and building the preview geometry is what applies the planar layer to
    // the mesh.
    object->pushSettings();
    ASSERT_NE(nullptr, object->baseGeometry(DetailLevel::Preview));
    // The planar layer (4 x 2 from the mesh) moved vertex 1 (x = 4) to
    // u = 4 / 4 + 0.5.
    EXPECT_FLOAT_EQ(1.5f, object->customMesh().vertices()[1].u);
    std::string text = blockText(*object);
    // Its u as it was first (4, the x of the fixture) is what the file holds.
    EXPECT_NE(std::string::npos, text.find("pv 4.000000 0.000000 0.000000 4.000000 0.000000 "));
    // Writing the block does not undo the mapping: the mesh still holds 1.5.
    EXPECT_FLOAT_EQ(1.5f, object->customMesh().vertices()[1].u);
}

// Three texture coordinates are saved from the first mesh. After a four-vertex mesh replaces it,
// evaluation gives vertex 2 its own u of 5, and the saved list no longer applies.
TEST_F(CustomGeometryTest, ANewMeshKeepsItsOwnTexCoords) {
    ObjectP* object = customObject("Model", meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}));
    ASSERT_EQ(3, object->savedTexCoords().count);
    PackedObjDB bigger = meshOf({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, {{0, 1, 2, 3}});
    object->customMesh().copyFrom(bigger);
    object->pushSettings();
    ASSERT_NE(nullptr, object->customGeometryPort()->evaluate());
    EXPECT_FLOAT_EQ(5.0f, object->customMesh().vertices()[2].u);
    GrowArray<TexCoord2F> list;
    object->applySavedTexCoords(&list, true);
    EXPECT_EQ(0, list.count);  // the saved list no longer fits
}

class ElementQueryTest : public CustomGeometryTest {
protected:
    void SetUp() override {
        new MaterialX(&scene, "Oak");
        // A quad of part 0 and a triangle of part 3 (no stack).
        PackedObjDB mesh =
            meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 1, 2}});
        // Part 3 has no material stack, which APartWithoutStackKeepsTheRenderersNeeds depends on.
        mesh.element(1)->part = mesh.element(1)->secondPart = 3;
        object = customObject("Quad", mesh);
        object->setMaterial(0, "Oak", true);
        // The x offset of 5 makes world positions differ from local ones, so the query can be seen
        // to use world space.
        object->transform().setTranslate(Vector3D(5, 0, 0));
    }

    ObjectP* object = nullptr;
};

TEST_F(ElementQueryTest, NeedsTheWorldGeometryFirst) {
    SurfaceSample hit;
    FragmentPlanes sample;
    // With no world geometry evaluated yet, the query returns -1; after evaluation it returns 0.
    // Element 2 is past the two elements, so it gives -1 again.
    EXPECT_EQ(-1, object->elementMaterialQuery(hit, sample));
    ASSERT_NE(nullptr, object->evaluateWorldGeometry(DetailLevel::Render));
    EXPECT_EQ(0, object->elementMaterialQuery(hit, sample));
    hit.element = 2;  // no such element
    EXPECT_EQ(-1, object->elementMaterialQuery(hit, sample));
}

TEST_F(ElementQueryTest, FanTriangleCornersAndStack) {
    ASSERT_NE(nullptr, object->evaluateWorldGeometry(DetailLevel::Render));
    SurfaceSample hit;
    hit.element = 0;
    hit.triangle = 1;  // corners 0, 2, 3
    hit.needs = 0xFF;
    FragmentPlanes sample;
    // b and c are set to 99 first so the check shows that the query overwrites them with 0.
    sample.depth.b = sample.depth.c = 99;
    ASSERT_EQ(0, object->elementMaterialQuery(hit, sample));
    // P0 - P3, P2 - P3, P3 in world space.
    EXPECT_FLOAT_EQ(-1, sample.position.a.y);
    EXPECT_FLOAT_EQ(1, sample.position.b.x);
    EXPECT_FLOAT_EQ(5, sample.position.c.x);
    EXPECT_FLOAT_EQ(1, sample.position.c.y);
    // The second position's c keeps corner 3's local x of 0, before the offset of 5.
    EXPECT_FLOAT_EQ(0, sample.secondPosition.c.x);
    EXPECT_FLOAT_EQ(1, sample.normal.c.z);
    ASSERT_NE(nullptr, sample.materialStack);
    EXPECT_STREQ("Oak", sample.materialStack->firstMaterial()->name());
    EXPECT_EQ(object, sample.object);
    // The UV stack of Oak asks for texture coordinates only (a material's
    // colour channel always samples them): the renderer's other needs were
    // cleared.
    EXPECT_EQ(1, sample.flags);
    EXPECT_FLOAT_EQ(1, sample.texCoord.c.y);
    // Without vertex values all three fields are set.
    EXPECT_DOUBLE_EQ(kNoDepthPlane, sample.depth.a);
    EXPECT_DOUBLE_EQ(0.0, sample.depth.b);
    EXPECT_DOUBLE_EQ(0.0, sample.depth.c);
}

// Element 1 belongs to part 3, which has no stack, so the flags keep both of the renderer's needs
// (3). One appended value is fewer than the three vertices, so no depth plane is made.
TEST_F(ElementQueryTest, APartWithoutStackKeepsTheRenderersNeeds) {
    ASSERT_NE(nullptr, object->evaluateWorldGeometry(DetailLevel::Render));
    object->customMesh().appendDouble(1.0);
    SurfaceSample hit;
    hit.element = 1;
    hit.needs = kNeedTexCoords | kNeedTangents;
    FragmentPlanes sample;
    ASSERT_EQ(0, object->elementMaterialQuery(hit, sample));
    EXPECT_EQ(nullptr, sample.materialStack);
    EXPECT_EQ(3, sample.flags);
    // Texture coordinates (x, y): T0 - T2, T1 - T2, T2 with corners 0, 1, 2.
    EXPECT_FLOAT_EQ(-1, sample.texCoord.a.x);
    EXPECT_FLOAT_EQ(-1, sample.texCoord.a.y);
    EXPECT_FLOAT_EQ(1, sample.texCoord.c.y);
    EXPECT_FLOAT_EQ(1, sample.firstVector.c.x);
    EXPECT_FLOAT_EQ(1, sample.secondVector.c.y);
    EXPECT_DOUBLE_EQ(kNoDepthPlane, sample.depth.a);  // fewer values than vertices
}

// A back hit with no back stack is shaded by the front stack, and both normals are flipped to z
// -1.
TEST_F(ElementQueryTest, BackHitsTurnTheNormals) {
    ASSERT_NE(nullptr, object->evaluateWorldGeometry(DetailLevel::Render));
    SurfaceSample hit;
    hit.backFacing = true;
    FragmentPlanes sample;
    ASSERT_EQ(0, object->elementMaterialQuery(hit, sample));
    // No back stacks: the front stack shades the back.
    ASSERT_NE(nullptr, sample.materialStack);
    EXPECT_STREQ("Oak", sample.materialStack->firstMaterial()->name());
    EXPECT_TRUE(sample.backFacing);
    EXPECT_FLOAT_EQ(-1, sample.normal.c.z);
    EXPECT_FLOAT_EQ(-1, sample.secondNormal.c.z);
}

}  // namespace
