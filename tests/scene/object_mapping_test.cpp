// The texture application and the displacement of objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "materials/material.h"
#include "scene/object_test_support.h"
#include "scene/objects/material_stack.h"
#include "scene/primitives/custom_geometry.h"
#include "scene/primitives/object_p.h"
#include "scene/primitives/primitive_mesh.h"
#include "test_support/member_classes.h"

namespace {

// Every test object is made through here, so each one gets the same hard-shading setting.
ObjectP* customObject(Scene* scene, const char* name, const PackedObjDB& mesh) {
    auto* object = new ObjectP(scene, name, mesh);
    object->setHardShadingAngle(-1.0, false);
    return object;
}

class ObjectMappingTest : public ::testing::Test {
protected:
    // Stack items refer to materials through handles made from the scene's name table.
    NameHandle handleOf(const char* name) { return NameHandle(&scene.nameTable(), name); }

    // Members are built in declaration order, so the registration exists before the scene is built
    // and is destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(ObjectMappingTest, DisplacementByChannel) {
    ObjectP* object = customObject(&scene, "Object", PackedObjDB());
    // Each sample returns (0.2, 0.4, 0.6, 0.8). The new z is channel value × amount + offset: the
    // mean of red, green and blue is 0.4, so 0.4 × 10 + 1 = 5, and alpha gives 0.8 × 10 + 1 = 9.
    object->setDisplacementImage(std::make_shared<FlatImage>(0.2f, 0.4f, 0.6f, 0.8f));
    object->setDisplacementOffset(1);
    struct Case {
        int channel;
        double amount;
        bool texCoords;
        double z;
    };
    const Case cases[] = {
        {0, 10, true, 5.0},   // mean of red, green and blue
        {2, 10, true, 5.0},   // green
        {4, 10, true, 9.0},   // alpha
        {7, 10, true, 1.0},   // no such channel: the offset alone
        {0, 0, true, 0.0},    // no amount: nothing moves
        {0, 10, false, 0.0},  // no texture coordinates to sample at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " amount " << c.amount);
        // Displacement changes the mesh in place, so each case starts from a fresh copy.
        PackedObjDB mesh = meshOf({{0.5, 0.5, 0}, {0.25, 0.75, 0}}, {});
        // Keeping only the normals flag leaves no texture coordinates to sample.
        if (!c.texCoords) mesh.flags = PackedObjDB::kHasNormals;
        object->setDisplacementChannel(c.channel);
        object->setDisplacementAmount(c.amount);
        object->applyDisplacement(mesh);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(c.z, mesh.getPosition(i).z, 1e-6);
            // Only z changes, along the +z normals that meshOf gives, so x stays where it was.
            EXPECT_DOUBLE_EQ(i == 0 ? 0.5 : 0.25, mesh.getPosition(i).x);
        }
    }
}

TEST_F(ObjectMappingTest, SeamsOfWrappingMappingsAreMended) {
    // The material is created only so that handleOf can find "Mat" by name.
    new MaterialX(&scene, "Mat");
    // Positions are (u, v, 0), so each vertex starts with that texture
    // coordinate; elements share no vertices.
    PackedObjDB mesh = meshOf({{0.1, 0.5, 0},
                               {0.9, 0.5, 0},
                               {0.9, 0.6, 0},
                               {0.1, 0.6, 0},
                               {0.2, 0.5, 0},
                               {0.8, 0.5, 0},
                               {0.8, 0.6, 0},
                               {0.1, 0.5, 0},
                               {0.5, 0.5, 0},
                               {0.9, 0.6, 0},
                               {0.0, 0.3, 0},
                               {0.3, 0.4, 0},
                               {0.6, 0.5, 0}},
                              {{0, 1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    ObjectP* object = customObject(&scene, "Ball", mesh);
    // A UV layer over a spherical one: coordinates come from the mesh, and
    // the wrapping layer asks for the seam pass.
    MaterialStack* stack = object->materialStack(0, true);
    stack->setItemMaterial(0, handleOf("Mat"));
    stack->setItemMaterial(1, handleOf("Mat"));
    stack->getItem(1)->mappingStyle = kMappingSpherical;
    // Evaluating the custom geometry port runs the mapping and the seam pass; customMesh() then
    // returns that result.
    ASSERT_NE(nullptr, object->customGeometryPort()->evaluate());
    // In the quad, the corners at 0.1 become 1.1 beside the corners at 0.9, and likewise vertex 7
    // in the third triangle. The triangle from 0.2 to 0.8 is left as it is, and vertex 10 moves
    // from 0 to 0.3.
    const float expected[13] = {1.1f, 0.9f, 0.9f, 1.1f, 0.2f, 0.8f, 0.8f,
                                1.1f, 0.5f, 0.9f, 0.3f, 0.3f, 0.6f};
    const PackedObjDB& result = object->customMesh();
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i], result.vertices[i].u, 1e-6);
    }
    // One set of the coordinates from before the mapping per part.
    ASSERT_EQ(1, result.texCoordSets.count);
    // The saved set holds vertex 0's u from before it became 1.1.
    EXPECT_FLOAT_EQ(0.1f, result.texCoordSets[0][0].u);
}

TEST_F(ObjectMappingTest, ChildrenInheritTheParentsStackInItsFrame) {
    new MaterialX(&scene, "Wood");
    ObjectP* parent = customObject(&scene, "Parent", boxMesh({0, 0, 0}, {1, 1, 1}));
    MaterialStack* stack = parent->materialStack(0, true);
    stack->setItemMaterial(0, handleOf("Wood"));
    MaterialStackItem* layer = stack->getItem(0);
    layer->mappingStyle = kMappingPlanarZ;
    layer->applySpread = true;  // keeps its size of 100 x 100
    ObjectP* child =
        customObject(&scene, "Child", meshOf({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}));
    // The child's translation below is relative to the parent, which puts the child's (1, 0, 0) at
    // x = 6.
    child->setParentByName("Parent");
    parent->transform().setTranslate(Vector3D(10, 0, 0));
    child->transform().setTranslate(Vector3D(5, 0, 0));

    for (bool inherit : {true, false}) {
        SCOPED_TRACE(inherit);
        // The copy flag decides whether the child uses the parent's stack or its own.
        child->setCopyFlag(inherit);
        // Mapping writes u and v into the mesh, so each pass maps a fresh copy.
        PackedObjDB mesh = meshOf({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
        child->applyMaterialMapping(mesh);
        const MaterialStack* effective = child->effectiveMaterialStack(0, true);
        if (inherit) {
            // (1, 0, 0) lies at x = 6 in the parent's frame.
            EXPECT_NEAR(6 * 0.01 + 0.5, mesh.vertices[0].u, 1e-6);
            EXPECT_STREQ("Wood", effective->getItem(0)->materialHandle.name());
            EXPECT_EQ(parent, effective->owner());
        } else {
            EXPECT_FLOAT_EQ(1, mesh.vertices[0].u);  // defaultMtl maps nothing here
            EXPECT_STREQ("defaultMtl", effective->getItem(0)->materialHandle.name());
            EXPECT_EQ(child, effective->owner());
        }
    }
}

TEST_F(ObjectMappingTest, UnlockedLayersTakeTheirSizeFromTheMesh) {
    new MaterialX(&scene, "Tiles");
    ObjectP* object = customObject(&scene, "Slab", PackedObjDB());
    MaterialStack* stack = object->materialStack(0, true);
    stack->setItemMaterial(0, handleOf("Tiles"));
    stack->getItem(0)->mappingStyle = kMappingPlanarY;
    // Without applySpread, planar Y takes its size from the x and z extents of this 40 × 2 × 10
    // box, giving 40 by 10.
    PackedObjDB mesh = boxMesh({0, 0, 0}, {40, 2, 10});
    object->applyMaterialMapping(mesh);
    const MaterialStackItem* layer = object->effectiveMaterialStack(0, true)->getItem(0);
    EXPECT_DOUBLE_EQ(40, layer->applyWidth);
    EXPECT_DOUBLE_EQ(10, layer->applyHeight);
    // Vertex 3 is the corner (40, 2, 0): u = 40 / 40 + 0.5, v = 0.5 - 0 / 10;
    // vertex 6 is (0, 2, 10): u = 0.5, v = 0.5 - 10 / 10.
    EXPECT_NEAR(1.5, mesh.vertices[3].u, 1e-6);
    EXPECT_NEAR(0.5, mesh.vertices[3].v, 1e-6);
    EXPECT_NEAR(0.5, mesh.vertices[6].u, 1e-6);
    EXPECT_NEAR(-0.5, mesh.vertices[6].v, 1e-6);
}

// The number of distinct values among an element's corners.
int distinct(const PackedObjDB& mesh, int element, bool v) {
    // Corners are few, so a linear search is enough; values are compared exactly, with no
    // tolerance.
    std::vector<float> values;
    const int* index = mesh.elementIndices(element);
    for (int c = 0; c < mesh.elements[element].cornerCount; ++c) {
        float x = v ? mesh.vertices[index[c]].v : mesh.vertices[index[c]].u;
        if (std::find(values.begin(), values.end(), x) == values.end()) values.push_back(x);
    }
    return static_cast<int>(values.size());
}

TEST_F(ObjectMappingTest, TheSeamPassNeverCollapsesTheFacesOfLowPolyMeshes) {
    // A cube under cubic mapping had one or two coordinates per face, and a
    // one-segment cylinder v = 1 on every side vertex.
    new MaterialX(&scene, "Mat");
    struct Case {
        int type;
        int style;
    } cases[] = {{kPrimitiveCube, kMappingCubic},
                 {kPrimitiveCylinder, kMappingCylindricalY},
                 {kPrimitiveCylinder, kMappingCylindricalZ}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << primitiveTypeName(c.type) << " style " << c.style);
        ObjectP::PrimitiveSettings settings;
        settings.type = c.type;
        // One segment makes the smallest mesh for each primitive, the case where faces had
        // collapsed.
        settings.segments = 1;
        settings.primVal1 = settings.primVal2 = settings.primVal3 = 100;
        PackedObjDB mesh;
        buildPrimitiveMesh(settings, mesh);
        // Without elements the loop below would check nothing.
        ASSERT_GT(mesh.elements.count, 0);
        ObjectP* object = customObject(&scene, "Low", PackedObjDB());
        MaterialStack* stack = object->materialStack(0, true);
        stack->setItemMaterial(0, handleOf("Mat"));
        stack->getItem(0)->mappingStyle = c.style;
        object->applyMaterialMapping(mesh);
        for (int e = 0; e < mesh.elements.count; ++e) {
            // The quads (the cube's faces, the cylinder's sides) keep an
            // extent in both directions.
            if (mesh.elements[e].cornerCount != 4) continue;
            SCOPED_TRACE(e);
            EXPECT_GE(distinct(mesh, e, false), 2);
            EXPECT_GE(distinct(mesh, e, true), 2);
        }
        // The object is removed before the next case builds another one named "Low".
        deleteMember(object);
    }
}

}  // namespace
