/*
 * Checks how shaders are placed, sampled, compared, copied, edited and written as text, and how a
 * ShaderBlock combines a colour shader and an alpha shader under its flags. Small helpers build
 * placement transforms, map a point through a shader's texture matrix, compare colours channel by
 * channel, and write a layer as text and read it into a fresh one. ProbeShader returns a fixed
 * colour and records the footprint and grey flag it was called with, so a test can see what
 * coordinates a block passed on. Editor tests share the default recording editors, so each one
 * resets them before and after, because queued answers and recorded calls would otherwise carry
 * over.
 */
#include "materials/shaders/shader.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/keyword_text.h"
#include "materials/fake_media_cache.h"
#include "materials/shaders/shader_block.h"
#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_factory.h"
#include "materials/shaders/shader_gradient.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_layer_map.h"

namespace {

// Every placement here uses the same two order strings, so cases differ only in the translate,
// rotate and scale vectors.
Transform placement(Vector3D translate, Vector3D rotate, Vector3D scale) {
    Transform t("trs", "xyz");
    t.setTranslate(translate);
    t.setRotate(rotate);
    t.setScale(scale);
    return t;
}

// Puts (u, v, 0) through the texture matrix; the tests read x and y as the coordinate the shader
// would sample.
Vector3D mapped(const Shader& s, double u, double v) {
    Vector3D out;
    transformPoint(out, s.textureMatrix(), Vector3D(u, v, 0));
    return out;
}

// A shader that returns a fixed colour and records the footprint it got.
class ProbeShader : public ShaderColor {
public:
    // The colour is held by ShaderColor, so evaluate returns it unchanged after recording.
    explicit ProbeShader(ColorRGBA c) { setColor(c); }
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override {
        // The corners are stored as received, before any reordering the base class might do, so a
        // test sees exactly what the caller handed over.
        got[0] = uA, got[1] = vA, got[2] = uB, got[3] = vB;
        gotGrey = grey;
        return ShaderColor::evaluate(grey, uA, vA, uB, vB, time, pointSample);
    }
    // A clone carries only the colour: its transform and recorded values start over.
    Shader* clone() const override { return new ProbeShader(color()); }
    // -9 lies outside every coordinate the tests pass, so a value still at -9 means evaluate was
    // never reached. These members are mutable because evaluate is const.
    mutable double got[4] = {-9, -9, -9, -9};
    mutable bool gotGrey = false;
};

void expectColor(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance) << actual;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << actual;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << actual;
    EXPECT_NEAR(expected.a, actual.a, tolerance) << actual;
}

// Writes a layer and reads it into a fresh one.
std::unique_ptr<ShaderBlock> roundTrip(ShaderBlock& layer) {
    // The target is fresh, so everything it holds after reading came from the text.
    auto back = std::make_unique<ShaderBlock>();
    BlockReader reader(*back);
    EXPECT_EQ(0, reader.read(blockText(layer)));
    // The message is only built when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(reader.warnings.empty()) << reader.warnings.front();
    return back;
}

}  // namespace

TEST(ShaderPlacement, ActsAboutTheTextureCentre) {
    ShaderColor s;
    // An untouched shader is untransformed and writes no transform section at all.
    EXPECT_FALSE(s.transformed());
    EXPECT_EQ(std::string::npos, blockText(s).find("transform"));

    // Translate 0.25 moves the centre (0.5, 0.5) to (0.75, 0.5).
    s.setTransform(placement(Vector3D(0.25, 0, 0), Vector3D(), Vector3D(1, 1, 1)));
    EXPECT_TRUE(s.transformed());
    Vector3D p = mapped(s, 0.5, 0.5);
    EXPECT_NEAR(0.75, p.x, 1e-9);
    EXPECT_NEAR(0.5, p.y, 1e-9);
    EXPECT_NE(std::string::npos, blockText(s).find("transform\n"));

    // Scale 2 about the centre: 0.75 is 0.25 from the centre, so it maps to 0.5 + 2 × 0.25 = 1.0.
    s.setTransform(placement(Vector3D(), Vector3D(), Vector3D(2, 2, 1)));
    p = mapped(s, 0.75, 0.5);
    EXPECT_NEAR(1.0, p.x, 1e-9);
    EXPECT_NEAR(0.5, p.y, 1e-9);

    s.setTransform(placement(Vector3D(), Vector3D(0, 0, 90), Vector3D(1, 1, 1)));
    // The offset (0.5, 0) from the centre turns to (0, -0.5), giving (0.5, 0.0).
    p = mapped(s, 1.0, 0.5);
    EXPECT_NEAR(0.5, p.x, 1e-6);
    EXPECT_NEAR(0.0, p.y, 1e-6);

    // An origin alone leaves the matrix the identity, yet the shaders differ.
    Transform origin("trs", "xyz");
    origin.setOrigin(Vector3D(3, 0, 0));
    ShaderColor a, b;
    a.setTransform(origin);
    EXPECT_FALSE(a.transformed());
    EXPECT_EQ(std::string::npos, blockText(a).find("transform"));
    EXPECT_FALSE(a.equalsBase(b));
}

TEST(ShaderBlockSample, FlagsShapeTheResult) {
    ShaderBlock empty;
    // An empty block samples as opaque white whether the first trailing flag is set or not.
    expectColor({1, 1, 1, 1}, empty.sample(false, 0.2, 0.2, 0.3, 0.3, 0, false, false, false));
    expectColor({1, 1, 1, 1}, empty.sample(false, 0.2, 0.2, 0.3, 0.3, 0, true, false, false));
    empty.alphaInverted = true;
    // alphaInverted alone turns the empty block's alpha from 1 to 0.
    expectColor({1, 1, 1, 0}, empty.sample(false, 0.2, 0.2, 0.3, 0.3, 0, false, false, false));

    ShaderBlock layer;
    layer.setColorShader(new ShaderColor());
    // With rgbRepeat off, the colour shader clips outside the unit square.
    layer.rgbRepeat = false;
    // The first corner outside the unit square clips, even with the second
    // inside; unclipped evaluates anyway.
    expectColor({0, 0, 0, 0}, layer.sample(false, 1.2, 0.5, 0.5, 0.5, 0, false, false, false));
    // The eighth argument set evaluates anyway, giving ShaderColor's default 0.8 grey.
    expectColor({0.8f, 0.8f, 0.8f, 1},
                layer.sample(false, 1.2, 0.5, 0.5, 0.5, 0, false, true, false));

    // Inverted grey: the alpha takes one minus the grey level.
    ShaderBlock inverted;
    inverted.setColorShader(new ProbeShader(ColorRGBA(0.2f, 0.2f, 0.2f, 1)));
    // Inverting a 0.2 grey gives 0.8 in each colour channel.
    inverted.rgbInverted = true;
    expectColor({0.8f, 0.8f, 0.8f, 0.8f},
                inverted.sample(true, 0.1, 0.1, 0.2, 0.2, 0, false, false, false));

    // Luminance as alpha: (1, 0, 0) gives 0.37333333.
    ShaderBlock lum;
    lum.setColorShader(new ProbeShader(ColorRGBA(1, 0, 0, 1)));
    // This is the same figure ShaderColor reports as the grey level of pure red.
    EXPECT_NEAR(0.37333333f, lum.sample(false, 0, 0, 0, 0, 0, true, false, false).a, 1e-6);
}

TEST(ShaderBlockSample, AlphaShaderCoverageMultiplies) {
    ShaderBlock layer;
    layer.setColorShader(new ProbeShader(ColorRGBA(1, 0.5f, 0.25f, 0.5f)));
    auto* alpha = new ProbeShader(ColorRGBA(0.5f, 0.5f, 0.5f, 1));  // grey level 0.5
    layer.setAlphaShader(alpha);
    ColorRGBA c = layer.sample(false, 0.1, 0.1, 0.2, 0.2, 0, true, false, false);
    // The colour alpha 0.5 times the alpha shader's grey 0.5 gives 0.25; the colour channels are
    // left as they are.
    expectColor({1, 0.5f, 0.25f, 0.25f}, c);
    // The alpha shader is asked for grey even though sample was called with grey false.
    EXPECT_TRUE(alpha->gotGrey);

    // Without a colour shader the coverage is the alpha; outside the square
    // without alphaRepeat it is 0, unclipped or not.
    ShaderBlock only;
    only.setAlphaShader(new ProbeShader(ColorRGBA(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_NEAR(0.5f, only.sample(false, 0.1, 0.1, 0.2, 0.2, 0, false, false, false).a, 1e-6);
    only.alphaRepeat = false;
    // u = -0.1 lies outside the square, so coverage is 0 even with the eighth argument set.
    EXPECT_EQ(0.0f, only.sample(false, -0.1, 0.1, 0.2, 0.2, 0, false, true, false).a);
}

TEST(ShaderBlockSample, RotatedCornersReorderForColourOnly) {
    ShaderBlock layer;
    auto* color = new ProbeShader(ColorRGBA(1, 1, 1, 1));
    auto* alpha = new ProbeShader(ColorRGBA(1, 1, 1, 1));
    Transform turn = placement(Vector3D(), Vector3D(0, 0, 180), Vector3D(1, 1, 1));
    color->setTransform(turn);
    alpha->setTransform(turn);
    layer.setColorShader(color);
    layer.setAlphaShader(alpha);
    layer.sample(false, 0.1, 0.2, 0.3, 0.4, 0, false, false, false);
    // A half turn about the centre maps (0.1, 0.2) to (0.9, 0.8) and (0.3, 0.4)
    // to (0.7, 0.6).
    EXPECT_NEAR(0.7, color->got[0], 1e-6);
    EXPECT_NEAR(0.6, color->got[1], 1e-6);
    EXPECT_NEAR(0.9, color->got[2], 1e-6);
    EXPECT_NEAR(0.8, color->got[3], 1e-6);
    EXPECT_NEAR(0.9, alpha->got[0], 1e-6);
    EXPECT_NEAR(0.8, alpha->got[1], 1e-6);
    EXPECT_NEAR(0.7, alpha->got[2], 1e-6);
    EXPECT_NEAR(0.6, alpha->got[3], 1e-6);
}

TEST(ShaderBlock, EqualityResetAndOwnership) {
    ShaderBlock a, b;
    a.setColorShader(new ShaderColor());
    b.setColorShader(new ShaderColor());
    b.blendingStyle = BlendMode::Screen;
    b.blendingAmount = 0.5;
    // equals ignores blending style and amount; equalsSettings compares them.
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equalsSettings(b));
    // Giving b an alpha shader that a lacks makes equals fail.
    b.setAlphaShaderCopy(a.colorShader());
    EXPECT_FALSE(a.equals(b));

    ShaderBlock copy(b);
    EXPECT_TRUE(copy.equals(b));
    // The copy holds its own shader objects, not b's pointers.
    EXPECT_NE(b.colorShader(), copy.colorShader());

    // reset(false) lets go of the shaders without deleting them.
    std::unique_ptr<Shader> kept(copy.colorShader());
    std::unique_ptr<Shader> keptAlpha(copy.alphaShader());
    EXPECT_TRUE(copy.reset(false));
    EXPECT_EQ(nullptr, copy.colorShader());
    EXPECT_EQ(BlendMode::Normal, copy.blendingStyle);
    EXPECT_TRUE(copy.isEmpty());
    // The released shader is still usable after the reset.
    EXPECT_STREQ("Color", kept->shortName());
}

TEST(ShaderBlock, EveryShaderClassRoundTrips) {
    ShaderBlock layer;
    // Every setting differs from its default, so any field lost in the round trip shows up in
    // equalsSettings.
    layer.active = false;
    layer.blendingStyle = BlendMode::Overlay;
    layer.blendingAmount = 0.375;
    layer.rgbInverted = true;
    layer.alphaRepeat = false;
    layer.useLumForAlpha = true;

    auto* color = new ShaderColor();
    color->setColor(ColorRGBA(1, 0, 0, 0.5f));
    color->setTransform(placement(Vector3D(0.25, 0.5, 0), Vector3D(0, 0, 30), Vector3D(2, 3, 1)));
    auto* gradient = new ShaderGradient();
    gradient->unit().gradient.setNarrowBand();
    auto* map = new ShaderLayerMap();
    map->setLayerIndex(3);
    auto* image = new ShaderImage();
    image->setImagePath("/pictures/wood grain.png");
    // A layer map reports kind 11 and puts its index into its names and text.
    EXPECT_EQ(11, map->kind());
    EXPECT_TRUE(map->usesLayer(3));
    EXPECT_STREQ("Layer Map 3", map->displayName());
    EXPECT_STREQ("Layer 3", map->shortName());
    EXPECT_NE(std::string::npos, blockText(*map).find("index 3\n"));

    // Each pass sets the shader as colour and a copy of it as alpha, then checks both survive
    // writing and reading.
    for (Shader* s : std::initializer_list<Shader*>{color, gradient, map, image}) {
        SCOPED_TRACE(s->className());
        layer.setColorShader(s);
        layer.setAlphaShaderCopy(s);
        std::unique_ptr<ShaderBlock> back = roundTrip(layer);
        ASSERT_NE(nullptr, back->colorShader());
        ASSERT_NE(nullptr, back->alphaShader());
        EXPECT_STREQ(s->className(), back->colorShader()->className());
        EXPECT_TRUE(back->colorShader()->equals(*s));
        EXPECT_TRUE(back->alphaShader()->equals(*s));
        EXPECT_TRUE(back->equalsSettings(layer));
        EXPECT_TRUE(back->useLumForAlpha);
        // Writing the read-back layer gives identical text, so the text form is stable across a
        // second round trip.
        EXPECT_EQ(blockText(layer), blockText(*back));
    }
}

TEST(ShaderBlock, ReadsShaderBeginsByClassAndIndex) {
    ShaderBlock layer;
    BlockReader unknown(layer);
    // An unknown shader class fails the read and leaves no shader on the layer.
    EXPECT_NE(0, unknown.read("begin ShaderBlock\nbegin ShaderMarble 0\n"));
    EXPECT_EQ(nullptr, layer.colorShader());

    // A shader of index 2 is read to its end and not kept; its lines do not
    // reach the layer.
    ShaderBlock other;
    BlockReader reader(other);
    // The active 0 line after the discarded shader still applies to the layer.
    ASSERT_EQ(0, reader.read("begin ShaderBlock\nbegin ShaderColor 2\ncolor 1 0 0 1\n"
                             "end ShaderColor\nactive 0\nend ShaderBlock\n"));
    EXPECT_EQ(nullptr, other.colorShader());
    EXPECT_EQ(nullptr, other.alphaShader());
    EXPECT_FALSE(other.active);

    // A value that cannot be read fails its line.
    ShaderBlock bad;
    BlockReader r3(bad);
    // "zero" is not a number, so the colour line and the read fail.
    EXPECT_NE(0, r3.read("begin ShaderBlock\nbegin ShaderColor 0\ncolor 1 zero\n"));
}

TEST(ShaderColor, ColourGreyLevelAndEquality) {
    ShaderColor s;
    // The default is a 0.8 grey, opaque, whether or not grey is asked for.
    expectColor({0.8f, 0.8f, 0.8f, 1}, s.evaluate(false, 0, 0, 0, 0, 0, false));
    expectColor({0.8f, 0.8f, 0.8f, 1}, s.evaluate(true, 0, 0, 0, 0, 0, false));

    ShaderBlock layer;
    BlockReader reader(layer);
    ASSERT_EQ(0, reader.read("begin ShaderBlock\nbegin ShaderColor 0\ncolor 1 0 0 0.5\n"
                             "end ShaderColor\nend ShaderBlock\n"));
    auto* read = static_cast<ShaderColor*>(layer.colorShader());
    EXPECT_NEAR(0.37333333, read->greyLevel(), 1e-7);
    expectColor({1, 0, 0, 0.5f}, read->evaluate(false, 0, 0, 0, 0, 0, false));

    ShaderColor near, far;
    near.setColor(ColorRGBA(0.8005f, 0.8f, 0.8f, 1));
    far.setColor(ColorRGBA(0.802f, 0.8f, 0.8f, 1));
    // Equality allows a small difference: 0.0005 off still matches, 0.002 off does not.
    EXPECT_TRUE(s.equals(near));
    EXPECT_FALSE(s.equals(far));
}

TEST(ShaderColor, ChooserStartsFromBytesAndWhiteStaysWhite) {
    RecordingShaderEditors& editors = defaultShaderEditors();
    editors.reset();
    ShaderColor s;
    editors.queueColor(255, 255, 255);
    // Queued bytes 255 255 255 become 1.0 per channel, and white keeps a grey level of 1.
    EXPECT_TRUE(s.openEditor(nullptr, 3, false));
    expectColor({1, 1, 1, 1}, s.color());
    EXPECT_NEAR(1.0, s.greyLevel(), 1e-6);
    // Cancel changes nothing. 0.8 starts the chooser at trunc(0.8 x 65535) >> 8.
    s.setColor(ColorRGBA(0.8f, 0.5f, 0.0f, 1));
    // With nothing queued the chooser cancels, so openEditor returns false.
    EXPECT_FALSE(s.openEditor(nullptr, 3, false));
    expectColor({0.8f, 0.5f, 0.0f, 1}, s.color());
    // Worked bytes: 0.8 × 65535 truncates to 52428, and 52428 >> 8 = 204; 0.5 gives 32767 >> 8 =
    // 127; 0 gives 0.
    EXPECT_EQ((std::vector<std::string>{"color 204 204 204", "color 204 127 0"}), editors.calls());
    editors.reset();
}

TEST(ShaderGradient, SamplesTheSquareByGradientType) {
    ShaderGradient s;
    Gradient& g = s.unit().gradient;
    g.reset();
    g.interpType = kInterpRgb;
    g.interpSmoothness = 0.0;
    g.addColorStop(ColorStop(0.0, 0, 0, 0));
    g.addColorStop(ColorStop(1.0, 65535, 65535, 65535));
    g.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));

    // Linear shows 1 - v: v = 1 is position 0; v = 0 position 1, which the
    // repeat wrap takes as 0.9999.
    EXPECT_NEAR(0.0f, s.evaluate(false, 0.3, 1.0, 0.3, 1.0, 0, false).r, 1e-6);
    // Position 1 wraps under repeat to just below 1, hence 0.9999 within 1e-4.
    EXPECT_NEAR(0.9999f, s.evaluate(false, 0.3, 0.0, 0.3, 0.0, 0, false).r, 1e-4);
    // A footprint across u = 0 samples u = 0; v = 0.3 gives position 0.7.
    EXPECT_NEAR(0.7f, s.evaluate(false, -0.1, 0.3, 0.1, 0.4, 0, false).r, 1e-4);

    // Circle: (0.5, 0.5) is the centre, position 0.
    g.type = kGradientCircle;
    EXPECT_NEAR(0.0f, s.evaluate(false, 0.5, 0.5, 0.5, 0.5, 0, false).r, 1e-6);
    // Grey of an opaque gradient is its luminance; a translucent stop makes
    // it the alpha.
    EXPECT_NEAR(0.0f, s.evaluate(true, 0.5, 0.5, 0.5, 0.5, 0, false).r, 1e-6);
    g.opacityStops[0].color.setRGB(16384, 16384, 16384);
    // 16384 / 65535 is about 0.25, so with that opacity the grey reads 0.25 and the result is
    // opaque.
    expectColor({0.25f, 0.25f, 0.25f, 1}, s.evaluate(true, 0.5, 0.5, 0.5, 0.5, 0, false), 1e-3f);
}

TEST(ShaderGradient, EqualityAndEditorSeeTheGradient) {
    ShaderGradient a, b;
    // Two default gradient shaders are equal; changing b's gradient makes them differ.
    EXPECT_TRUE(a.equals(b));
    b.unit().gradient.setPlainWhite();
    EXPECT_FALSE(a.equals(b));
    std::unique_ptr<Shader> copy(b.clone());
    EXPECT_TRUE(copy->equals(b));

    RecordingShaderEditors& editors = defaultShaderEditors();
    editors.reset();
    // No edit is queued, so the editor changes nothing and returns false.
    EXPECT_FALSE(a.openEditor(nullptr, 3, true));
    editors.queueGradientEdit([](GradientUnit& unit) { unit.gradient.setPlainWhite(); });
    EXPECT_TRUE(a.openEditor(nullptr, 3, true));
    // The queued edit ran on a's unit, making it equal to b.
    EXPECT_TRUE(a.equals(b));
    editors.reset();
}

TEST(ShaderLayerMap, SamplesTheLayerPictureOrTheProxy) {
    FakeMediaCache cache;
    auto picture = std::make_shared<FakePicture>(4, 2);
    picture->set(3, 1, ColorRGBA(0.5f, 0.25f, 0, 0.5f));
    picture->set(0, 0, ColorRGBA(0, 1, 0, 1));
    // Entry 3 matches the layer index the shader is given below.
    auto& entry = cache.layers[3];
    entry = std::make_unique<FakeEntry>();
    entry->picture = picture;
    ShaderLayerMap s;
    s.setLayerIndex(3);

    // The last pixel at (1, 1), un-premultiplied.
    expectColor({1, 0.5f, 0, 0.5f}, s.evaluate(false, 1, 1, 1, 1, 0, true));
    // Beyond the picture the coordinates are clamped.
    picture->rects.clear();
    // The footprint -3..5 by 0..7 is clamped to the 4 × 2 picture: x 0..3 and y up to 1.
    s.evaluate(false, -3, 0, 5, 7, 0, false);
    ASSERT_EQ(1u, picture->rects.size());
    EXPECT_EQ(0.0, picture->rects[0].x0);
    EXPECT_EQ(3.0, picture->rects[0].x1);
    EXPECT_EQ(1.0, picture->rects[0].y1);
    // Grey from the area average: the luminance of pure green.
    EXPECT_NEAR(0.587f, s.evaluate(true, 0, 0, 0, 0, 0, false).r, 1e-6);

    // Another layer has no picture and no default entry: the proxy's pixel,
    // and without a proxy transparent black.
    ShaderLayerMap other;
    other.setLayerIndex(5);
    // Layer 5 has no cache entry and there is no proxy yet.
    expectColor({0, 0, 0, 0}, other.evaluate(false, 0.5, 0.5, 0.5, 0.5, 0, true));
    cache.proxy = std::make_shared<FakePicture>(2, 2);
    cache.proxy->fill(ColorRGBA(0.2f, 0.4f, 0.6f, 1));
    expectColor({0.2f, 0.4f, 0.6f, 1}, other.evaluate(false, 0.5, 0.5, 0.5, 0.5, 0, true));
    int w = 0, h = 0;
    // The natural size comes from the proxy (2 wide) for layer 5 and from its own picture (4 × 2)
    // for layer 3.
    other.naturalSize(&w, &h);
    EXPECT_EQ(2, w);
    s.naturalSize(&w, &h);
    EXPECT_EQ(4, w);
    EXPECT_EQ(2, h);
}
