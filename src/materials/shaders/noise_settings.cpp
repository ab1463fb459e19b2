/*
 * Implements the helpers shared by the noise settings. These cover name lookups for the 1-based
 * menu values and copying the two colours between a record and the editor rows. They also cover
 * comparing records, and the per-sample steps applied after raw noise: remap, response curve,
 * clamp and output conversion. Colours always go through setColor1 or setColor2, so the straight
 * and premultiplied copies stay in step. buildResponseCurve has to run after gamma changes and
 * before shapeNoiseValue reads the curve; with a gamma of 0 the curve is never read.
 */
#include "materials/shaders/noise_settings.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "materials/shaders/shader_params.h"

namespace {

const char* const kPerlinTypes[] = {"Cloud", "Marble", "Lava"};
const char* const kCellularTypes[] = {"Soft", "Hard", "Rings", "Flat"};
const char* const kMetrics[] = {"Euclidean", "Manhattan", "Chebyshev", "Minkovsky"};

// The value is 1-based. Anything outside 1..count, including 0 and negative values, falls back to
// the first name.
const char* nameOf(const char* const* names, int count, int value) {
    return value >= 1 && value <= count ? names[value - 1] : names[0];
}

// Matching is exact and case-sensitive. A null or unknown text returns 1, so an unrecognised file
// value reads as the first entry instead of failing.
int valueOf(const char* const* names, int count, const char* text) {
    for (int i = 0; i < count; ++i)
        if (text != nullptr && std::strcmp(names[i], text) == 0) return i + 1;
    return 1;
}

}  // namespace

const char kNoiseOpacityHelp[] =
    "If you are using Noise for the Alpha channel\ryou don't have to use this Opacity value."
    "\r\rIn Alpha channels, white is opaque and black\ris transparent.";
const char kNoiseColorsHelp[] =
    "To do simple noise patterns select the Noise\rshader from the RGB menu then use the "
    "color\rpickers in this window.  This will give you\rsimple, two-color noise.\r\rIf you want "
    "more interesting noise patterns,\rchoose the Noise shader from the Alpha\rmenu.  Leaving "
    "the Colors on Black and White\rwill create an alpha channel mask.  Then you\rcan apply "
    "gradients, colors or images as the\rRGB color for the noise.\r\rUsing the Noise shader in "
    "the alpha channel\rlets you stack several Noise shaders on top of\reach other for really "
    "nice effects.";

void noiseColorsIntoRows(const NoiseSettings& s, ShaderParamList& rows, int color1Row,
                         int opacity1Row, int color2Row, int opacity2Row) {
    // The opacity rows carry the alpha separately. The colour rows receive the whole colour, alpha
    // included, but noiseColorsFromRows overwrites that alpha.
    rows[color1Row].color = s.color1;
    rows[opacity1Row].value = s.color1.a;
    rows[color2Row].color = s.color2;
    rows[opacity2Row].value = s.color2.a;
}

void noiseColorsFromRows(NoiseSettings& s, const ShaderParamList& rows, int color1Row,
                         int opacity1Row, int color2Row, int opacity2Row) {
    ColorRGBA c1 = rows[color1Row].color, c2 = rows[color2Row].color;
    // Alpha comes only from the opacity sliders, whatever alpha the colour rows hold.
    c1.a = static_cast<float>(rows[opacity1Row].value);
    c2.a = static_cast<float>(rows[opacity2Row].value);
    // The setters are used instead of plain assignment so the premultiplied copies are refreshed
    // too.
    s.setColor1(c1);
    s.setColor2(c2);
}

const char* perlinTypeName(int type) {
    return nameOf(kPerlinTypes, 3, type);
}
int perlinTypeFromName(const char* text) {
    return valueOf(kPerlinTypes, 3, text);
}
const char* cellularTypeName(int type) {
    return nameOf(kCellularTypes, 4, type);
}
int cellularTypeFromName(const char* text) {
    return valueOf(kCellularTypes, 4, text);
}
const char* cellularMetricName(int metric) {
    return nameOf(kMetrics, 4, metric);
}
int cellularMetricFromName(const char* text) {
    return valueOf(kMetrics, 4, text);
}

void NoiseSettings::setColor1(const ColorRGBA& color) {
    color1 = color;
    color1Premultiplied = color;
    color1Premultiplied.premultiply();
}

void NoiseSettings::setColor2(const ColorRGBA& color) {
    color2 = color;
    color2Premultiplied = color;
    color2Premultiplied.premultiply();
}

bool PerlinNoiseSettings::equals(const PerlinNoiseSettings& o) const {
    // Doubles are compared exactly and colours with nearlyEquals. The name is left out, so a
    // record that matches a preset in every value compares equal to it.
    return type == o.type && color1.nearlyEquals(o.color1) && color2.nearlyEquals(o.color2) &&
           size == o.size && complexity == o.complexity && persistence == o.persistence &&
           stretch == o.stretch && narrow == o.narrow && gamma == o.gamma &&
           blackPoint == o.blackPoint && whitePoint == o.whitePoint && numStripes == o.numStripes &&
           seed == o.seed;
}

bool CellularNoiseSettings::equals(const CellularNoiseSettings& o) const {
    return type == o.type && method == o.method && color1.nearlyEquals(o.color1) &&
           color2.nearlyEquals(o.color2) && size == o.size && stretch == o.stretch &&
           gamma == o.gamma && blackPoint == o.blackPoint && whitePoint == o.whitePoint &&
           seed == o.seed && ringComplexity == o.ringComplexity && exponent == o.exponent &&
           flatQuality == o.flatQuality;
}

void buildResponseCurve(CubicSegment2& curve, double g) {
    const double third = 0.333333333, twoThirds = 0.666666667;
    // Both inner control points lie on the line from (0, g) to (1, 1), at one and two thirds of
    // the way. For gamma 0.5 they are (0.1667, 0.6667) and (0.3333, 0.8333). For gamma -0.5 the x
    // and y roles swap, giving (0.6667, 0.1667) and (0.8333, 0.3333).
    if (g > 0) {
        curve.set(Vector2D(0, 0), Vector2D((1 - g) * third, g + (1 - g) * third),
                  Vector2D((1 - g) * twoThirds, g + (1 - g) * twoThirds), Vector2D(1, 1));
    } else {
        double m = -g;
        curve.set(Vector2D(0, 0), Vector2D(m + (1 - m) * third, (1 - m) * third),
                  Vector2D(m + (1 - m) * twoThirds, (1 - m) * twoThirds), Vector2D(1, 1));
    }
}

float shapeNoiseValue(float o, double blackPoint, double whitePoint, double gamma,
                      const CubicSegment2& curve) {
    double value = o;
    // This step is skipped for the identity range 0..1. Example: black 0.49 and white 0.51 give a
    // width of 0.02, so o = 0.5 maps to 0.5 and o = 0.6 maps to 5.5, which is later clamped to 1.
    if (blackPoint > 0 || whitePoint < 1) {
        double w = whitePoint - blackPoint;
        // Equal points would divide by zero. Any width whose magnitude is under 0.00001, negative
        // ones included, becomes +0.00001.
        if (std::fabs(w) < 0.00001) w = 0.00001;
        value = (value - blackPoint) / w;
    }
    // Only the y polynomial of the cubic is evaluated, with the remapped value used as its
    // parameter.
    if (gamma != 0)
        value = curve.ay * value * value * value + curve.by * value * value + curve.cy * value +
                curve.dy;
    // Clamped before it becomes a float again, so no value overflows.
    if (!(value > 0)) value = 0;  // not-a-number included
    if (value > 1) value = 1;
    return static_cast<float>(value);
}

ColorRGBA lerpColor(const ColorRGBA& a, const ColorRGBA& b, float f) {
    float g = 1.0f - f;
    return ColorRGBA(a.r * g + b.r * f, a.g * g + b.g * f, a.b * g + b.b * f, a.a * g + b.a * f);
}

ColorRGBA noiseOutput(ColorRGBA color, bool grey) {
    if (grey) {
        // The three weights sum to 1. This path reads the premultiplied channels as they are and
        // does not unpremultiply them.
        float level = 0.37333333f * color.r + 0.32f * color.g + 0.30666667f * color.b;
        return ColorRGBA(level, level, level, color.a);
    }
    color.unpremultiply();
    return color;
}

float toFloatClamped(double value) {
    // Infinities clamp to plus or minus FLT_MAX, while NaN is passed through.
    if (std::isnan(value)) return static_cast<float>(value);
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

int truncClamped(double value, int low, int high) {
    // The negated comparison makes NaN fail and give low. Otherwise the value truncates toward
    // zero: with range 0..10, 3.9 gives 3 and 12 gives 10.
    if (!(value >= low)) return low;
    if (value >= high) return high;
    return static_cast<int>(value);
}
