/*
 * Exercises ObjectP: what its two constructors start with, how ports are found by name, how
 * primitive values are coupled, how its keyword block is read and written back, how flatness turns
 * into smoothness, how meshes are built and cached per detail level, how materials are assigned
 * per part, and how objects are copied between scenes. Objects are made directly, through the
 * create*Primitive helpers, or by reading block text with readObject. Results are checked through
 * accessors and through the text blockText writes. Each test gets a fresh SceneX from the fixture.
 */
#include "scene/model/object_p.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/keyword_text.h"
#include "materials/material.h"
#include "scene/model/custom_geometry.h"
#include "scene/model/object_ports.h"
#include "scene/model/primitive_mesh.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

// registered is declared before scene, so it is constructed before the scene and destroyed after
// it.
class ObjectPTest : public ::testing::Test {
protected:
    // Reads one "begin ObjectP" block (with the scene as the target) and
    // returns the object it made.
    ObjectP* readObject(const std::string& body, const char* name = "Read") {
        // The name is put in quotes without escaping, so it must not contain a quote. When a test
        // reads several objects, each needs its own name, because the object is found again by
        // that name.
        std::string text =
            "begin ObjectP name \"" + std::string(name) + "\" " + body + " end ObjectP";
        // A failed read is recorded as a test failure, but the lookup still runs and may return
        // null.
        EXPECT_EQ(0, readSceneText(scene, text));
        return static_cast<ObjectP*>(scene.findObject(name));
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

// Whether text holds the line (after its indentation).
bool hasLine(const std::string& text, const std::string& line) {
    // The leading space and trailing newline make this match a whole line only. For example,
    // "faceOn6 1" does not match a line "faceOn6 10", and a line with no indentation is never
    // found.
    return text.find(" " + line + "\n") != std::string::npos;
}

TEST_F(ObjectPTest, NewObjectDefaults) {
    auto* object = new ObjectP(&scene, "Thing");
    EXPECT_EQ(kPrimitiveCustom, object->primitiveType());
    EXPECT_EQ(kModelUnknown, object->fileType());
    EXPECT_STREQ("Thing", object->originalName());
    EXPECT_DOUBLE_EQ(200, object->primValue1());
    EXPECT_DOUBLE_EQ(0, object->primValue3());
    EXPECT_TRUE(object->faceOn(5));
    EXPECT_TRUE(object->faceOn(9));
    // Only the low three bits are checked here; the mesh constructor test below expects exactly
    // 0x07.
    EXPECT_EQ(0x07u, object->changeFlags() & 0x07u);
    EXPECT_DOUBLE_EQ(-1.0, object->hardShadingAngle());
    EXPECT_STREQ("trs", object->transform().order());
    ASSERT_EQ(1, object->materialAssignments(true)->count);
    EXPECT_STREQ("defaultMtl",
                 (*object->materialAssignments(true))[0].getItem(0)->materialHandle.name());
    EXPECT_EQ(1, object->materialStacks(true)->count);
    // A new object has one front stack and no back stacks, while its front assignments also hold
    // one stack with defaultMtl.
    EXPECT_EQ(0, object->materialStacks(false)->count);
    for (const char* port :
         {"PreviewPrimitive", "RenderPrimitive", "CustomGeometry", "PreviewPrimitiveDyn",
          "RenderPrimitiveDyn", "CustomGeometryDyn", "PreviewElementInterp", "RenderElementInterp"})
        EXPECT_NE(nullptr, object->findPort(port)) << port;
}

TEST_F(ObjectPTest, EachPortIsTheOneItsNameFinds) {
    auto* object = new ObjectP(&scene, "Thing");
    // Only seven of the 23 ports are checked by name below.
    EXPECT_EQ(23, object->portCount());
    object->setPrimitiveType(kPrimitiveCube);
    const std::pair<OutputPort*, const char*> ports[] = {
        {object->primitivePort(DetailLevel::Preview), "PreviewPrimitive"},
        {object->primitivePort(DetailLevel::Render), "RenderPrimitive"},
        {object->customGeometryPort(), "CustomGeometry"},
        {object->dynamicPort(DetailLevel::Preview), "PreviewPrimitiveDyn"},
        {object->dynamicPort(DetailLevel::Render), "RenderPrimitiveDyn"},
        {object->elementInterpPort(DetailLevel::Preview), "PreviewElementInterp"},
        {object->elementInterpPort(DetailLevel::Render), "RenderElementInterp"}};
    for (const auto& [port, name] : ports) {
        ASSERT_NE(nullptr, port) << name;
        EXPECT_STREQ(name, port->name());
        EXPECT_EQ(port, object->findPort(name));
    }
    // A custom object reads its one dynamic mesh at every level.
    object->setPrimitiveType(kPrimitiveCustom);
    EXPECT_EQ(object->findPort("CustomGeometryDyn"), object->dynamicPort(DetailLevel::Render));
}

TEST_F(ObjectPTest, MeshConstructorStartsFromTheDefaults) {
    auto* object = new ObjectP(&scene, "Fragment", boxMesh({0, 0, 0}, {1, 1, 1}));
    // Unlike the default constructor, which gives -1 and "trs", this one sets the flags to exactly
    // 0x07, a hard shading angle of 40 and the order "tsr", and takes the box's 8 vertices as its
    // custom mesh.
    EXPECT_EQ(0x07u, object->changeFlags());
    EXPECT_DOUBLE_EQ(40.0, object->hardShadingAngle());
    EXPECT_STREQ("tsr", object->transform().order());
    EXPECT_EQ(8, object->customMesh().vertices().count);
    std::string text = blockText(*object);
    for (const char* line : {"fileType \"Unknown\"", "primitiveType CUSTOM", "primVal1 200.000000",
                             "primVal2 0.000000", "faceOn6 1", "origName \"Fragment\""})
        EXPECT_TRUE(hasLine(text, line)) << line;
}

TEST_F(ObjectPTest, CoupledValues) {
    // The cylinder's primValue3 comes out equal to its first value, 2, and a later set to 5 does
    // not change it. Reading the block gives 2 as well, so this coupling also holds when text is
    // read.
    auto* cylinder = createCylinderPrimitive(&scene, "Cylinder", 2, 7);
    auto* cube = createCubePrimitive(&scene, "Cube", 1, 2, 3);
    auto* sphere = createSpherePrimitive(&scene, "Sphere", 4);
    EXPECT_DOUBLE_EQ(2, cylinder->primValue3());
    cylinder->setPrimValue3(5);
    EXPECT_DOUBLE_EQ(2, cylinder->primValue3());
    cube->setPrimValue3(5);
    EXPECT_DOUBLE_EQ(5, cube->primValue3());
    // For a sphere, setting value 1 carries over to values 2 and 3, and setting value 3 alone is
    // ignored. A cube keeps its value 3 as set.
    sphere->setPrimValue1(6);
    EXPECT_DOUBLE_EQ(6, sphere->primValue2());
    sphere->setPrimValue3(1);
    EXPECT_DOUBLE_EQ(6, sphere->primValue3());
    ObjectP* read = readObject("primitiveType CYLINDER primVal1 2 primVal3 5");
    EXPECT_DOUBLE_EQ(2, read->primValue3());
}

TEST_F(ObjectPTest, APlaneKeepsItsPatternThroughItsBlock) {
    // Value 3 of the plane follows value 1 (4). The block text is read into a separate scene and
    // written again, and the two texts must match exactly.
    ObjectP* plane = createPlanePrimitive(&scene, "Plane", 4, 3, 1);
    EXPECT_DOUBLE_EQ(4, plane->primValue1());
    EXPECT_DOUBLE_EQ(3, plane->primValue2());
    EXPECT_DOUBLE_EQ(4, plane->primValue3());
    EXPECT_EQ(1, plane->meshType());
    std::string text = blockText(*plane);
    SceneX other;
    ASSERT_EQ(0, readSceneText(other, text));
    auto* copy = static_cast<ObjectP*>(other.findObject("Plane"));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->meshType());
    EXPECT_EQ(kPrimitivePlane, copy->primitiveType());
    EXPECT_EQ(text, blockText(*copy));
}

TEST_F(ObjectPTest, StoredTypeNames) {
    EXPECT_EQ(kPrimitiveCustom, readObject("primitiveType CUSTOM", "A")->primitiveType());
    // The lowercase "sphere" is not taken as a sphere, so the object stays CUSTOM.
    EXPECT_EQ(kPrimitiveCustom, readObject("primitiveType sphere", "B")->primitiveType());
    EXPECT_EQ(kPrimitiveSlab, readObject("primitiveType SLAB", "C")->primitiveType());

    // For a plain NULL, nullType is read but not written back; a GROUP_NULL keeps the line.
    ObjectP* null = readObject("primitiveType NULL nullType TEXTBLOCK", "D");
    EXPECT_EQ(1, null->nullType());
    EXPECT_EQ(std::string::npos, blockText(*null).find("nullType"));
    ObjectP* group = readObject("primitiveType GROUP_NULL nullType TEXTBLOCK", "E");
    EXPECT_TRUE(hasLine(blockText(*group), "nullType TEXTBLOCK"));

    struct Case {
        const char* name;
        int type;
    };
    // An unknown file type name such as "XYZ" reads as QVO, while "Unknown" gives kModelUnknown.
    for (const Case& c : {Case{"OBJ", kModelOBJ}, Case{"FBX", kModelFBX}, Case{"QVO", kModelQVO},
                          Case{"Unknown", kModelUnknown}, Case{"XYZ", kModelQVO}}) {
        SCOPED_TRACE(c.name);
        ObjectP* object = readObject(std::string("fileType \"") + c.name + "\"", c.name);
        EXPECT_EQ(c.type, object->fileType());
    }
}

TEST_F(ObjectPTest, FlatnessBecomesSmoothness) {
    struct Case {
        const char* line;
        DetailLevel level;
        double smoothness;
    };
    // The flat line comes after both smoothness lines, so its converted value replaces 33 or 44 at
    // its own level. Zero and negative flatness give the fixed values in the table instead of
    // failing.
    const Case cases[] = {
        {"flatPreview 0.5", DetailLevel::Preview, 17.222222},
        {"flatPreview 3", DetailLevel::Preview, 10},
        {"flatRender 8", DetailLevel::Render, 2.2222222},
        {"flatRender 12", DetailLevel::Render, 50},
        {"flatPreview 0", DetailLevel::Preview, 20},  // no division by zero
        {"flatRender 0", DetailLevel::Render, 50},
        {"flatPreview -0.1", DetailLevel::Preview, 20},  // a negative result
    };
    // n gives each object its own name (F0, F1, and so on), so the lookup finds the object just
    // read.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string name = "F" + std::to_string(n++);
        ObjectP* object = readObject(
            std::string("smoothnessPreview 33 smoothnessRender 44 ") + c.line, name.c_str());
        EXPECT_NEAR(c.smoothness, object->smoothness(c.level), 1e-6);
    }
}

TEST_F(ObjectPTest, AHugeSmoothnessBuildsABoundedMesh) {
    // 1e300 is read as is, but the mesh is limited. With k = 179, (4·179+5)·(2·179+3) = 721·361 =
    // 260281 vertices. The same formula fits the other sphere counts in this file: 45·23 with k =
    // 10 and 105·53 with k = 25.
    ObjectP* sphere = readObject("primitiveType SPHERE primVal1 10 smoothnessRender 1e300");
    PackedObjDB* mesh = sphere->baseGeometry(DetailLevel::Render);
    ASSERT_NE(nullptr, mesh);
    // The largest sphere within the vertex budget: k = 179.
    EXPECT_EQ((4 * 179 + 5) * (2 * 179 + 3), mesh->vertices().count);
    // The stored value is kept as it was read.
    EXPECT_DOUBLE_EQ(1e300, sphere->smoothness(DetailLevel::Render));
    // A negative smoothness on a cube still gives a mesh of four vertices per face, 24 in all.
    ObjectP* nan = readObject("primitiveType CUBE smoothnessPreview -5", "Small");
    EXPECT_EQ(6 * 4, nan->baseGeometry(DetailLevel::Preview)->vertices().count);
}

TEST_F(ObjectPTest, MaterialStackBlocksByIndex) {
    new MaterialX(&scene, "Oak");
    // Index 2 grows the front assignments to three stacks, and stack 1 is left with no items.
    ObjectP* object = readObject(
        "begin MaterialStack 2 begin MaterialStackItem material \"Oak\" end MaterialStackItem "
        "end MaterialStack");
    GrowArray<MaterialStack>& stacks = *object->materialAssignments(true);
    ASSERT_EQ(3, stacks.count);
    EXPECT_EQ(0, stacks[1].itemCount());
    ASSERT_NE(nullptr, stacks[2].firstMaterial());
    EXPECT_STREQ("Oak", stacks[2].firstMaterial()->name());

    // A huge, a negative and a non-numeric index each make the read fail, yet the object is still
    // made with its single default stack. It is deleted so the name "Bad" is free for the next
    // case.
    for (const char* index : {"100000000", "-1", "x"}) {
        SCOPED_TRACE(index);
        std::string text = std::string("begin ObjectP name \"Bad\" begin MaterialStack ") + index +
                           " end MaterialStack end ObjectP";
        EXPECT_NE(0, readSceneText(scene, text));
        auto* bad = static_cast<ObjectP*>(scene.findObject("Bad"));
        ASSERT_NE(nullptr, bad);
        EXPECT_EQ(1, bad->materialAssignments(true)->count);
        deleteMember(bad);
    }
}

TEST_F(ObjectPTest, LegacyMaterialLinesAndSelection) {
    new MaterialX(&scene, "Oak");
    // "material 2 Oak" fills front assignment 2 and front stack 2, and "backMaterial 0 Oak" fills
    // back assignment 0.
    ObjectP* object = readObject("primitiveType CUBE material 2 Oak backMaterial 0 Oak selected 1");
    EXPECT_STREQ("Oak", (*object->materialAssignments(true))[2].firstMaterial()->name());
    EXPECT_STREQ("Oak", (*object->materialAssignments(false))[0].firstMaterial()->name());
    EXPECT_STREQ("Oak", (*object->materialStacks(true))[2].firstMaterial()->name());
    EXPECT_TRUE(object->isSelected());
    EXPECT_TRUE(hasLine(blockText(*object), "selected 1"));
}

TEST_F(ObjectPTest, ClosedSolids) {
    ObjectP* cube = createCubePrimitive(&scene, "Cube", 1, 1, 1);
    EXPECT_TRUE(cube->isClosedSolid());
    // Turning off one face of a cube opens the solid. Turning off face 2 of a cone changes
    // nothing, and a plane counts as closed.
    cube->setFaceOn(1, false);
    EXPECT_FALSE(cube->isClosedSolid());
    ObjectP* cone = createConePrimitive(&scene, "Cone", 1, 1);
    cone->setFaceOn(2, false);  // a cone has no third face
    EXPECT_TRUE(cone->isClosedSolid());
    EXPECT_TRUE(createPlanePrimitive(&scene, "Plane", 1, 1, 0)->isClosedSolid());
}

TEST_F(ObjectPTest, PrimitiveChainsPerLevel) {
    ObjectP* sphere = createSpherePrimitive(&scene, "Ball", 10);
    // Building the preview mesh clears staleness at that level only. Until the render mesh is
    // built, the render level reports Preview as its up-to-date level.
    EXPECT_TRUE(sphere->geometryIsStale(DetailLevel::Preview));
    PackedObjDB* preview = sphere->baseGeometry(DetailLevel::Preview);
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(45 * 23, preview->vertices().count);
    EXPECT_FALSE(sphere->geometryIsStale(DetailLevel::Preview));
    EXPECT_TRUE(sphere->geometryIsStale(DetailLevel::Render));
    EXPECT_EQ(DetailLevel::Preview, sphere->upToDateLevel(DetailLevel::Render));
    EXPECT_EQ(105 * 53, sphere->baseGeometry(DetailLevel::Render)->vertices().count);
    sphere->setPreviewSmoothness(21);  // an odd count builds the even mesh
    EXPECT_EQ(45 * 23, sphere->baseGeometry(DetailLevel::Preview)->vertices().count);
    sphere->setPreviewSmoothness(20);
    Box3D box = sphere->localBounds(DetailLevel::Render);
    EXPECT_NEAR(-10, box.minY, 1e-5);
    EXPECT_NEAR(10, box.maxX, 1e-3);
    EXPECT_FALSE(sphere->hasChangeFlags(kChangeShape));

    // A changed value rebuilds; the same value does not.
    uint64_t stamp = 0;
    sphere->baseGeometry(DetailLevel::Preview, &stamp);
    sphere->setPrimValue1(10);
    uint64_t same = 0;
    sphere->baseGeometry(DetailLevel::Preview, &same);
    EXPECT_EQ(stamp, same);
    sphere->setPrimValue1(5);
    uint64_t changed = 0;
    sphere->baseGeometry(DetailLevel::Preview, &changed);
    EXPECT_LT(stamp, changed);
}

TEST_F(ObjectPTest, ElementPartsAndMaterials) {
    new MaterialX(&scene, "Oak");
    ObjectP* cube = createCubePrimitive(&scene, "Cube", 1, 1, 1);
    cube->setMaterial(4, "Oak", true);
    PackedObjDB* mesh = cube->baseGeometry(DetailLevel::Preview);
    ASSERT_NE(nullptr, mesh);
    int left = -1;
    for (int e = 0; e < mesh->elementCount(); ++e)
        if (mesh->elements()[e].part == 4) left = e;
    ASSERT_GE(left, 0);
    EXPECT_EQ(4, cube->elementPart(left, true, DetailLevel::Preview));
    // An element index one past the end gives part -1.
    EXPECT_EQ(-1, cube->elementPart(mesh->elementCount(), true, DetailLevel::Preview));
    ASSERT_NE(nullptr, cube->materialForElement(left, true, DetailLevel::Preview));
    EXPECT_STREQ(
        "Oak", cube->materialForElement(left, true, DetailLevel::Preview)->firstMaterial()->name());
    // Only the front material of part 4 was set, so the back lookup finds no stack.
    EXPECT_EQ(nullptr, cube->materialForElement(left, false, DetailLevel::Preview));
    EXPECT_TRUE(cube->partUsesMaterialStyle(4, kMaterialStandard));
    EXPECT_FALSE(cube->partUsesMaterialStyle(4, kMaterialCartoon));

    ObjectP* twin = createCubePrimitive(&scene, "Twin", 1, 1, 1);
    // The result depends on the first argument: after the same assignment it is true with 1 and
    // still false with 0.
    EXPECT_FALSE(twin->sameMaterialsAs(1, *cube));
    twin->setMaterial(4, "Oak", true);
    EXPECT_TRUE(twin->sameMaterialsAs(1, *cube));
    EXPECT_FALSE(twin->sameMaterialsAs(0, *cube));
}

TEST_F(ObjectPTest, CopiesIntoAnotherScene) {
    new MaterialX(&scene, "Oak");
    ObjectP* cube = createCubePrimitive(&scene, "Cube", 1, 2, 3);
    cube->setMaterial(0, "Oak", true);
    SceneX other;
    // Only the first scene holds an "Oak", yet the material the copy finds belongs to the other
    // scene. The preview cube has 6·21·21 vertices, like the source's.
    auto* copy = new ObjectP(&other, *cube, 1);
    EXPECT_EQ(kPrimitiveCube, copy->primitiveType());
    EXPECT_DOUBLE_EQ(3, copy->primValue3());
    Material* material = (*copy->materialAssignments(true))[0].firstMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(&other, material->scene());
    EXPECT_EQ(6 * 21 * 21, copy->baseGeometry(DetailLevel::Preview)->vertices().count);
}

// A copy made from a template object of another scene (a built-in shape, say)
// names its materials in its own scene, and outlives the template's scene.
TEST_F(ObjectPTest, ACopyFromATemplateOfAnotherSceneNamesItsOwnScenesMaterials) {
    SceneX other;
    auto* own = new MaterialX(&other, "Oak");
    ObjectP* copy;
    {
        // The source scene is destroyed at the end of this block, before any check runs. Any
        // handle still tied to its name table would outlive that table.
        auto source = std::make_unique<SceneX>();
        new MaterialX(source.get(), "Oak");
        ObjectP* cube = createCubePrimitive(source.get(), "Cube", 1, 2, 3);
        cube->setMaterial(0, "Oak", true);
        copy = new ObjectP(&other, "Copy", *cube);
    }
    // Every handle in all four arrays, front and back, assignments and stacks, must use the target
    // scene's name table.
    for (bool front : {true, false}) {
        for (GrowArray<MaterialStack>* stacks :
             {copy->materialAssignments(front), copy->materialStacks(front)}) {
            for (MaterialStack& stack : *stacks) {
                for (int i = 0; i < stack.items.count; ++i) {
                    EXPECT_EQ(&other.nameTable(), stack.items[i].materialHandle.table());
                }
            }
        }
    }
    EXPECT_EQ(own, (*copy->materialAssignments(true))[0].firstMaterial());
}

}  // namespace
