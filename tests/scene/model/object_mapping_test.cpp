// The texture application and the displacement of objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "materials/material.h"
#include "scene/model/custom_geometry.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/primitive_mesh.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

ObjectP* customObject(Scene* scene, const char* name, const PackedObjDB& mesh) {
    auto* object = new ObjectP(scene, name, mesh);
    object->setHardShadingAngle(-1.0, false);
    return object;
}

class ObjectMappingTest : public ::testing::Test {
protected:
    NameHandle handleOf(const char* name) { return NameHandle(&scene.nameTable(), name); }

    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(ObjectMappingTest, DisplacementByChannel) {
    ObjectP* object = customObject(&scene, "Object", PackedObjDB());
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
        PackedObjDB mesh = meshOf({{0.5, 0.5, 0}, {0.25, 0.75, 0}}, {});
        if (!c.texCoords) mesh.setFlags(PackedObjDB::kHasNormals);
        object->setDisplacementChannel(c.channel);
        object->setDisplacementAmount(c.amount);
        object->applyDisplacement(mesh);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(c.z, mesh.getPosition(i).z, 1e-6);
            EXPECT_DOUBLE_EQ(i == 0 ? 0.5 : 0.25, mesh.getPosition(i).x);
        }
    }
}

TEST_F(ObjectMappingTest, SeamsOfWrappingMappingsAreMended) {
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
    ASSERT_NE(nullptr, object->customGeometryPort()->evaluate());
    const float expected[13] = {1.1f, 0.9f, 0.9f, 1.1f, 0.2f, 0.8f, 0.8f,
                                1.1f, 0.5f, 0.9f, 0.3f, 0.3f, 0.6f};
    const PackedObjDB& result = object->customMesh();
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i], result.vertices()[i].u, 1e-6);
    }
    // One set of the coordinates from before the mapping per part.
    ASSERT_EQ(1, result.texCoordSets().count);
    EXPECT_FLOAT_EQ(0.1f, result.texCoordSets()[0][0].u);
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
    child->setParentByName("Parent");
    parent->transform().setTranslate(Vector3D(10, 0, 0));
    child->transform().setTranslate(Vector3D(5, 0, 0));

    for (bool inherit : {true, false}) {
        SCOPED_TRACE(inherit);
        child->setCopyFlag(inherit);
        PackedObjDB mesh = meshOf({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
        child->applyMaterialMapping(mesh);
        const MaterialStack* effective = child->effectiveMaterialStack(0, true);
        if (inherit) {
            // (1, 0, 0) lies at x = 6 in the parent's frame.
            EXPECT_NEAR(6 * 0.01 + 0.5, mesh.vertices()[0].u, 1e-6);
            EXPECT_STREQ("Wood", effective->getItem(0)->materialHandle.name());
            EXPECT_EQ(parent, effective->owner());
        } else {
            EXPECT_FLOAT_EQ(1, mesh.vertices()[0].u);  // defaultMtl maps nothing here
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
    PackedObjDB mesh = boxMesh({0, 0, 0}, {40, 2, 10});
    object->applyMaterialMapping(mesh);
    const MaterialStackItem* layer = object->effectiveMaterialStack(0, true)->getItem(0);
    EXPECT_DOUBLE_EQ(40, layer->applyWidth);
    EXPECT_DOUBLE_EQ(10, layer->applyHeight);
    // Vertex 3 is the corner (40, 2, 0): u = 40 / 40 + 0.5, v = 0.5 - 0 / 10;
    // vertex 6 is (0, 2, 10): u = 0.5, v = 0.5 - 10 / 10.
    EXPECT_NEAR(1.5, mesh.vertices()[3].u, 1e-6);
    EXPECT_NEAR(0.5, mesh.vertices()[3].v, 1e-6);
    EXPECT_NEAR(0.5, mesh.vertices()[6].u, 1e-6);
    EXPECT_NEAR(-0.5, mesh.vertices()[6].v, 1e-6);
}

// The number of distinct values among an element's corners.
int distinct(const PackedObjDB& mesh, int element, bool v) {
    std::vector<float> values;
    const int* index = mesh.elementIndices(element);
    for (int c = 0; c < mesh.elements()[element].cornerCount; ++c) {
        float x = v ? mesh.vertices()[index[c]].v : mesh.vertices()[index[c]].u;
        if (std::find(values.begin(), values.end(), x) == values.end()) values.push_back(x);
    }
    return static_cast<int>(values.size());
}

// The mesh of a primitive of smoothness 1 whose parts 0 to 5 all map by
// style, as applyMaterialMapping leaves it.
PackedObjDB lowPolyMapped(SceneX& scene, int type, int style) {
    ObjectP::PrimitiveSettings settings;
    settings.type = type;
    settings.segments = 1;
    settings.primVal1 = settings.primVal2 = settings.primVal3 = 100;
    PackedObjDB mesh;
    buildPrimitiveMesh(settings, mesh);
    ObjectP* object = customObject(&scene, "Low", PackedObjDB());
    for (int part = 0; part < 6; ++part) {
        MaterialStack* stack = object->materialStack(part, true);
        stack->setItemMaterial(0, NameHandle(&scene.nameTable(), "Mat"));
        stack->getItem(0)->mappingStyle = style;
    }
    object->applyMaterialMapping(mesh);
    deleteMember(object);
    return mesh;
}

TEST_F(ObjectMappingTest, EveryFaceOfALowPolyCubeKeepsItsFourCorners) {
    // Cubic mapping on the 100-unit cube: each face maps through the plane
    // of its normal's axis, 100 x 100 units to 1 x 1: front, top and bottom
    // u = x / 100 + 0.5, the sides u = 0.5 - z / 100; v = y / 100 + 0.5, on
    // top and bottom 0.5 - z / 100. The face on the negative side of an axis
    // takes -u (-v for the bottom). The seam pass once pulled a corner at
    // u = 0 of the back and left faces onto its neighbour's place.
    new MaterialX(&scene, "Mat");
    struct Corner {
        float x, y, z, u, v;
    };
    struct Face {
        int part;
        Corner corners[4];
    };
    const Face faces[] = {
        {0, {{50, 50, 50, 1, 1}, {-50, 50, 50, 0, 1}, {-50, -50, 50, 0, 0}, {50, -50, 50, 1, 0}}},
        {1,
         {{-50, 50, -50, 0, 1},
          {50, 50, -50, -1, 1},
          {50, -50, -50, -1, 0},
          {-50, -50, -50, 0, 0}}},
        {2, {{50, 50, -50, 1, 1}, {-50, 50, -50, 0, 1}, {-50, 50, 50, 0, 0}, {50, 50, 50, 1, 0}}},
        {3,
         {{50, -50, 50, 1, 0},
          {-50, -50, 50, 0, 0},
          {-50, -50, -50, 0, -1},
          {50, -50, -50, 1, -1}}},
        {4,
         {{-50, 50, 50, 0, 1},
          {-50, 50, -50, -1, 1},
          {-50, -50, -50, -1, 0},
          {-50, -50, 50, 0, 0}}},
        {5, {{50, 50, -50, 1, 1}, {50, 50, 50, 0, 1}, {50, -50, 50, 0, 0}, {50, -50, -50, 1, 0}}},
    };
    PackedObjDB mesh = lowPolyMapped(scene, kPrimitiveCube, kMappingCubic);
    ASSERT_EQ(6, mesh.elements().count);
    for (const Face& face : faces) {
        SCOPED_TRACE(testing::Message() << "part " << face.part);
        int e = 0;
        while (e < mesh.elements().count && mesh.elements()[e].part != face.part) ++e;
        ASSERT_LT(e, mesh.elements().count);
        ASSERT_EQ(4, mesh.elements()[e].cornerCount);
        const int* index = mesh.elementIndices(e);
        for (const Corner& corner : face.corners) {
            SCOPED_TRACE(testing::Message() << corner.x << " " << corner.y << " " << corner.z);
            int found = -1;
            for (int c = 0; c < 4; ++c) {
                Vector3D p = mesh.vertices()[index[c]].position();
                if (std::fabs(p.x - corner.x) < 1e-3 && std::fabs(p.y - corner.y) < 1e-3 &&
                    std::fabs(p.z - corner.z) < 1e-3)
                    found = index[c];
            }
            ASSERT_GE(found, 0);
            EXPECT_NEAR(corner.u, mesh.vertices()[found].u, 1e-6);
            EXPECT_NEAR(corner.v, mesh.vertices()[found].v, 1e-6);
        }
    }
}

// The number of distinct texture coordinates among an element's corners.
int distinctCorners(const PackedObjDB& mesh, int element) {
    std::vector<std::pair<float, float>> values;
    const int* index = mesh.elementIndices(element);
    for (int c = 0; c < mesh.elements()[element].cornerCount; ++c) {
        std::pair<float, float> uv(mesh.vertices()[index[c]].u, mesh.vertices()[index[c]].v);
        if (std::find(values.begin(), values.end(), uv) == values.end()) values.push_back(uv);
    }
    return static_cast<int>(values.size());
}

TEST_F(ObjectMappingTest, EveryFaceOfALowPolyCylinderKeepsDistinctCorners) {
    // The cylinder of smoothness 1 has four sides (part 0), and caps of four
    // triangles (parts 1 and 2). Mapped around its own axis (Y) a cap lies
    // across the axis: all of it maps onto one line of the texture, its
    // centre a pole, so only the sides are counted there; mapped around Z
    // every face keeps its corners apart. The first side's corners at u = 0
    // once took their neighbours' places. Around its own axis each side
    // takes its quarter of the texture: the last one ends at u = 1 (it once
    // ran back from 0.75 to 0, the whole texture mirrored).
    new MaterialX(&scene, "Mat");
    struct Case {
        int style;
        bool caps;
        bool quarters;
    };
    const Case cases[] = {{kMappingCylindricalY, false, true}, {kMappingCylindricalZ, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        PackedObjDB mesh = lowPolyMapped(scene, kPrimitiveCylinder, c.style);
        int sides = 0, caps = 0;
        for (int e = 0; e < mesh.elements().count; ++e) {
            SCOPED_TRACE(e);
            const bool side = mesh.elements()[e].part == 0;
            if (!side && !c.caps) continue;
            EXPECT_EQ(mesh.elements()[e].cornerCount, distinctCorners(mesh, e));
            // A side spans the texture both ways (a side once had v = 1 at
            // every corner).
            if (side) {
                EXPECT_GE(distinct(mesh, e, false), 2);
                EXPECT_GE(distinct(mesh, e, true), 2);
            }
            if (side && c.quarters) {
                float low = 2, high = -1;
                const int* index = mesh.elementIndices(e);
                for (int k = 0; k < mesh.elements()[e].cornerCount; ++k) {
                    low = std::min(low, mesh.vertices()[index[k]].u);
                    high = std::max(high, mesh.vertices()[index[k]].u);
                }
                EXPECT_NEAR(0.25, high - low, 1e-6);
                EXPECT_GE(low, 0.0f);
                EXPECT_LE(high, 1.0f + 1e-6f);
            }
            ++(side ? sides : caps);
        }
        EXPECT_EQ(4, sides);
        EXPECT_EQ(c.caps ? 8 : 0, caps);
    }
}

}  // namespace
