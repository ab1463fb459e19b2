/*
 * Tests the noise generators and the two shaders built on them. NoiseRandom is a linear
 * congruential generator; PerlinNoise builds seeded permutation and gradient tables and sums
 * octaves of lattice noise; CellularNoise searches nearby feature points and turns their distances
 * into values of a chosen type. ShaderNoisePerlin and ShaderNoiseWorley wrap these generators with
 * settings, presets and editor rows. The tests check value ranges on far and non-finite input,
 * keyword-block round trips, preset loading, and the restore done when an editor is cancelled.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/keyword_text.h"
#include "materials/shaders/cellular_noise.h"
#include "materials/shaders/noise_presets.h"
#include "materials/shaders/noise_random.h"
#include "materials/shaders/perlin_noise.h"
#include "materials/shaders/shader_block.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_noise_perlin.h"
#include "materials/shaders/shader_noise_worley.h"

namespace {

void expectColor(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance) << actual;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << actual;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << actual;
    EXPECT_NEAR(expected.a, actual.a, tolerance) << actual;
}

}  // namespace

TEST(NoiseRandom, StepsTheCongruentialGenerator) {
    NoiseRandom r;
    r.setSeed(1);
    // 1 * 1103515245 + 12345 = 1103527590; bits 16..30 give 16838.
    EXPECT_EQ(16838, r.next());
    EXPECT_EQ(1103527590u, r.state());
    // A state with the top bit set: truncating division differs from a shift.
    EXPECT_NEAR(float((int32_t(0x80010000u) / 65536) & 0x7fff) / 32767.0f,
                NoiseRandom::unitOf(0x80010000u), 0);
    // With state 0x00010000, bits 16..30 hold 1, and unitOf divides by 32767.
    EXPECT_NEAR(1.0f / 32767.0f, NoiseRandom::unitOf(0x00010000u), 1e-9);
}

// a and b differ in every argument but the last and still share tables, while c differs only in
// the last, so the tables come from the last argument alone.
TEST(PerlinNoise, TablesDependOnTheSeedAlone) {
    PerlinNoise a(1, 3, 2.0f, 1.0f, 0.5f, 50);
    PerlinNoise b(2, 7, 9.0f, 3.0f, 0.25f, 50);
    PerlinNoise c(1, 3, 2.0f, 1.0f, 0.5f, 51);
    a.initTables();
    b.initTables();
    c.initTables();
    EXPECT_EQ(0, std::memcmp(a.permutation, b.permutation, sizeof a.permutation));
    EXPECT_EQ(0, std::memcmp(a.gradients2, b.gradients2, sizeof a.gradients2));
    EXPECT_EQ(0, std::memcmp(a.gradients3, b.gradients3, sizeof a.gradients3));
    EXPECT_NE(0, std::memcmp(a.permutation, c.permutation, sizeof a.permutation));
    // The permutation holds each index once and repeats its start.
    std::vector<int> seen(PerlinNoise::kTableSize, 0);
    for (int i = 0; i < PerlinNoise::kTableSize; ++i) ++seen[static_cast<size_t>(a.permutation[i])];
    for (int count : seen) EXPECT_EQ(1, count);
    EXPECT_EQ(a.permutation[1], a.permutation[1025]);
    // Gradients are unit vectors.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(1.0f, std::hypot(a.gradients2[i][0], a.gradients2[i][1]), 1e-5);
}

// Noise is exactly 0 at whole-number coordinates, here in one, two and three dimensions.
TEST(PerlinNoise, LatticePointsAndLimits) {
    PerlinNoise n;
    for (float x : {0.0f, 3.0f, -7.0f, 100.0f}) {
        float p2[2] = {x, 2.0f};
        float p3[3] = {x, -1.0f, 5.0f};
        EXPECT_EQ(0.0f, n.noise1(x));
        EXPECT_EQ(0.0f, n.noise2(p2));
        EXPECT_EQ(0.0f, n.noise3(p3));
    }
    float between[2] = {0.3f, 0.6f};
    EXPECT_NE(0.0f, n.noise2(between));
    // Far or undefined coordinates give exactly 0.
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {3.0e7f, -3.0e7f, 1e30f, inf, std::nanf("")}) {
        float p[2] = {x, 0.5f};
        EXPECT_EQ(0.0f, n.noise2(p)) << x;
    }
}

// fractalSum2 scales the point in place and leaves it at the frequency of the step after the last
// octave: 2 × 2 × 2 × 2 = 16 for three octaves.
TEST(PerlinNoise, FractalSumScalesThePointAndObeysItsSettings) {
    PerlinNoise n(1, 3, 2.0f, 1.0f, 0.5f, 50);
    float p[2] = {0.3f, 0.7f};
    float signed3 = n.fractalSum2(p);
    // Frequency 2, lacunarity 2 three times: times 16.
    EXPECT_FLOAT_EQ(0.3f * 16, p[0]);
    EXPECT_FLOAT_EQ(0.7f * 16, p[1]);
    // Sum modes 2 and 3 give the same value, and it is never below the absolute value of mode 1's
    // signed sum.
    PerlinNoise absolute(2, 3, 2.0f, 1.0f, 0.5f, 50), mode3(3, 3, 2.0f, 1.0f, 0.5f, 50);
    float q[2] = {0.3f, 0.7f}, r[2] = {0.3f, 0.7f};
    float a = absolute.fractalSum2(q);
    EXPECT_EQ(a, mode3.fractalSum2(r));
    EXPECT_GE(a, std::fabs(signed3) - 1e-6f);

    // Without octaves the point is scaled by the frequency only; unknown
    // sum modes still step through their octaves.
    struct Case {
        int sumMode, octaves;
        float persistence;
        float scaled;
    };
    // 0.9 is 0.3 × 3, the frequency alone; 7.2 is 0.3 × 3 × 2 × 2 × 2, so three octaves were
    // stepped. Every case returns exactly 0.
    const Case none[] = {{1, 0, 0.5f, 0.9f}, {1, -3, 0.5f, 0.9f}, {0, 3, 0.5f, 7.2f},
                         {4, 3, 0.5f, 7.2f}, {1, 3, 0.0f, 0.9f},  {1, 3, -1.0f, 0.9f}};
    for (const Case& c : none) {
        SCOPED_TRACE(testing::Message() << c.sumMode << " " << c.octaves << " " << c.persistence);
        PerlinNoise g(c.sumMode, c.octaves, 3.0f, 1.0f, c.persistence, 50);
        float s[2] = {0.3f, 0.7f};
        EXPECT_EQ(0.0f, g.fractalSum2(s));
        EXPECT_FLOAT_EQ(c.scaled, s[0]);
    }
}

// Seeds, negative and large ones included, over a run of points 0.37 apart must all give values
// within 0..1.
TEST(CellularNoise, FlatValuesAreGreysOfTheWinningCube) {
    for (int seed : {1, 2, 50, -7, 123456}) {
        SCOPED_TRACE(seed);
        CellularNoise flat(kCellularFlat, kMetricEuclidean, 0.2f, seed, 5, 5.0f, 1);
        for (double u = -3.05; u < 3; u += 0.37) {
            double x[3] = {u, u * 0.7 + 0.1, 0};
            float v = flat.value(x);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
    // Supersampled flat values stay greys too.
    CellularNoise smooth(kCellularFlat, kMetricEuclidean, 0.2f, 1, 5, 5.0f, 3);
    double x[3] = {0.41, 0.77, 0};
    float v = smooth.value(x);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
}

// search writes the nearest distance and the offsets from p to the two nearest feature points.
// Their midpoint, nudged by 1e-7, is where both distances match, so Hard gives about 0 there and
// more than 0 at p itself.
TEST(CellularNoise, HardIsZeroBetweenTwoNearestPoints) {
    CellularNoise soft(kCellularSoft, kMetricEuclidean, 1.0f, 7, 5, 5.0f, 1);
    double p[3] = {0.35, 0.62, 0.0};
    double offsets[2][3];
    double distance = 0;
    soft.search(p, 3.0, 2, &distance, offsets);
    // The point halfway between the two nearest feature points.
    double mid[3];
    for (int a = 0; a < 3; ++a) mid[a] = p[a] + 1e-7 + (offsets[0][a] + offsets[1][a]) / 2;
    CellularNoise hard(kCellularHard, kMetricEuclidean, 1.0f, 7, 5, 5.0f, 1);
    double at[3] = {mid[0], mid[1], mid[2]};
    EXPECT_NEAR(0.0f, hard.value(at), 1e-5);
    double away[3] = {p[0], p[1], p[2]};
    EXPECT_GT(hard.value(away), 0.0f);
    // Soft is the nearest distance, square root taken.
    double q[3] = {p[0], p[1], p[2]};
    // Soft at p is the length of the offset to the nearest point.
    EXPECT_NEAR(std::sqrt(std::pow(offsets[0][0], 2) + std::pow(offsets[0][1], 2) +
                          std::pow(offsets[0][2], 2)),
                soft.value(q), 1e-5);
}

TEST(CellularNoise, FarAndUndefinedPointsKeepTheirTypesRange) {
    // Cube coordinates are clipped, so far and non-finite points end the
    // search (no hang) and give values of the type's own range: flat and
    // rings are greys in [0, 1], soft is a distance (never negative, never
    // NaN; infinite for a point too far for its square). Hard subtracts two
    // distances: never negative, and 0 where both are infinite (it once gave
    // infinity less infinity, NaN).
    const double inf = std::numeric_limits<double>::infinity();
    for (int type : {kCellularSoft, kCellularHard, kCellularRings, kCellularFlat}) {
        // Metric 9 is tried along with 1 to 4, and the range checks must hold for it as well.
        for (int metric : {1, 2, 3, 4, 9}) {
            CellularNoise n(type, metric, 0.5f, 3, 64, 5.0f, 2);
            // 1e12 and −1e300 are far but finite; infinity and NaN are not finite, so Hard must
            // give 0 for them.
            for (double c : {1e12, -1e300, inf, std::nan("")}) {
                SCOPED_TRACE(::testing::Message()
                             << "type " << type << ", metric " << metric << ", x " << c);
                double x[3] = {c, 0.5, 0};
                float v = n.value(x);
                if (type == kCellularRings || type == kCellularFlat) {
                    EXPECT_GE(v, 0.0f);
                    EXPECT_LE(v, 1.0f);
                } else if (type == kCellularSoft) {
                    EXPECT_GE(v, 0.0f);  // false for NaN too
                } else {
                    EXPECT_GE(v, 0.0f);  // false for NaN too
                    if (!std::isfinite(c)) EXPECT_EQ(0.0f, v);
                }
            }
        }
    }
}

// Noise is 0 at the origin's lattice point, which the default settings show as mid grey; other
// points give other greys, with red equal to green.
TEST(ShaderNoisePerlin, DefaultIsMidGreyAtTheOrigin) {
    ShaderNoisePerlin s;
    EXPECT_EQ(kShaderNoisePerlin, s.kind());
    expectColor({0.5f, 0.5f, 0.5f, 1}, s.evaluate(false, 0, 0, 0, 0, 0, false));
    ColorRGBA other = s.evaluate(false, 0.31, 0.67, 0, 0, 0, false);
    EXPECT_NE(0.5f, other.r);
    EXPECT_EQ(other.r, other.g);
}

TEST(ShaderNoisePerlin, BlackWhitePointsStretchAndExtremes) {
    ShaderNoisePerlin s;
    PerlinNoiseSettings settings = s.settings();
    // With equal black and white points, every sample comes out as either 0 or 1.
    settings.blackPoint = settings.whitePoint = 0.5;
    s.setSettings(settings);
    for (double u = 0.05; u < 1; u += 0.1) {
        float r = s.evaluate(false, u, 0.37, 0, 0, 0, false).r;
        EXPECT_TRUE(r == 0.0f || r == 1.0f) << r;
    }
    // Extreme settings evaluate to a colour between the two.
    const double values[] = {0, -1, 1e300, -1e300, std::nan(""), 1e-300};
    for (double v : values) {
        PerlinNoiseSettings extreme;
        extreme.size = v;
        extreme.complexity = v;
        extreme.persistence = v;
        extreme.stretch = v;
        extreme.narrow = v;
        extreme.numStripes = v;
        // Gamma is 0 for the zero case and −0.5 for every other value, while the remaining fields
        // all take the extreme value itself.
        extreme.gamma = v == 0 ? 0 : -0.5;
        for (int type : {kPerlinCloud, kPerlinMarble, kPerlinLava}) {
            extreme.type = type;
            s.setSettings(extreme);
            ColorRGBA c = s.evaluate(false, 0.3, 0.6, 0, 0, 0, false);
            EXPECT_TRUE(c.r >= 0 && c.r <= 1) << v << " " << type << " " << c;
        }
    }
}

// The settings changed here, a seed above the signed 32-bit range among them, must read back
// equal, and a second write must match the first.
TEST(ShaderNoisePerlin, KeywordBlockRoundTripsAndEndsWithItsClassName) {
    ShaderBlock layer;
    auto* s = new ShaderNoisePerlin();
    PerlinNoiseSettings settings = s->settings();
    settings.type = kPerlinMarble;
    settings.narrow = 0.64;
    settings.numStripes = 10;
    // 4000000000 is above the signed 32-bit maximum, and the check below expects it written as
    // this unsigned number.
    settings.seed = 4000000000u;
    settings.setColor1(ColorRGBA(0.25f, 0.5f, 0.75f, 0.5f));
    s->setSettings(settings);
    layer.setColorShader(s);
    std::string text = blockText(layer);
    EXPECT_NE(std::string::npos, text.find("Seed 4000000000\n"));
    ShaderBlock back;
    BlockReader reader(back);
    ASSERT_EQ(0, reader.read(text));
    ASSERT_NE(nullptr, back.colorShader());
    EXPECT_TRUE(back.colorShader()->equals(*s));
    EXPECT_EQ(text, blockText(back));

    // "ShaderNoisePerlin" begins, the class name ends; a block without the
    // marble lines reads them as 1 and 5.
    ShaderBlock other;
    BlockReader r2(other);
    ASSERT_EQ(0, r2.read("begin ShaderBlock\nbegin ShaderNoisePerlin 1\nType \"Lava\"\n"
                         "end ShaderNoise\nend ShaderBlock\n"));
    // The number after the class name picks the slot, as in the grid test, where 0 filled the
    // colour shader; here 1 fills the alpha shader.
    auto* read = dynamic_cast<ShaderNoisePerlin*>(other.alphaShader());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(kPerlinLava, read->settings().type);
    EXPECT_EQ(1.0, read->settings().narrow);
    EXPECT_EQ(5.0, read->settings().numStripes);
    ShaderBlock wrong;
    BlockReader r3(wrong);
    // This text ends the noise block with the name it began with and never closes the ShaderBlock,
    // and reading must fail.
    EXPECT_NE(0, r3.read("begin ShaderBlock\nbegin ShaderNoisePerlin 0\nend ShaderNoisePerlin\n"));
}

TEST(ShaderNoiseWorley, RoundTripsAndEvaluatesBetweenItsColours) {
    ShaderBlock layer;
    auto* s = new ShaderNoiseWorley();
    CellularNoiseSettings settings = cellularNoisePresets()[7];  // Starry Night
    // The preset's name is cleared before setting it, so the equality check after reading compares
    // the settings with no name.
    settings.name.clear();
    s->setSettings(settings);
    layer.setColorShader(s);
    ShaderBlock back;
    BlockReader reader(back);
    ASSERT_EQ(0, reader.read(blockText(layer)));
    ASSERT_NE(nullptr, back.colorShader());
    EXPECT_STREQ("ShaderNoiseWorley", back.colorShader()->className());
    EXPECT_TRUE(back.colorShader()->equals(*s));
    for (double u = 0.05; u < 1; u += 0.15) {
        ColorRGBA c = s->evaluate(false, u, 0.4, 0, 0, 0, false);
        EXPECT_TRUE(c.r >= 0 && c.r <= 1) << c;
        EXPECT_NEAR(c.r, c.g, 1e-6);  // between yellowish white and black
    }
}

// Perlin has 20 presets and Worley 8; the Perlin editor has 17 rows, where row 2 offers three
// noise types and each item carries a type id.
TEST(NoiseEditors, PresetsLoadThroughTheRowsAndCancelRestores) {
    ASSERT_EQ(20u, perlinNoisePresets().size());
    ASSERT_EQ(8u, cellularNoisePresets().size());
    ShaderNoisePerlin s;
    ShaderParamList rows = s.editorRows();
    ASSERT_EQ(17, rows.count());
    EXPECT_EQ("Noise Type", rows[2].label);
    ASSERT_EQ(3u, rows[2].items.size());
    EXPECT_EQ("Lava", rows[2].items[1].label);
    EXPECT_EQ(3, rows[2].items[1].id);

    // "Torn" is preset 19.
    rows[0].selectedId = 19;
    // Applying a preset resets the preset row to −1 and fills the type, narrow and stripes rows
    // (2, 14 and 15) from it; the values also reach the settings, and row 14 is then shown.
    s.applyEditorValues(rows);
    EXPECT_EQ(-1, rows[0].selectedId);
    EXPECT_EQ(kPerlinMarble, rows[2].selectedId);
    EXPECT_EQ(0.64, rows[14].value);
    EXPECT_EQ(10.0, rows[15].value);
    EXPECT_EQ(kPerlinMarble, s.settings().type);
    EXPECT_EQ(0.64, s.settings().narrow);
    EXPECT_EQ(10.0, s.settings().numStripes);
    EXPECT_EQ(1, rows[14].shown);

    // Cancel after live changes gives back an equal shader with the same
    // generator.
    RecordingShaderEditors& editors = defaultShaderEditors();
    editors.reset();
    // A clone taken before the dialog is what the cancel must bring back.
    std::unique_ptr<Shader> before(s.clone());
    editors.queueDialog([](const ShaderDialogRequest& request) {
        (*request.rows)[8].value = 150;  // Size
        (*request.rows)[16].value = 3;   // Random Seed
        request.shader->applyEditorValues(*request.rows);
        return false;
    });
    EXPECT_FALSE(s.openEditor(nullptr, 3, false));
    EXPECT_TRUE(s.equals(*before));
    // The permutation is compared as well, so a cancelled seed change must also restore the
    // generator's tables, not just the settings.
    EXPECT_EQ(0, std::memcmp(s.generator().permutation,
                             static_cast<ShaderNoisePerlin&>(*before).generator().permutation,
                             sizeof s.generator().permutation));
    editors.queueDialog([](const ShaderDialogRequest& request) {
        (*request.rows)[8].value = 150;
        return true;
    });
    EXPECT_TRUE(s.openEditor(nullptr, 3, false));
    EXPECT_EQ(150.0, s.settings().size);
    // Each openEditor records one dialog call under the editor's title.
    EXPECT_EQ(
        (std::vector<std::string>{"dialog Cloudy Noise Editor", "dialog Cloudy Noise Editor"}),
        editors.calls());

    // The Worley editor has 19 rows; preset 5 sets the flat cell type, and the preset row goes
    // back to −1.
    ShaderNoiseWorley w;
    ShaderParamList cells = w.editorRows();
    ASSERT_EQ(19, cells.count());
    cells[0].selectedId = 5;  // Multi-Tile
    w.applyEditorValues(cells);
    EXPECT_EQ(kCellularFlat, w.settings().type);
    EXPECT_EQ(-1, cells[0].selectedId);
    editors.reset();
}
