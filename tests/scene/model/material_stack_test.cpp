/*
 * Tests the material layer stack and its layers. Mapping-style words and box extents are checked
 * as free functions. Stacks are grown with setItemMaterial, queried for materials, mapping flags
 * and texture needs, written to block text and read back, and copied between scenes. The fixture's
 * scene supplies the name table behind each NameHandle. Materials made with new MaterialX are
 * found through that table by name, so a handle to a name never created, such as "Gone", stays
 * unresolved.
 */
#include "scene/model/material_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/keyword_text.h"
#include "materials/material.h"
#include "scene/model/scene_x.h"
#include "scene/model/surface_sample.h"
#include "test_support/member_classes.h"

namespace {

class MaterialStackTest : public ::testing::Test {
protected:
    NameHandle handleOf(const char* name) { return NameHandle(&scene.nameTable(), name); }

    // It is declared before scene, so it is constructed before the scene and destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene;
};

TEST(MappingStyle, WordsReadAndWritten) {
    struct Case {
        const char* word;
        int style;
        const char* written;
    };
    // A word with the Local suffix reads as the plain style and is written back without the
    // suffix. An unknown word, or one with the wrong case, falls back to UV.
    const Case cases[] = {
        {"PlanarXLocal", kMappingPlanarX, "PlanarX"},
        {"SphericalLocal", kMappingSpherical, "Spherical"},
        {"CylindricalZ", kMappingCylindricalZ, "CylindricalZ"},
        {"Cubic", kMappingCubic, "Cubic"},
        {"planarx", kMappingUV, "UV"},  // case counts
        {"Nonsense", kMappingUV, "UV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.style, mappingStyleFromName(c.word));
        EXPECT_STREQ(c.written, mappingStyleName(mappingStyleFromName(c.word)));
    }
    // Projection has no word of its own and is written as UV.
    EXPECT_STREQ("UV", mappingStyleName(kMappingProjection));
}

TEST(MappingExtent, TakesTheAxesOfTheStyle) {
    Box3D box;
    box.extend(Vector3D(0, 0, 0));
    box.extend(Vector3D(10.7, 20.2, 30.9));
    struct Case {
        int style;
        int width, height;
    };
    // The box spans 10.7, 20.2 and 30.9, and extents are truncated, so 10.7 gives 10, not 11.
    // Planar X takes z by y (30, 20), planar -Y takes x by z, and cylindrical X takes z by x. UV
    // and projection have no extent.
    const Case cases[] = {
        {kMappingPlanarX, 30, 20},  {kMappingPlanarNY, 10, 30}, {kMappingCylindricalX, 30, 10},
        {kMappingPlanarZ, 10, 20},  {kMappingCubic, 10, 20},    {kMappingUV, 0, 0},
        {kMappingProjection, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Starting both outputs at -1 proves that mappingExtent writes them, including the zeros.
        int w = -1, h = -1;
        mappingExtent(c.style, box, &w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
}

TEST_F(MaterialStackTest, SetItemMaterialAppendsDefaultLayers) {
    new MaterialX(&scene, "Oak");
    MaterialStack stack;
    // Setting layer 3 of an empty stack first creates layers 0 to 2, each with no material and UV
    // mapping.
    stack.setItemMaterial(3, handleOf("Oak"));
    ASSERT_EQ(4, stack.itemCount());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nullptr, stack.getItem(i)->material());
        EXPECT_EQ(kMappingUV, stack.getItem(i)->mappingStyle);
    }
    EXPECT_STREQ("Oak", stack.getItem(3)->material()->name());
    EXPECT_EQ(nullptr, stack.getItem(4));
    EXPECT_EQ(nullptr, stack.getItem(-1));
}

TEST_F(MaterialStackTest, OwnMaterialAndDefaultMaterial) {
    new MaterialX(&scene, "defaultMtl");
    new MaterialX(&scene, "Oak");
    MaterialStack empty, onlyDefault, oak, missing, two;
    onlyDefault.setItemMaterial(0, handleOf("defaultMtl"));
    oak.setItemMaterial(0, handleOf("Oak"));
    missing.setItemMaterial(0, handleOf("Gone"));
    // Layer 0 stays empty here. The check below shows that this two-layer stack counts as having
    // its own material, even though its only material is the default.
    two.setItemMaterial(1, handleOf("defaultMtl"));
    EXPECT_FALSE(empty.hasOwnMaterial());
    EXPECT_FALSE(onlyDefault.hasOwnMaterial());
    EXPECT_TRUE(onlyDefault.usesDefaultMaterial());
    EXPECT_TRUE(oak.hasOwnMaterial());
    EXPECT_FALSE(oak.usesDefaultMaterial());
    // A handle to a name never created counts as no material.
    EXPECT_FALSE(missing.hasOwnMaterial());
    EXPECT_TRUE(two.hasOwnMaterial());
}

TEST_F(MaterialStackTest, QueriesSkipDisabledLayersAndLayersWithoutMaterial) {
    auto* toon = new MaterialX(&scene, "Toon");
    toon->setMaterialStyle(kMaterialCartoon);
    MaterialStack stack;
    stack.setItemMaterial(0, handleOf("Toon"));
    stack.getItem(0)->mappingStyle = kMappingSpherical;
    // Layer 1 names no existing material, so its cubic mapping adds nothing to the flags.
    stack.setItemMaterial(1, handleOf("Gone"));
    stack.getItem(1)->mappingStyle = kMappingCubic;
    EXPECT_EQ(kMapSpherical, stack.collectMappingFlags());
    EXPECT_TRUE(stack.usesMaterialStyle(kMaterialCartoon));
    EXPECT_TRUE(stack.usesMaterial(toon));
    EXPECT_FALSE(stack.usesMaterial(new MaterialX(&scene, "Other")));
    EXPECT_FALSE(stack.usesMaterial(nullptr));
    SurfaceSample sample;
    // needs is preset, so the exact comparison below shows what collectTextureNeeds leaves in it.
    sample.needs = 0xF0;
    stack.collectTextureNeeds(sample);
    // The projected mapping's object coordinates and the Cartoon material's
    // texture coordinates (its colour channel is never empty).
    EXPECT_EQ(static_cast<unsigned>(kNeedObjectCoords | kNeedTexCoords), sample.needs);
    // Disabling the only layer that has a material turns every query off.
    stack.getItem(0)->enabled = false;
    EXPECT_EQ(0, stack.collectMappingFlags());
    EXPECT_FALSE(stack.usesMaterialStyle(kMaterialCartoon));
    EXPECT_FALSE(stack.usesMaterial(toon));
}

TEST_F(MaterialStackTest, BlockReadsBackAsWritten) {
    new MaterialX(&scene, "Oak");
    MaterialStack stack;
    stack.setItemMaterial(0, handleOf("Oak"));
    MaterialStackItem* item = stack.getItem(0);
    item->applySpread = true;
    item->applyWidth = 12.5;
    item->applyCenter = Vector3D(1, 2, 3);
    item->mappingStyle = kMappingCylindricalY;
    item->blendingStyle = BlendMode::Multiply;
    item->blendingAmount = 0.5;
    item->tilingStyle = kTilingMirror;
    item->tilingX = 3;
    setTranslation(item->applyObjectMatrix, 4, 5, 6);
    Transform t;
    t.setRotate(Vector3D(0, 0, 90));
    item->setTransform(t);
    // An empty second layer is also written and read back, which is why two items are expected.
    stack.appendItem();
    std::string text = blockText(stack);
    EXPECT_NE(std::string::npos, text.find("mappingStyle \"CylindricalY\""));
    EXPECT_NE(std::string::npos, text.find("blendingStyle \"Multiply\""));
    EXPECT_NE(std::string::npos, text.find("tilingStyle \"Mirror\""));

    MaterialStack read;
    BlockReader reader(read);
    ASSERT_EQ(0, reader.read(text));
    ASSERT_EQ(2, read.itemCount());
    // After reading, the layer holds only the material's name. relinkMaterials resolves it in the
    // scene, and only then can equals match the original.
    EXPECT_EQ("Oak", read.getItem(0)->pendingName);
    read.relinkMaterials(&scene);
    EXPECT_TRUE(read.equals(stack));
    // Identical text shows that every field set above survives the round trip.
    EXPECT_EQ(text, blockText(read));
}

TEST_F(MaterialStackTest, IdentityTransformIsNotWritten) {
    MaterialStack stack;
    // setTransform with an identity Transform leaves hasTransform false, so no transform line is
    // written.
    stack.appendItem()->setTransform(Transform());
    EXPECT_FALSE(stack.getItem(0)->hasTransform);
    EXPECT_EQ(std::string::npos, blockText(stack).find("transform"));
}

TEST_F(MaterialStackTest, ABeginOfAnotherClassIsRefused) {
    MaterialStack stack;
    BlockReader reader(stack);
    // A nested begin of any other class makes read fail with -1.
    EXPECT_EQ(-1, reader.read("begin MaterialStack begin Material end MaterialStack"));
}

// A layer mapping one point, as the texture application does.
double mapU(const MaterialStackItem& item, const Vector3D& p, double* v = nullptr) {
    SurfaceSample sample;
    item.loadMappingValues(sample);
    sample.objectPosition = p;
    // With the flag false the point comes from objectPosition, and u and v land in
    // textureFootprint[0] and [1].
    item.mapPoint(sample, false);
    if (v != nullptr) *v = sample.textureFootprint[1];
    return sample.textureFootprint[0];
}

TEST(MaterialStackItem, MapsPointsByStyle) {
    MaterialStackItem item;
    item.applyWidth = 10;
    item.applyHeight = 20;
    item.mappingStyle = kMappingPlanarZ;
    double v;
    // Planar Z scales x by the width and y by the height around 0.5, so (2, 4) gives u = 0.7 and v
    // = 0.7.
    EXPECT_DOUBLE_EQ(0.5 + 2.0 / 10, mapU(item, Vector3D(2, 4, 9), &v));
    EXPECT_DOUBLE_EQ(0.5 + 4.0 / 20, v);
    item.mappingStyle = kMappingPlanarNZ;
    // The negative planar style flips the sign of u.
    EXPECT_DOUBLE_EQ(-(0.5 + 2.0 / 10), mapU(item, Vector3D(2, 4, 9)));
    item.mappingStyle = kMappingSpherical;
    // Points on the +y and -y axes map to v 1 and v 0 respectively, both with u 0.
    EXPECT_DOUBLE_EQ(0, mapU(item, Vector3D(0, 5, 0), &v));
    EXPECT_DOUBLE_EQ(1, v);
    EXPECT_DOUBLE_EQ(0, mapU(item, Vector3D(0, -5, 0), &v));
    EXPECT_DOUBLE_EQ(0, v);
    // A width of 0 maps with the scale 1 instead of dividing by zero.
    item.mappingStyle = kMappingPlanarX;
    item.applyWidth = 0;
    // Planar X takes -z as u: 0.5 - 0.25 / 1 = 0.25.
    EXPECT_DOUBLE_EQ(0.5 - 0.25, mapU(item, Vector3D(0, 0, 0.25)));
}

TEST(MaterialStackItem, TilingWithTheClampFlag) {
    struct Case {
        int style;
        double tiling;
        double u;
        double expected;
    };
    // Mirror reflects at each whole step, so 1.25 gives 0.75 and 2.25 gives 0.25. None clamps to
    // 0..1. Repeat multiplies by tilingX (0.3 × 2 = 0.6), and a tiling of 0 acts as 1. Style 7
    // keeps the fractional part, so -1.75 - floor(-1.75) = 0.25.
    const Case cases[] = {
        {kTilingMirror, 1, 1.25, 0.75},
        {kTilingMirror, 1, 2.25, 0.25},
        {kTilingNone, 1, 1.5, 1.0},
        {kTilingNone, 1, -0.5, 0.0},
        {kTilingRepeat, 2, 0.3, 0.6},
        {kTilingRepeat, 0, 0.3, 0.3},
        {7, 1, 3.25, 0.25},
        {7, 1, -1.75, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " u " << c.u);
        MaterialStackItem item;
        item.tilingStyle = c.style;
        item.tilingX = c.tiling;
        SurfaceSample sample;
        // Both footprint entries hold u, so the flagged path finds its input whichever of the two
        // it reads.
        sample.screenFootprint[0] = sample.screenFootprint[3] = c.u;
        item.mapPoint(sample, true);
        EXPECT_NEAR(c.expected, sample.textureFootprint[0], 1e-12);
    }
}

TEST_F(MaterialStackTest, CopyFromBringsMaterialsIntoTheScene) {
    SceneX other;
    auto* source = new MaterialX(&other, "Oak");
    source->setMaterialStyle(kMaterialCartoon);
    MaterialStack from;
    from.setItemMaterial(0, NameHandle(&other.nameTable(), "Oak"));

    auto* existing = new MaterialX(&scene, "Oak");
    MaterialStack reused;
    // With 1, the scene's existing Oak is reused untouched and stays Standard.
    reused.copyFrom(&scene, from, 1);
    EXPECT_EQ(existing, reused.firstMaterial());
    EXPECT_EQ(kMaterialStandard, existing->materialStyle());

    MaterialStack overwritten;
    // With 0, the existing Oak is overwritten with the source's settings and becomes Cartoon.
    overwritten.copyFrom(&scene, from, 0);
    EXPECT_EQ(existing, overwritten.firstMaterial());
    EXPECT_EQ(kMaterialCartoon, existing->materialStyle());

    MaterialStack copied;
    // With 2, a new material is made in this scene instead of reusing Oak.
    copied.copyFrom(&scene, from, 2);
    ASSERT_NE(nullptr, copied.firstMaterial());
    EXPECT_NE(existing, copied.firstMaterial());
    EXPECT_EQ(&scene, copied.firstMaterial()->scene());
}

}  // namespace
