/*
 * Unit tests for MaterialX and its channel classes, covering how a material writes and reads its
 * block, how legacy keywords convert, how each channel samples a surface, how shading changes with
 * the material style, and how stack items, copies between scenes and cached textures behave.
 * MaterialTest registers the member classes and owns a scene, and its helpers turn a material into
 * block text and read text back into a scene. FakeLight is a light built on a scene that gives
 * fixed intensity, shadow, colour and highlight answers. Deleting a FakeLight takes its light out
 * of the shading that follows. facingSample gives every shading test the same starting surface
 * point.
 */
#include "materials/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "fake_media_cache.h"
#include "materials/image_map.h"
#include "materials/material_channel.h"
#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_layer_map.h"
#include "member_text.h"
#include "scene/model/dag_node.h"
#include "scene/model/material_stack.h"
#include "scene/model/scene_x.h"
#include "scene/model/shading_light.h"
#include "scene/model/surface_sample.h"
#include "test_support/member_classes.h"

namespace {

// A light of fixed answers, filed in the scene's light list.
class FakeLight : public DAGNode, public ShadingLight {
public:
    // type is returned as the shading light type, and the tests pass 0 for key lights and
    // ShadingLight::kAmbient for ambient ones. intensity is returned for every position, and
    // shadow is returned as the shadow factor for every pair of points.
    FakeLight(Scene* scene, const char* name, int type, double intensity, double shadow)
        : DAGNode(scene, MemberType::Light, name),
          type_(type),
          intensity_(intensity),
          shadow_(shadow) {}
    const char* className() const override { return "FakeLight"; }
    const ShadingLight* shadingLight() const override { return this; }
    const KeywordTable& commandTable() const override { return SceneMember::keywords(); }
    MemberType memberType() const override { return MemberType::Light; }
    void markForWrite() override { setWriteMark(true); }

    int shadingLightType() const override { return type_; }
    // color is a public field, so a test can set an ambient light's colour after constructing it.
    ColorRGBA shadingColor() const override { return color; }
    double shadingIntensity() const override { return intensity_; }
    double intensityAt(const Vector3D&, const Vector3D&) const override { return intensity_; }
    double shadowFactor(const Vector3D&, const Vector3D&) const override { return shadow_; }
    // Ignores every argument and returns highlightColor, which is all zero unless a test sets it.
    ColorRGBA highlight(const Vector3D&, const Vector3D&, const Vector3D&, double,
                        const ColorRGBA*) const override {
        return highlightColor;
    }

    ColorRGBA color{1, 1, 1, 1};
    ColorRGBA highlightColor{0, 0, 0, 0};

private:
    int type_;
    double intensity_;
    double shadow_;
};

// Checks all four components within the tolerance and streams the actual colour, so a failure
// shows the whole value. Tests that involve trigonometry or powers pass the looser 1e-4.
void expectColor(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance) << actual;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << actual;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << actual;
    EXPECT_NEAR(expected.a, actual.a, tolerance) << actual;
}

// A sample facing +z seen from +z.
SurfaceSample facingSample() {
    SurfaceSample s;
    s.position = Vector3D(0, 0, 0);
    s.normal = Vector3D(0, 0, 1);
    s.eyePosition = Vector3D(0, 0, 10);
    s.tangentU = Vector3D(1, 0, 0);
    s.tangentV = Vector3D(0, 1, 0);
    // Fixed texture footprint, so texture lookups see the same six values in every test that uses
    // this sample.
    double f[6] = {0.4, 0.4, 0, 0.5, 0.5, 0};
    for (int i = 0; i < 6; ++i) s.textureFootprint[i] = f[i];
    return s;
}

class MaterialTest : public ::testing::Test {
protected:
    std::string written(MaterialX& m) { return writtenBlock(m); }
    // readSceneBlocks returns 0 on success, and the tests expect a nonzero result for bad input.
    int readInto(SceneX& target, const std::string& text) { return readSceneBlocks(target, text); }

    // Wraps body in a MaterialX block named "M" and expects the read to succeed. Each body line
    // needs its own trailing newline, because "end MaterialX" is appended directly after it.
    MaterialX* read(const std::string& body) {
        EXPECT_EQ(0, readInto(scene, "begin MaterialX\nname \"M\"\n" + body + "end MaterialX\n"));
        return static_cast<MaterialX*>(scene.findMaterial("M"));
    }

    // Declared before scene, so the classes are registered before the scene is built and stay
    // registered until after it is destroyed.
    MemberClassesRegistered registered;
    SceneX scene;
};

// Restarts each search one character past the last match, so overlapping matches count; for
// example, countOf("aaa", "aa") gives 2.
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A default material is Standard style and writes five channel blocks. Matte writes none, Absolute
// writes two, and Fresnel writes ten, one set numbered 0 and one numbered 1.
TEST_F(MaterialTest, WritesTheChannelsOfItsStyle) {
    MaterialX m(&scene, "Plain");
    std::string text = written(m);
    EXPECT_NE(std::string::npos, text.find("materialStyle \"Standard\"\n"));
    EXPECT_NE(std::string::npos, text.find("shaderTextureWidth -1\n"));
    EXPECT_NE(std::string::npos, text.find("shaderTextureHeight -1\n"));
    EXPECT_EQ(5u, countOf(text, "begin MaterialChannel"));
    EXPECT_LT(text.find("begin MaterialChannelColor 0"),
              text.find("begin MaterialChannelSpecular 0"));
    EXPECT_LT(text.find("begin MaterialChannelTransparency 0"),
              text.find("begin MaterialChannelReflectivity 0"));

    m.setMaterialStyle(kMaterialMatte);
    EXPECT_EQ(0u, countOf(written(m), "begin MaterialChannel"));
    m.setMaterialStyle(kMaterialAbsolute);
    EXPECT_EQ(2u, countOf(written(m), "begin MaterialChannel"));
    m.setMaterialStyle(kMaterialFresnel);
    text = written(m);
    EXPECT_EQ(10u, countOf(text, "begin MaterialChannel"));
    // The trailing "\n" makes each match cover the whole set number, so every channel kind must
    // appear exactly once per set.
    for (const char* name : {"Color", "Specular", "Bump", "Transparency", "Reflectivity"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1u, countOf(text, std::string("begin MaterialChannel") + name + " 0\n"));
        EXPECT_EQ(1u, countOf(text, std::string("begin MaterialChannel") + name + " 1\n"));
    }
    EXPECT_NE(std::string::npos, text.find("fresnelStart 0\n"));
    EXPECT_NE(std::string::npos, text.find("fresnelEnd 1\n"));
    EXPECT_NE(std::string::npos, text.find("fresnelBlend 0.5\n"));
}

TEST_F(MaterialTest, BlockRoundTripsWithEveryChannelValue) {
    MaterialX m(&scene, "Source");
    m.setMaterialStyle(kMaterialFresnel);
    m.setBaseColor(ColorRGBA(0.1f, 0.2f, 0.3f, 1));
    m.setSpecular(30, 0.5);
    // Under Fresnel style, the tests use index 3 as the transparency channel and index 9 as the
    // reflectivity channel.
    auto* t = static_cast<MaterialChannelTransparency*>(m.channel(3));
    t->refraction = 1.33;
    // After the read, numRays is 9 and there are nine directions, so the directions are rebuilt
    // from the number that was written.
    t->setRays(9, 10);
    auto* r = static_cast<MaterialChannelReflectivity*>(m.channel(9));
    r->raytraceAmount = 0.25;
    r->falloffEnd = 7;
    m.channel(5)->appendBlock(nullptr)->setColorShader(new ShaderColor());
    std::string text = written(m);
    SceneX other;
    ASSERT_EQ(0, readInto(other, text));
    auto* back = static_cast<MaterialX*>(other.findMaterial("Source"));
    ASSERT_NE(nullptr, back);
    // The reread material must write byte-for-byte the same text and compare equal to the source.
    EXPECT_EQ(text, written(*back));
    EXPECT_TRUE(back->equals(m));
    auto* bt = static_cast<MaterialChannelTransparency*>(back->channel(3));
    EXPECT_EQ(1.33, bt->refraction);
    EXPECT_EQ(9, bt->numRays);
    EXPECT_EQ(9u, bt->directions.size());
    EXPECT_EQ(0.25, static_cast<MaterialChannelReflectivity*>(back->channel(9))->raytraceAmount);
    EXPECT_EQ(1, back->channel(5)->layers.count);
}

TEST_F(MaterialTest, ChannelBlocksBySetAndClass) {
    // The number after each channel class selects the set the block goes into. Here the bump
    // amount lands in channel 7, and base-colour use is switched off in channel 5 only.
    MaterialX* m = read(
        "begin MaterialChannelBump 1\namount 0.5\nend MaterialChannelBump\n"
        "begin MaterialChannelColor 2\nuseBaseColor 0\nend MaterialChannelColor\n");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(0.5, static_cast<MaterialChannelBump*>(m->channel(7))->amount);
    // bumpAmount() stays 0, so the bump read into the other set does not feed it.
    EXPECT_EQ(0.0, m->bumpAmount());
    EXPECT_FALSE(m->channel(5)->usesBaseColor());
    EXPECT_TRUE(m->channel(0)->usesBaseColor());
    SceneX other;
    // A channel class MaterialX does not know, in a block left unclosed, must make the read report
    // failure.
    EXPECT_NE(0, readInto(other, "begin MaterialX\nname \"N\"\nbegin MaterialChannelGlow 0\n"));
}

TEST_F(MaterialTest, LegacyKeywordsConvert) {
    // Old keywords map onto the style, base colour, specular pair, reflectivity, bump, colour map
    // and transparency. A diffuse colour gains alpha 1.
    MaterialX* m = read(
        "style \"CARTOON\"\ndiffuse 1 0 0\nspecular 30 0.5\nreflectivity 0.4\n"
        "reflectionMap \"Sky\"\nbumpMap \"Bricks\" 0.7\ncolorMap \"|ExtMap3\"\n"
        "transparency 0.25\nbumpMapFlag 0\nambient 1 1 1\nlineWidth2 3\n");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(kMaterialCartoon, m->materialStyle());
    expectColor({1, 0, 0, 1}, m->getBaseColor());
    double sharpness = 0, brightness = 0;
    m->getSpecular(&sharpness, &brightness);
    EXPECT_EQ(30, sharpness);
    EXPECT_EQ(0.5, brightness);
    // The reflection map keeps the amount read before it.
    EXPECT_EQ(0.4, m->getReflectivityAmount());
    EXPECT_EQ(0.7, m->bumpAmount());
    // The bump map becomes one image layer in channel 2, expected inactive, with bumpMapFlag 0 in
    // the input.
    ASSERT_EQ(1, m->channel(2)->layers.count);
    EXPECT_FALSE(m->channel(2)->layers[0].active);
    EXPECT_NE(nullptr, dynamic_cast<ShaderImage*>(m->channel(2)->layers[0].colorShader()));
    // The colour map becomes a layer-map shader in channel 0, and the test expects it to use layer
    // 3.
    auto* map = dynamic_cast<ShaderLayerMap*>(m->channel(0)->layers[0].colorShader());
    ASSERT_NE(nullptr, map);
    EXPECT_TRUE(map->usesLayer(3));
    EXPECT_EQ(0.25, m->getTransparencyAmount());
    // Switching the transparency channel off makes the reported amount 0, even though the stored
    // amount is untouched.
    m->channel(3)->active = false;
    EXPECT_EQ(0.0, m->getTransparencyAmount());
    // A value that cannot be read fails its line.
    SceneX other;
    EXPECT_NE(0, readInto(other, "begin MaterialX\nname \"X\"\ntransparency lots\n"));
}

TEST_F(MaterialTest, LightingResponseFollowsTheStyleLine) {
    // When respondToLighting comes before the Wireframe style line, the style line overrides it
    // back to true. Only when it comes after does the 0 stick and get written back out.
    MaterialX* before = read("respondToLighting 0\nmaterialStyle \"Wireframe\"\n");
    EXPECT_TRUE(before->respondToLighting);
    SceneX other;
    ASSERT_EQ(0, readInto(other,
                          "begin MaterialX\nname \"W\"\nmaterialStyle \"Wireframe\"\n"
                          "respondToLighting 0\nend MaterialX\n"));
    auto* after = static_cast<MaterialX*>(other.findMaterial("W"));
    EXPECT_FALSE(after->respondToLighting);
    EXPECT_NE(std::string::npos, written(*after).find("respondToLighting 0\n"));
}

TEST_F(MaterialTest, FresnelScaleAndEquality) {
    MaterialX a(&scene, "A"), b(&scene, "B");
    // A different Fresnel start alone does not break equality in Standard style.
    b.setFresnelStart(0.3);
    EXPECT_TRUE(a.equals(b));
    b.setFresnelEnd(0.3);
    // When start and end are equal, the scale is 1.0 and no division by zero happens. With start
    // 0.3 and end 0.8, the scale is 1 / (0.8 - 0.3) = 2.0.
    EXPECT_EQ(1.0, b.fresnelScale());
    b.setFresnelEnd(0.8);
    EXPECT_DOUBLE_EQ(2.0, b.fresnelScale());
    b.setBaseColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(a.equals(b));
}

TEST(MaterialChannel, CompositingStopsBelowAnOpaqueNormalLayer) {
    MaterialChannelColor colour;
    SurfaceSample s = facingSample();
    // With no layers, the default base colour gives opaque 0.8 grey. Without the base colour, the
    // result is transparent black.
    expectColor({0.8f, 0.8f, 0.8f, 1}, colour.sample(nullptr, s, 0, true));
    colour.useBaseColor = false;
    expectColor({0, 0, 0, 0}, colour.sample(nullptr, s, 0, true));

    auto* top = new ShaderColor();
    top->setColor(ColorRGBA(1, 0, 0, 1));
    auto* bottom = new ShaderColor();
    bottom->setColor(ColorRGBA(0, 0, 1, 1));
    colour.appendBlock(nullptr)->setColorShader(top);
    colour.appendBlock(nullptr)->setColorShader(bottom);
    // An opaque top layer at full blending hides the blue layer below it completely.
    expectColor({1, 0, 0, 1}, colour.sample(nullptr, s, 0, true));
    colour.layers[0].blendingAmount = 0.5;
    // Half the red over the blue: straight over-compositing, premultiplied.
    ColorRGBA half = colour.sample(nullptr, s, 0, true);
    EXPECT_NEAR(0.5f, half.r, 1e-5);
    EXPECT_NEAR(0.5f, half.b, 1e-5);
    EXPECT_NEAR(1.0f, half.a, 1e-5);

    MaterialChannelSpecular specular;
    // The fourth argument decides whether specular gives opaque white or transparent black.
    expectColor({1, 1, 1, 1}, specular.sample(nullptr, s, 0, true));
    expectColor({0, 0, 0, 0}, specular.sample(nullptr, s, 0, false));
    MaterialChannelTransparency transparency;
    transparency.amount = 0.25;
    // An amount of 0.25 leaves alpha at 1 - 0.25 = 0.75.
    expectColor({1, 1, 1, 0.75f}, transparency.samplePoint(false, 0.5, 0.5, 0));
    transparency.amount = 0;
    transparency.refraction = 1.5;
    // A refraction index alone keeps the channel non-empty, even with amount 0.
    EXPECT_FALSE(transparency.isEmpty());
    // Indices out of range, including any index on a channel with no layers, return null instead
    // of a layer.
    EXPECT_EQ(nullptr, transparency.getBlock(-1));
    EXPECT_EQ(nullptr, transparency.getBlock(0));
}

// A flat mid-grey bump layer has no slope, so the normal (0, 0.6, 0.8), already of unit length,
// must come back unchanged.
TEST(MaterialChannel, FlatBumpKeepsTheNormal) {
    MaterialChannelBump bump;
    bump.amount = 1;
    auto* flat = new ShaderColor();
    flat->setColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    bump.appendBlock(nullptr)->setColorShader(flat);
    SurfaceSample s = facingSample();
    s.normal = Vector3D(0, 0.6, 0.8);
    bump.sample(nullptr, s, 0, true);
    EXPECT_NEAR(0.0, s.normal.x, 1e-9);
    EXPECT_NEAR(0.6, s.normal.y, 1e-9);
    EXPECT_NEAR(0.8, s.normal.z, 1e-9);
    bump.amount = 0;
    s.normal = Vector3D(0, 0, 2);
    // With amount 0, sampling returns transparent black and leaves the normal as it is; a length-2
    // normal is not normalised.
    expectColor({0, 0, 0, 0}, bump.sample(nullptr, s, 0, true));
    EXPECT_EQ(2.0, s.normal.z);
}

TEST(MaterialChannel, ReflectionAcrossTheSeamBlendsTwoBoxes) {
    double u = 0, v = 0;
    // The +z direction maps to the centre (0.5, 0.5) of the environment coordinates.
    environmentCoordinates(Vector3D(0, 0, 1), &u, &v);
    EXPECT_NEAR(0.5, u, 1e-6);
    EXPECT_NEAR(0.5, v, 1e-6);

    // A picture shader would do; a probe that reports its footprints shows
    // the two boxes.
    struct Probe : ShaderColor {
        // clone is overridden so a copy stays a Probe. boxes is mutable because evaluate is const.
        Shader* clone() const override { return new Probe(*this); }
        ColorRGBA evaluate(bool, double uA, double, double uB, double, double,
                           bool) const override {
            boxes.push_back({uA, uB});
            return ColorRGBA(1, 1, 1, 1);
        }
        mutable std::vector<std::pair<double, double>> boxes;
    };
    MaterialChannelReflectivity r;
    // With amount 0.5, the probe's opaque white comes back as 0.5 grey with alpha 0.5.
    r.amount = 0.5;
    auto* probe = new Probe();
    r.appendBlock(nullptr)->setColorShader(probe);
    SurfaceSample s = facingSample();
    s.eyePosition = Vector3D(0, 0, -10);
    // Normals that mirror the view to directions just either side of -z
    // (u = 0 = 1) and the centre just past the seam.
    auto normalFor = [](double x, double y) {
        Vector3D n;
        normalize3D(n, Vector3D(x, y, -1));
        return n;
    };
    s.position = Vector3D(0, 0, 0);
    // The corners all sit at the origin, so only their normals differ. i % 2 picks the sign of x
    // and i < 2 picks the sign of y, giving the four diagonal tilts.
    for (int i = 0; i < 4; ++i) {
        s.cornerPositions[i] = Vector3D(0, 0, 0);
        s.cornerNormals[i] = normalFor(i % 2 == 0 ? 0.03 : -0.03, i < 2 ? 0.03 : -0.03);
    }
    s.normal = normalFor(0.01, 0);
    ColorRGBA c = r.sample(nullptr, s, 0, true);
    // Across the seam, the lookup is split in two: one box starts at u 0 and the other ends at u
    // 1.
    ASSERT_EQ(2u, probe->boxes.size());
    EXPECT_EQ(0.0, probe->boxes[0].first);
    EXPECT_EQ(1.0, probe->boxes[1].second);
    expectColor({0.5f, 0.5f, 0.5f, 0.5f}, c);
    r.amount = 0;
    // A raytrace amount keeps the channel non-empty, but sampling it gives transparent black.
    r.raytraceAmount = 1;
    EXPECT_FALSE(r.isEmpty());
    expectColor({0, 0, 0, 0}, r.sample(nullptr, s, 0, true));
}

TEST_F(MaterialTest, ShadingByStyle) {
    MaterialX m(&scene, "Lit");
    auto* light = new FakeLight(&scene, "Key", 0, 0.5, 1.0);
    SurfaceSample s = facingSample();
    // Seen straight on, the default 0.8 colour under intensity 0.5 gives 0.4.
    expectColor({0.4f, 0.4f, 0.4f, 1}, m.shade(s, false, -1, 0, false, false));
    delete light;
    light = new FakeLight(&scene, "Key", 0, 2.0, 1.0);
    s = facingSample();
    // Intensity 2 still gives 0.8, not 1.6, so the lit result here does not exceed the surface
    // colour.
    expectColor({0.8f, 0.8f, 0.8f, 1}, m.shade(s, false, -1, 0, false, false));
    // Unlit or Absolute: the colour itself.
    m.respondToLighting = false;
    s = facingSample();
    expectColor({0.8f, 0.8f, 0.8f, 1}, m.shade(s, false, -1, 0, false, false));
    m.respondToLighting = true;
    s = facingSample();
    expectColor({0.8f, 0.8f, 0.8f, 1}, m.shade(s, false, kMaterialAbsolute, 0, false, false));
    // A transparency amount of 0.25 scales colour and alpha.
    m.setTransparencyAmount(0.25);
    s = facingSample();
    // Colour and alpha are both scaled by 1 - 0.25, so 0.8 becomes 0.6 and alpha becomes 0.75.
    expectColor({0.6f, 0.6f, 0.6f, 0.75f}, m.shade(s, false, kMaterialAbsolute, 0, false, false));
    m.setTransparencyAmount(0);

    m.setMaterialStyle(kMaterialMatte);
    s = facingSample();
    // Matte style, called with 16 as the fifth argument, must return alpha -1 exactly.
    EXPECT_EQ(-1.0f, m.shade(s, false, -1, 16, false, false).a);
    delete light;

    // Ambient lights add up; no other light.
    MaterialX grey(&scene, "Grey");
    grey.setBaseColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    auto* a1 = new FakeLight(&scene, "A1", ShadingLight::kAmbient, 1, 1);
    a1->color = ColorRGBA(0.2f, 0.2f, 0.2f, 1);
    auto* a2 = new FakeLight(&scene, "A2", ShadingLight::kAmbient, 1, 1);
    a2->color = ColorRGBA(0.1f, 0.1f, 0.1f, 1);
    s = facingSample();
    // Two ambient lights sum to 0.3, and 0.5 × 0.3 gives 0.15.
    expectColor({0.15f, 0.15f, 0.15f, 1}, grey.shade(s, false, -1, 0, false, false));
    delete a1;
    delete a2;

    // Shadow catching: the shadow of each light, capped at 1.
    MaterialX catcher(&scene, "Catcher");
    catcher.setMaterialStyle(kMaterialShadowCatcher);
    auto* l1 = new FakeLight(&scene, "S1", 0, 1, 0.3);
    s = facingSample();
    // A shadow factor of 0.3 gives alpha 1 - 0.3 = 0.7. A second light adds another 0.7, and the
    // total of 1.4 is capped at 1.
    expectColor({0, 0, 0, 0.7f}, catcher.shade(s, false, -1, 0, false, false));
    auto* l2 = new FakeLight(&scene, "S2", 0, 1, 0.3);
    s = facingSample();
    expectColor({0, 0, 0, 1}, catcher.shade(s, false, -1, 0, false, false));
    delete l1;
    delete l2;
}

TEST_F(MaterialTest, CartoonBands) {
    MaterialX m(&scene, "Toon");
    m.setMaterialStyle(kMaterialCartoon);
    const ColorRGBA colour(0.8f, 0.8f, 0.8f, 1);
    ColorRGBA light(0.9f, 0.9f, 0.9f, 1);
    // The dark band is whatever cartoonShadowTone gives for the surface colour, so this case does
    // not depend on its exact numbers.
    ColorRGBA dark = cartoonShadowTone(colour);
    struct Case {
        double l;
        ColorRGBA expected;
    };
    const Case cases[] = {
        {0.3, dark},
        {0.5, colour},
        {0.755, ColorRGBA(0.85f, 0.85f, 0.85f, 1)},
        {0.8, light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.l);
        // The light lives only for one loop pass, so each case is shaded with exactly one light.
        FakeLight key(&scene, "Key", 0, c.l, 1.0);
        SurfaceSample s = facingSample();
        // Intensity 0.3 gives the dark tone and 0.5 the plain colour. At 0.755 the result is 0.85,
        // partway between 0.8 and the 0.9 light tone, and from 0.8 it is the light tone.
        expectColor(c.expected, m.shade(s, false, -1, 0, false, false), 1e-4f);
    }
    expectColor({0.1f, 0.1f, 0.1f, 1}, cartoonShadowTone(ColorRGBA(0.2f, 0.2f, 0.2f, 1)));
    // The shadow tone keeps the input alpha of 0.5.
    expectColor({0.85f, 0.85f, 0.85f, 0.5f}, cartoonShadowTone(ColorRGBA(1, 1, 1, 0.5f)));
}

TEST_F(MaterialTest, FresnelBlendsByTheViewingAngle) {
    MaterialX m(&scene, "Glass");
    m.setMaterialStyle(kMaterialFresnel);
    m.setBaseColor(ColorRGBA(1, 0, 0, 1));
    // Channel 5 holds the colour seen at grazing angles, while the base colour is seen head on.
    static_cast<MaterialChannelColor*>(m.channel(5))->setColor(ColorRGBA(0, 0, 1, 1));
    // With lighting off, no light is needed and the result is the Fresnel blend of the two colours
    // alone.
    m.respondToLighting = false;
    SurfaceSample s = facingSample();
    expectColor({1, 0, 0, 1}, m.shade(s, false, -1, 0, false, false));
    s = facingSample();
    s.eyePosition = Vector3D(10, 0, 0);  // grazing
    expectColor({0, 0, 1, 1}, m.shade(s, false, -1, 0, false, false), 1e-4f);
    s = facingSample();
    s.eyePosition = Vector3D(10, 0, 10);  // 45 degrees: w = 0.5^5
    ColorRGBA c = m.shade(s, false, -1, 0, false, false);
    EXPECT_NEAR(0.03125f, c.b, 1e-4);
    EXPECT_NEAR(1 - 0.03125f, c.r, 1e-4);
}

TEST_F(MaterialTest, ReflectionMaskReturnsTheReflectionAlone) {
    MaterialX m(&scene, "Mirror");
    m.setReflectivityAmount(0.5);
    auto* env = new ShaderColor();
    env->setColor(ColorRGBA(0, 1, 0, 1));
    m.channel(4)->appendBlock(nullptr)->setColorShader(env);
    SurfaceSample s = facingSample();
    // All four corner normals are equal, so the reflection makes a single lookup with no seam
    // split.
    for (auto& n : s.cornerNormals) n = Vector3D(0, 0, 1);
    // With 16 as the fifth argument, only the reflection comes back: green scaled by the 0.5
    // amount, with alpha 0.5.
    expectColor({0, 0.5f, 0, 0.5f}, m.shade(s, false, -1, 16, false, false));
    EXPECT_TRUE(m.hasReflection());
    EXPECT_FALSE(m.isTransparent(false));
    SurfaceSample needs;
    m.collectTextureNeeds(needs);
    // A reflecting material needs texture coordinates and the reflection input.
    EXPECT_EQ(unsigned(kNeedTexCoords | kNeedReflection), needs.needs);
}

TEST_F(MaterialTest, ThreadsShadeLikeOneThread) {
    MaterialX m(&scene, "Shared");
    m.setTransparencyAmount(0.1);
    auto* layer = m.channel(0)->appendBlock(nullptr);
    auto* colour = new ShaderColor();
    colour->setColor(ColorRGBA(0.3f, 0.6f, 0.9f, 0.7f));
    layer->setColorShader(colour);
    FakeLight key(&scene, "Key", 0, 0.7, 0.9);
    key.highlightColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1);
    SurfaceSample prime = facingSample();
    prime.unclipped = true;
    // One shade call runs on one thread first, so both the single-thread and the threaded passes
    // start from the material as this call leaves it.
    m.shade(prime, true, -1, 0, false, false);

    const int n = 2000;
    std::vector<ColorRGBA> single(n), parallel(n);
    auto shadeAt = [&](int i) {
        SurfaceSample s = facingSample();
        // The normal tilts 0.001 radians per index, so 2000 samples reach about 2 radians.
        s.normal = Vector3D(std::sin(i * 0.001), 0, std::cos(i * 0.001));
        return m.shade(s, false, -1, 0, true, false);
    };
    for (int i = 0; i < n; ++i) single[static_cast<size_t>(i)] = shadeAt(i);
    // Plain threads, so a ThreadSanitizer build sees every access.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes indices t, t + 8, t + 16 and so on, so each slot of parallel is
            // written by exactly one thread.
            for (int i = t; i < n; i += 8) parallel[static_cast<size_t>(i)] = shadeAt(i);
        });
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < n; ++i) {
        // Red and alpha must match exactly, not just within a tolerance.
        EXPECT_EQ(single[static_cast<size_t>(i)].r, parallel[static_cast<size_t>(i)].r);
        EXPECT_EQ(single[static_cast<size_t>(i)].a, parallel[static_cast<size_t>(i)].a);
    }
}

TEST_F(MaterialTest, StackLayerClipsAndBakes) {
    MaterialX* m = new MaterialX(&scene, "Layered");
    m->setBaseColor(ColorRGBA(0.2f, 0.4f, 0.6f, 1));
    MaterialStackItem item;
    // The stack item finds the material through a name handle in the scene's name table.
    item.materialHandle = NameHandle(&scene.nameTable(), "Layered");
    item.tilingStyle = kTilingNoneClip;
    SurfaceSample s = facingSample();
    double outside[6] = {1.2, 0.5, 0, 1.4, 0.6, 0};
    for (int i = 0; i < 6; ++i) s.screenFootprint[i] = outside[i];
    // With the clipping tiling style, a screen footprint marked as outside gives transparent
    // black, and one marked as inside gives the material's own colour.
    expectColor({0, 0, 0, 0}, item.shade(s, false, -1, 0, false, false));
    s = facingSample();
    double inside[6] = {0.2, 0.5, 0, 0.4, 0.6, 0};
    for (int i = 0; i < 6; ++i) s.screenFootprint[i] = inside[i];
    expectColor({0.2f, 0.4f, 0.6f, 1}, item.shade(s, false, kMaterialAbsolute, 0, false, false));

    // A 1×1 bake of the opaque colour gives one pixel and reports no alpha. A zero width gives no
    // pixels at all.
    BakedTexture one = item.bakeTexture(1, 1, 0);
    ASSERT_EQ(1u, one.pixels.size());
    expectColor({0.2f, 0.4f, 0.6f, 1}, one.pixels[0]);
    EXPECT_FALSE(one.hasAlpha);
    EXPECT_EQ(0u, item.bakeTexture(0, 4, 0).pixels.size());
}

TEST_F(MaterialTest, CopyIntoAnotherSceneBringsItsPictureOnce) {
    auto* source = new MaterialX(&scene, "Wooden");
    auto* image = new ShaderImage();
    image->setImagePath("/pictures/wood.png");
    image->relinkMediaTo(&scene);
    source->channel(0)->appendBlock(nullptr)->setColorShader(image);
    // Relinking the image to the scene creates that scene's single image map.
    ASSERT_EQ(1, scene.imageMapCount());

    SceneX other;
    // Copying into the other scene gives that scene exactly one image map, with the same file
    // path, owned by the other scene. The copy must still compare equal to the source.
    auto* copy = new MaterialX(&other, *source, 2);
    EXPECT_EQ(1, other.imageMapCount());
    auto* copied = dynamic_cast<ShaderImage*>(copy->channel(0)->layers[0].colorShader());
    ASSERT_NE(nullptr, copied);
    ASSERT_NE(nullptr, copied->imageMap());
    EXPECT_EQ(&other, copied->imageMap()->scene());
    EXPECT_STREQ("/pictures/wood.png", copied->imageMap()->fileSpec());
    EXPECT_TRUE(copy->equals(*source));
}

TEST_F(MaterialTest, BakedTexturesGoBackToTheCache) {
    // cache is constructed before m, so it outlives the material.
    FakeMediaCache cache;
    FakeEntry colour, reflection;
    MaterialX m(&scene, "Baked");
    m.setColorTexture(&colour);
    m.setReflectionTexture(&reflection);
    m.colorTextureStale = true;
    // resetDefaults releases the colour texture and then the reflection texture, in that order. It
    // also clears both pointers and the stale flag.
    m.resetDefaults();
    EXPECT_EQ(nullptr, m.colorTexture());
    EXPECT_EQ(nullptr, m.reflectionTexture());
    EXPECT_FALSE(m.colorTextureStale);
    EXPECT_EQ((std::vector<MediaEntry*>{&colour, &reflection}), cache.released);
}
