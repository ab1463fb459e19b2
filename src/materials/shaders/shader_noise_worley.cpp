/*
 * Cellular Noise keeps its parameters in settings_, filled from editor rows, presets or keyword
 * lines, and rebuild remakes the CellularNoise generator, whose constructor builds its ring
 * tables, plus the gamma curve when gamma is not 0. applyEditorValues and every keyword handler
 * defined here end in rebuild. evaluate reads a flat slice of the noise at the stretched
 * coordinate, shapes it with the black and white points and curve, and blends two premultiplied
 * colours.
 */
#include "materials/shaders/shader_noise_worley.h"

#include <memory>

#include "materials/shaders/noise_presets.h"
#include "materials/shaders/shader_editors.h"

namespace {

// Rows of the "Cellular Noise Editor".
enum Row {
    // Row indices as editorRows adds them; dividers take rows 1, 8, 13 and 17, so any change there
    // needs renumbering here.
    kPresets = 0,
    kType = 2,
    kMethod = 3,
    kColor1 = 4,
    kOpacity1 = 5,
    kColor2 = 6,
    kOpacity2 = 7,
    kSize = 9,
    kBlackWhite = 10,
    kGamma = 11,
    kStretch = 12,
    kRings = 14,
    kStarry = 15,
    kFlat = 16,
    kSeed = 18,
};

// Editor window position shared by every Cellular Noise shader and handed by address to
// runNoiseEditor.
int gEditorX = -10000;
int gEditorY = -10000;

}  // namespace

ShaderNoiseWorley::ShaderNoiseWorley() {
    resetToDefaults();
    cellularNoisePresets();
}

void ShaderNoiseWorley::resetToDefaults() {
    setKind(kShaderNoiseWorley);
    // Only the name survives a reset.
    std::string name = settings_.name;
    settings_ = CellularNoiseSettings();
    settings_.name = name;
    // Built directly rather than through rebuild; in its argument order: soft cells, Euclidean
    // metric, frequency 0.2 (size 5), seed 50, ring complexity 5, exponent 5 and flat quality 1.
    // No response curve is built here.
    generator_ = CellularNoise(kCellularSoft, kMetricEuclidean, 0.2f, 50, 5, 5.0f, 1);
}

void ShaderNoiseWorley::rebuild() {
    const CellularNoiseSettings& s = settings_;
    // The constructor builds the ring tables, so evaluation only reads.
    generator_ =
        CellularNoise(s.type, s.method, toFloatClamped(1.0 / s.size), static_cast<int>(s.seed),
                      s.ringComplexity, toFloatClamped(s.exponent), s.flatQuality);
    // With gamma 0 curve_ keeps whatever it held.
    if (s.gamma != 0) buildResponseCurve(curve_, s.gamma);
}

ColorRGBA ShaderNoiseWorley::evaluate(bool grey, double u, double v, double, double, double,
                                      bool) const {
    const CellularNoiseSettings& s = settings_;
    // u and v are first rounded to float precision; z stays 0, so the pattern is one flat slice of
    // the noise.
    double point[3] = {static_cast<float>(u), static_cast<float>(v), 0.0};
    // Stretch 4 turns v = 2 into 0.5, lengthening cells fourfold along v; a negative stretch
    // divides u instead and flips its sign.
    if (s.stretch > 0)
        point[1] = toFloatClamped(v / s.stretch);
    else if (s.stretch < 0)
        point[0] = toFloatClamped(u / s.stretch);
    // The generator's tables were built by rebuild: value() only reads it.
    float o = const_cast<CellularNoise&>(generator_).value(point);
    o = shapeNoiseValue(o, s.blackPoint, s.whitePoint, s.gamma, curve_);
    // Unlike Cloudy Noise there is no marble path: every type blends the two colours by the shaped
    // value.
    return noiseOutput(lerpColor(s.color1Premultiplied, s.color2Premultiplied, o), grey);
}

// -------------------------------------------------------------- editor

ShaderParamList ShaderNoiseWorley::editorRows() const {
    const CellularNoiseSettings& s = settings_;
    ShaderParamList rows;
    std::vector<ShaderMenuItem> presets;
    int id = 1;
    // Preset ids are 1-based in list order; the menu starts at -1, no preset.
    for (const CellularNoiseSettings& p : cellularNoisePresets()) presets.push_back({p.name, id++});
    rows.addMenu("Presets", presets, -1, false).blinkOnFocus = true;
    rows.addDivider();
    // Type and method ids 1 to 4 go straight into settings_.type and settings_.method.
    rows.addMenu("Noise Type",
                 {{"Soft Cells", 1}, {"Hard Cells", 2}, {"Ring Cells", 3}, {"Flat Cells", 4}},
                 s.type, true, "Select the noise type");
    rows.addMenu("Noise Method",
                 {{"Circular", 1}, {"Squarish 1", 2}, {"Squarish 2", 3}, {"Starry", 4}}, s.method,
                 true, "Select the noise method");
    rows.addColor("Color 1", s.color1,
                  "Select the pattern colors.\rNoise varies between two colors and two\rlevels of "
                  "opacity.",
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
    rows.addDoubleSlider("Black/White Points", 0, 1, 2, s.blackPoint, s.whitePoint,
                         "Sets the hard mix between Color 1 or Color 2");
    rows.addSlider("Gamma", -1, 1, 2, s.gamma,
                   "Pushes the smooth mix more toward Color 1 or Color 2");
    rows.addSlider("Stretch", -100, 100, 1, s.stretch,
                   "Pulls the noise in a horizontal or vertical direction");
    rows.addDivider();
    // The ranges 1..20, 0..10 and 1..5 limit only the editor; readSwitchValue takes stored
    // integers without these limits.
    rows.addSlider("Ring Complexity", 1, 20, 0, s.ringComplexity,
                   "Sets the complexity of the Rings Noise Type");
    rows.addSlider("Starry Size", 0, 10, 1, s.exponent, "Sets the size of the Starry Noise Type");
    rows.addSlider("Flat Cell Quality (Slow)", 1, 5, 0, s.flatQuality,
                   "Sets the anti-aliasing for the Flat Cells");
    rows.addDivider();
    rows.addSlider("Random Seed", 1, 100, 0, s.seed, "Creates variations on the same settings");
    return rows;
}

void ShaderNoiseWorley::loadPresetIntoRows(ShaderParamList& rows, int preset) {
    // preset must be a valid 0-based index below the preset count; only the rows are changed.
    const CellularNoiseSettings& p = cellularNoisePresets()[static_cast<size_t>(preset)];
    rows[kType].selectedId = p.type;
    rows[kMethod].selectedId = p.method;
    noiseColorsIntoRows(p, rows, kColor1, kOpacity1, kColor2, kOpacity2);
    rows[kSize].value = p.size;
    rows[kBlackWhite].value = p.blackPoint;
    rows[kBlackWhite].value2 = p.whitePoint;
    rows[kGamma].value = p.gamma;
    rows[kStretch].value = p.stretch;
    rows[kRings].value = p.ringComplexity;
    rows[kStarry].value = p.exponent;
    rows[kFlat].value = p.flatQuality;
    rows[kSeed].value = p.seed;
}

void ShaderNoiseWorley::applyEditorValues(const ShaderParamList& constRows) {
    // The rows are edited in place: a chosen preset is loaded into them and the menu cleared.
    ShaderParamList& rows = const_cast<ShaderParamList&>(constRows);
    int preset = takePresetChoice(rows, kPresets, cellularNoisePresets().size());
    if (preset >= 0) {
        loadPresetIntoRows(rows, preset);
        rows.showAllValues();
        // The second pass takes the loaded rows into settings_ like hand-edited ones, so rebuild
        // runs in both the inner and the outer call.
        applyEditorValues(rows);
    } else {
        CellularNoiseSettings& s = settings_;
        s.type = rows[kType].selectedId;
        s.method = rows[kMethod].selectedId;
        noiseColorsFromRows(s, rows, kColor1, kOpacity1, kColor2, kOpacity2);
        s.size = rows[kSize].value;
        s.blackPoint = rows[kBlackWhite].value;
        s.whitePoint = rows[kBlackWhite].value2;
        s.gamma = rows[kGamma].value;
        s.stretch = rows[kStretch].value;
        // The two integer fields are truncated and kept in int range: a slider value of 3.7 gives
        // 3.
        s.ringComplexity = truncClamped(rows[kRings].value, -0x7fffffff, 0x7fffffff);
        s.exponent = rows[kStarry].value;
        s.flatQuality = truncClamped(rows[kFlat].value, -0x7fffffff, 0x7fffffff);
        // The seed is clamped to 0..0x7fffffff: 42.9 gives 42, -5 gives 0.
        s.seed = static_cast<std::uint32_t>(truncClamped(rows[kSeed].value, 0, 0x7fffffff));
    }
    // Cleared to no selection, as editorRows builds the menu.
    rows[kPresets].selectedId = -1;
    rebuild();
}

bool ShaderNoiseWorley::openEditor(void* ownerWindow, int, bool justPicked) {
    return runNoiseEditor("Cellular Noise Editor", 485, 640, &gEditorX, &gEditorY, ownerWindow,
                          justPicked);
}

// -------------------------------------------------------------- keywords

int ShaderNoiseWorley::writeCommands(CommandIO& io) {
    Shader::writeCommands(io);
    const CellularNoiseSettings& s = settings_;
    // Type and method go out by name, ring complexity and flat quality as integers, colours as
    // stored in color1 and color2; only the last write's result is returned.
    io.writeFormatted("Type \"%s\"\n", cellularTypeName(s.type));
    io.writeFormatted("Method \"%s\"\n", cellularMetricName(s.method));
    io.writeFormatted("Color1 %g %g %g %g\n", s.color1.r, s.color1.g, s.color1.b, s.color1.a);
    io.writeFormatted("Color2 %g %g %g %g\n", s.color2.r, s.color2.g, s.color2.b, s.color2.a);
    io.writeFormatted("Size %g\n", s.size);
    io.writeFormatted("Stretch %g\n", s.stretch);
    io.writeFormatted("BlackPoint %g\n", s.blackPoint);
    io.writeFormatted("WhitePoint %g\n", s.whitePoint);
    io.writeFormatted("Gamma %g\n", s.gamma);
    io.writeFormatted("RingComplexity %d\n", s.ringComplexity);
    io.writeFormatted("Exponent %g\n", s.exponent);
    io.writeFormatted("FlatQuality %d\n", s.flatQuality);
    return io.writeFormatted("Seed %lu\n", static_cast<unsigned long>(s.seed));
}

template <int CellularNoiseSettings::*Field>
int ShaderNoiseWorley::readSwitchValue(CommandIO& io, CommandEnabler& target) {
    // The cast requires target to be a ShaderNoiseWorley, as it is when the table comes from its
    // commandTable.
    auto& shader = static_cast<ShaderNoiseWorley&>(target);
    int value;
    // A bad integer stops reading with the field unchanged.
    if (io.readSwitch(&value) != 0) return kStreamError;
    shader.settings_.*Field = value;
    // Each integer field rebuilds the generator at once, since both are constructor arguments.
    shader.rebuild();
    return kStreamOk;
}

const KeywordTable& ShaderNoiseWorley::keywords() {
    using S = ShaderNoiseWorley;
    using C = CellularNoiseSettings;
    // Integer fields use readSwitchValue and other numbers readValue; colours and seed use Base's
    // shared handlers.
    static const KeywordTable table(Shader::baseKeywords(),
                                    {
                                        {"Type", keywordHandler<S, &S::readType>},
                                        {"Method", keywordHandler<S, &S::readMethod>},
                                        {"Color1", keywordHandler<Base, &Base::readColor1>},
                                        {"Color2", keywordHandler<Base, &Base::readColor2>},
                                        {"Size", &S::readValue<&C::size>},
                                        {"Stretch", &S::readValue<&C::stretch>},
                                        {"Gamma", &S::readValue<&C::gamma>},
                                        {"BlackPoint", &S::readValue<&C::blackPoint>},
                                        {"WhitePoint", &S::readValue<&C::whitePoint>},
                                        {"Seed", keywordHandler<Base, &Base::readSeed>},
                                        {"RingComplexity", &S::readSwitchValue<&C::ringComplexity>},
                                        {"Exponent", &S::readValue<&C::exponent>},
                                        {"FlatQuality", &S::readSwitchValue<&C::flatQuality>},
                                    });
    return table;
}

int ShaderNoiseWorley::readType(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The name is mapped to a type and the generator rebuilt so evaluation sees it at once.
    settings_.type = cellularTypeFromName(name);
    rebuild();
    return kStreamOk;
}

int ShaderNoiseWorley::readMethod(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // As readType, for the distance metric.
    settings_.method = cellularMetricFromName(name);
    rebuild();
    return kStreamOk;
}
