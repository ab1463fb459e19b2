/*
 * Cloudy Noise keeps its parameters in settings_, filled from the editor rows, from a chosen
 * preset or from keyword lines, and derives from them a Perlin generator with its tables and, for
 * a non-zero gamma, a response curve; applyEditorValues and readType finish by calling rebuild to
 * remake these. evaluate only reads that state: it stretches the coordinate, takes a fractal sum,
 * maps it from -1..1 to 0..1, shapes it with the black and white points and curve, then blends two
 * premultiplied colours or draws marble stripes.
 */
#include "materials/shaders/shader_noise_perlin.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "materials/shaders/noise_presets.h"
#include "materials/shaders/shader_editors.h"

namespace {

// Rows of the "Cloudy Noise Editor".
enum Row {
    // Indices of the rows exactly as editorRows adds them, dividers included (rows 1 and 7), so a
    // row added or moved there needs renumbering here.
    kPresets = 0,
    kType = 2,
    kColor1 = 3,
    kOpacity1 = 4,
    kColor2 = 5,
    kOpacity2 = 6,
    kSize = 8,
    kComplexity = 9,
    kBlackWhite = 10,
    kGamma = 11,
    kPersistence = 12,
    kStretch = 13,
    kNarrow = 14,
    kStripes = 15,
    kSeed = 16,
};

// Window position of the editor, one pair for every Cloudy Noise shader, handed by address to
// runNoiseEditor.
int gEditorX = -10000;
int gEditorY = -10000;

// The most octaves a complexity gives: later octaves are below a float's
// resolution.
constexpr int kMaxOctaves = 64;

}  // namespace

ShaderNoisePerlin::ShaderNoisePerlin() {
    resetToDefaults();
    perlinNoisePresets();
}

void ShaderNoisePerlin::resetToDefaults() {
    setKind(kShaderNoisePerlin);
    // The name survives a reset; every other setting returns to its default.
    std::string name = settings_.name;
    settings_ = PerlinNoiseSettings();
    settings_.name = name;
    // The default generator is built directly rather than through rebuild; in rebuild's argument
    // order it is type 1, 5 octaves, size 5, persistence 0.5 and seed 50. No response curve is
    // built here.
    generator_ = PerlinNoise(1, 5, 5.0f, 1.0f, 0.5f, 50);
    generator_.prepare();
}

void ShaderNoisePerlin::rebuild() {
    const PerlinNoiseSettings& s = settings_;
    // Complexity is truncated and clamped to -1..64: 20.7 gives 20 and 1000 gives 64.
    generator_ = PerlinNoise(s.type, truncClamped(s.complexity, -1, kMaxOctaves),
                             toFloatClamped(s.size), 1.0f, toFloatClamped(s.persistence), s.seed);
    // Built here, on the thread that configures the shader, so evaluation
    // only reads the tables.
    generator_.prepare();
    // With gamma 0 curve_ is left as it was.
    if (s.gamma != 0) buildResponseCurve(curve_, s.gamma);
}

ColorRGBA ShaderNoisePerlin::evaluate(bool grey, double u, double v, double, double, double,
                                      bool) const {
    const PerlinNoiseSettings& s = settings_;
    float p[2] = {static_cast<float>(u), static_cast<float>(v)};
    // Stretch divides one axis: stretch 4 turns v = 2 into 0.5, drawing the pattern four times
    // longer along v; a negative stretch divides u instead and also flips its sign. Stretch 0
    // leaves both axes alone.
    if (s.stretch > 0)
        p[1] = toFloatClamped(v / s.stretch);
    else if (s.stretch < 0)
        p[0] = toFloatClamped(u / s.stretch);
    // The tables were built by rebuild: the sum only reads the generator.
    float n = const_cast<PerlinNoise&>(generator_).fractalSum2(p);
    // Example: n = -1 gives 0, n = 0 gives 0.5, n = 1 gives 1.
    float o = (n + 1.0f) * 0.5f;
    o = shapeNoiseValue(o, s.blackPoint, s.whitePoint, s.gamma, curve_);

    ColorRGBA color;
    if (s.type == kPerlinMarble) {
        // The stripe count is truncated, and a non-finite count counts as 0.
        double stripes = std::trunc(std::isfinite(s.numStripes) ? s.numStripes : 0.0);
        double r =
            std::sin((u + (o - 0.5) * 2) * 6.283185307179586) * s.narrow * 0.25 + stripes * u;
        // Stripes lie where r is within t of an integer: with narrow 0.5, t = 0.25, so r = 3.1
        // gives shade 0.4 and r = 3.9 gives -0.4, both a colour 2 weight of |cos(0.4·π/2)| ≈ 0.81,
        // while r = 3.5 is outside every stripe and takes colour 1.
        double k = std::trunc(r);
        double t = s.narrow * 0.5;
        double shade = 0;
        bool striped = true;
        if (r - k < t)
            shade = (r - k) / t;
        else if ((k + 1) - r < t)
            shade = (r - (k + 1)) / t;
        else
            striped = false;
        // A shade at or below -100 also falls back to colour 1.
        if (striped && shade > -100)
            color = lerpColor(s.color1Premultiplied, s.color2Premultiplied,
                              static_cast<float>(std::fabs(std::cos(shade * 1.5707963267948966))));
        else
            color = s.color1Premultiplied;
    } else {
        // Every other type blends the two colours by the shaped value o.
        color = lerpColor(s.color1Premultiplied, s.color2Premultiplied, o);
    }
    return noiseOutput(color, grey);
}

// -------------------------------------------------------------- editor

ShaderParamList ShaderNoisePerlin::editorRows() const {
    const PerlinNoiseSettings& s = settings_;
    ShaderParamList rows;
    std::vector<ShaderMenuItem> presets;
    int id = 1;
    // Preset ids run from 1 in list order, while loadPresetIntoRows takes a 0-based index; the
    // menu starts at -1, no preset.
    for (const PerlinNoiseSettings& p : perlinNoisePresets()) presets.push_back({p.name, id++});
    rows.addMenu("Presets", presets, -1, false).blinkOnFocus = true;
    rows.addDivider();
    // The ids, not the menu order, are stored in settings_.type, so Marble is id 2 although listed
    // last.
    rows.addMenu("Noise Type", {{"Cloud", 1}, {"Lava", 3}, {"Marble", 2}}, s.type, true,
                 "Select the noise calculation");
    rows.addColor("Color 1", s.color1,
                  "Select the noise colors.\rCloudy Noise varies between two colors and two\r"
                  "levels of opacity.",
                  kNoiseColorsHelp);
    rows.addSlider("Color 1 Opacity", 0, 1, 2, s.color1.a, "Sets the opacity level for this color.",
                   kNoiseOpacityHelp);
    rows.addColor("Color 2", s.color2);
    rows.addSlider("Color 2 Opacity", 0, 1, 2, s.color2.a);
    rows.addDivider();
    ShaderParam& size =
        rows.addSlider("Size", 0.1, 200, 1, s.size, "Makes the Noise pattern larger or smaller");
    size.nonlinear = true;
    size.middle = 25;
    // The slider stops at 20, while rebuild accepts up to 64 from a stored file.
    rows.addSlider("Complexity", 1, 20, 0, s.complexity,
                   "Makes the Noise smoother or more agitated");
    rows.addDoubleSlider("Black/White Points", 0, 1, 2, s.blackPoint, s.whitePoint,
                         "Sets the hard mix between Color 1 or Color 2");
    rows.addSlider("Gamma", -1, 1, 2, s.gamma,
                   "Pushes the smooth mix more toward Color 1 or Color 2");
    rows.addSlider("Persistence", 0.1, 0.9, 2, s.persistence,
                   "Sets the amount of internal noise overlap");
    rows.addSlider("Stretch", -100, 100, 1, s.stretch,
                   "Pulls the noise in a horizontal or vertical direction");
    rows.addSlider("Marble - Stripe Width", 0.01, 1, 2, s.narrow,
                   "Adds black between the marble layers");
    rows.addSlider("Marble - Num Stripes", 1, 100, 0, s.numStripes,
                   "Increases the number of marble layers");
    rows.addSlider("Random Seed", 1, 100, 0, s.seed, "Creates variations on the same settings");
    return rows;
}

void ShaderNoisePerlin::loadPresetIntoRows(ShaderParamList& rows, int preset) {
    // preset must be a valid 0-based index below the preset count.
    const PerlinNoiseSettings& p = perlinNoisePresets()[static_cast<size_t>(preset)];
    // Only the rows change here; settings_ follows when the rows are applied.
    rows[kType].selectedId = p.type;
    noiseColorsIntoRows(p, rows, kColor1, kOpacity1, kColor2, kOpacity2);
    rows[kSize].value = p.size;
    rows[kComplexity].value = p.complexity;
    rows[kBlackWhite].value = p.blackPoint;
    rows[kBlackWhite].value2 = p.whitePoint;
    rows[kGamma].value = p.gamma;
    rows[kPersistence].value = p.persistence;
    rows[kStretch].value = p.stretch;
    rows[kNarrow].value = p.narrow;
    rows[kStripes].value = p.numStripes;
    rows[kSeed].value = p.seed;
}

void ShaderNoisePerlin::applyEditorValues(const ShaderParamList& constRows) {
    // The rows are changed in place: a preset is loaded into them and the preset menu is cleared.
    ShaderParamList& rows = const_cast<ShaderParamList&>(constRows);
    int preset = takePresetChoice(rows, kPresets, perlinNoisePresets().size());
    if (preset >= 0) {
        loadPresetIntoRows(rows, preset);
        rows.showAllValues();
        // Applying again takes the loaded rows into settings_ the same way as hand-edited ones;
        // rebuild then runs in this inner call and again in the outer one.
        applyEditorValues(rows);
    } else {
        PerlinNoiseSettings& s = settings_;
        s.type = rows[kType].selectedId;
        noiseColorsFromRows(s, rows, kColor1, kOpacity1, kColor2, kOpacity2);
        s.size = rows[kSize].value;
        s.complexity = rows[kComplexity].value;
        s.blackPoint = rows[kBlackWhite].value;
        s.whitePoint = rows[kBlackWhite].value2;
        s.gamma = rows[kGamma].value;
        s.persistence = rows[kPersistence].value;
        s.stretch = rows[kStretch].value;
        s.narrow = rows[kNarrow].value;
        s.numStripes = rows[kStripes].value;
        // The seed is truncated and clamped to 0..0x7fffffff: 42.9 gives 42 and -5 gives 0.
        s.seed = static_cast<std::uint32_t>(truncClamped(rows[kSeed].value, 0, 0x7fffffff));
    }
    // The menu goes back to no selection, as editorRows builds it.
    rows[kPresets].selectedId = -1;
    rebuild();
}

bool ShaderNoisePerlin::openEditor(void* ownerWindow, int, bool justPicked) {
    return runNoiseEditor("Cloudy Noise Editor", 485, 600, &gEditorX, &gEditorY, ownerWindow,
                          justPicked);
}

// -------------------------------------------------------------- keywords

int ShaderNoisePerlin::writeCommands(CommandIO& io) {
    Shader::writeCommands(io);
    const PerlinNoiseSettings& s = settings_;
    // The type goes out by name and the colours as stored in color1 and color2, not the
    // premultiplied copies; only the last write's result is returned.
    io.writeFormatted("Type \"%s\"\n", perlinTypeName(s.type));
    io.writeFormatted("Color1 %g %g %g %g\n", s.color1.r, s.color1.g, s.color1.b, s.color1.a);
    io.writeFormatted("Color2 %g %g %g %g\n", s.color2.r, s.color2.g, s.color2.b, s.color2.a);
    io.writeFormatted("Size %g\n", s.size);
    io.writeFormatted("Complexity %g\n", s.complexity);
    io.writeFormatted("Persistence %g\n", s.persistence);
    io.writeFormatted("Stretch %g\n", s.stretch);
    io.writeFormatted("BlackPoint %g\n", s.blackPoint);
    io.writeFormatted("WhitePoint %g\n", s.whitePoint);
    io.writeFormatted("Gamma %g\n", s.gamma);
    io.writeFormatted("Narrow %g\n", s.narrow);
    io.writeFormatted("NumStripes %g\n", s.numStripes);
    return io.writeFormatted("Seed %lu\n", static_cast<unsigned long>(s.seed));
}

const KeywordTable& ShaderNoisePerlin::keywords() {
    using S = ShaderNoisePerlin;
    using P = PerlinNoiseSettings;
    // Colours and seed use handlers shared through Base; each number is read by readValue for one
    // PerlinNoiseSettings member; Type goes through readType.
    static const KeywordTable table(Shader::baseKeywords(),
                                    {
                                        {"Type", keywordHandler<S, &S::readType>},
                                        {"Color1", keywordHandler<Base, &Base::readColor1>},
                                        {"Color2", keywordHandler<Base, &Base::readColor2>},
                                        {"Size", &S::readValue<&P::size>},
                                        {"Complexity", &S::readValue<&P::complexity>},
                                        {"Stretch", &S::readValue<&P::stretch>},
                                        {"Persistence", &S::readValue<&P::persistence>},
                                        {"Narrow", &S::readValue<&P::narrow>},
                                        {"Gamma", &S::readValue<&P::gamma>},
                                        {"BlackPoint", &S::readValue<&P::blackPoint>},
                                        {"WhitePoint", &S::readValue<&P::whitePoint>},
                                        {"NumStripes", &S::readValue<&P::numStripes>},
                                        {"Seed", keywordHandler<Base, &Base::readSeed>},
                                    });
    return table;
}

int ShaderNoisePerlin::readType(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    settings_.type = perlinTypeFromName(name);
    // Rebuilt at once so evaluation sees the new type.
    rebuild();
    return kStreamOk;
}
