// The parameter records of the noise shaders, with the same layout as the
// records of their preset tables, and the steps the two shaders share:
// black and white points, the gamma response curve, the clamp and the
// colour output.
#pragma once

#include <string>

#include "core/color.h"
#include "geometry/cubic_segment2.h"

enum PerlinNoiseType : int { kPerlinCloud = 1, kPerlinMarble = 2, kPerlinLava = 3 };

struct NoiseSettings {
    // Stores a colour straight and premultiplied (ColorRGBA::premultiply).
    void setColor1(const ColorRGBA& color);
    void setColor2(const ColorRGBA& color);

    ColorRGBA color1{0, 0, 0, 1};
    ColorRGBA color2{1, 1, 1, 1};
    ColorRGBA color1Premultiplied{0, 0, 0, 1};
    ColorRGBA color2Premultiplied{1, 1, 1, 1};
    // The preset name; empty in a shader's own record.
    std::string name;
};

struct PerlinNoiseSettings : NoiseSettings {
    void copyFrom(const PerlinNoiseSettings& other) { *this = other; }
    // Every value but the name; colours within 0.001.
    bool equals(const PerlinNoiseSettings& other) const;

    int type = kPerlinCloud;
    double size = 5.0;
    double complexity = 5.0;
    double stretch = 1.0;
    double persistence = 0.5;
    double gamma = 0.0;
    double blackPoint = 0.0;
    double whitePoint = 1.0;
    double narrow = 1.0;
    double numStripes = 5.0;
    std::uint32_t seed = 50;
};

struct CellularNoiseSettings : NoiseSettings {
    void copyFrom(const CellularNoiseSettings& other) { *this = other; }
    bool equals(const CellularNoiseSettings& other) const;

    int type = 1;    // CellularType: Soft
    int method = 1;  // CellularMetric: Euclidean
    double size = 5.0;
    double stretch = 1.0;
    double gamma = 0.0;
    double blackPoint = 0.0;
    double whitePoint = 1.0;
    std::uint32_t seed = 50;
    int ringComplexity = 5;
    double exponent = 5.0;
    int flatQuality = 1;
};

class ShaderParamList;

// The colour rows of the noise editors: a colour row and an opacity slider
// per colour. Into the rows, and back into a record (straight and
// premultiplied).
void noiseColorsIntoRows(const NoiseSettings& s, ShaderParamList& rows, int color1Row,
                         int opacity1Row, int color2Row, int opacity2Row);
void noiseColorsFromRows(NoiseSettings& s, const ShaderParamList& rows, int color1Row,
                         int opacity1Row, int color2Row, int opacity2Row);
// The help texts the two noise editors share: of the opacity sliders and of
// the colour rows.
extern const char kNoiseOpacityHelp[];
extern const char kNoiseColorsHelp[];

// "Cloud", "Marble", "Lava" ("Cloud" for any other value) and back (1 for
// any other text).
const char* perlinTypeName(int type);
int perlinTypeFromName(const char* text);
// "Soft", "Hard", "Rings", "Flat"; "Euclidean", "Manhattan", "Chebyshev",
// "Minkovsky"; any other value the first name, any other text 1.
const char* cellularTypeName(int type);
int cellularTypeFromName(const char* text);
const char* cellularMetricName(int metric);
int cellularMetricFromName(const char* text);

// The gamma curve of a gamma other than 0: a cubic from (0, 0) to (1, 1)
// lifted above the diagonal for a positive gamma, lowered for a negative one.
void buildResponseCurve(CubicSegment2& curve, double gamma);
// Steps shared by the noise shaders: a noise value o in 0..1 remapped
// through the black and white points, bent by the curve when gamma is not
// 0, and clamped to 0..1.
float shapeNoiseValue(float o, double blackPoint, double whitePoint, double gamma,
                      const CubicSegment2& curve);
// The shader output of a premultiplied colour: with grey the luminance in
// r, g, b and the colour's alpha; otherwise the colour un-premultiplied.
ColorRGBA noiseOutput(ColorRGBA color, bool grey);
// lerp(a, b, f) = a (1 - f) + b f per channel, single precision.
ColorRGBA lerpColor(const ColorRGBA& a, const ColorRGBA& b, float f);

// A double as a float, clamped to the float range (not-a-number stays so):
// file values of any size convert without overflow.
float toFloatClamped(double value);
// A double truncated to an int within [low, high]; not-a-number gives low.
int truncClamped(double value, int low, int high);
