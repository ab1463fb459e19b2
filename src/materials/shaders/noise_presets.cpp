/*
 * Turns two constant tables of preset rows into the vectors of noise settings returned by
 * perlinNoisePresets() and cellularNoisePresets(). Each function fills its vector once, in a
 * function-local static set up by a lambda. The first call therefore pays the cost, and later
 * calls return the same object. C++ runs that initialisation only once, even when threads race on
 * the first call. Rows are copied field by field in table order, and colours go through setColor1
 * and setColor2 so the premultiplied copies match. Moving or inserting a row changes which preset
 * each menu id picks.
 */
#include "materials/shaders/noise_presets.h"

namespace {

// One Perlin preset. The field order must match the initialisers below, so a new field has to be
// added to every row in the same position. Colours are not stored here; perlinNoisePresets
// supplies them.
struct PerlinRow {
    const char* name;
    int type;
    double size, complexity, stretch, persistence, gamma, blackPoint, whitePoint, narrow,
        numStripes;
    std::uint32_t seed;
};

// Row type values are the PerlinNoiseType constants. Anxiety, Erosion and Camo squeeze the
// black-to-white range to a few hundredths, so shapeNoiseValue turns their noise into nearly two
// levels. Scratches, Sparse Speckles and Speckles put the black point above the white point, so
// the remap divides by a negative width and reverses the ramp.
const PerlinRow kPerlinRows[] = {
    {"Anxiety", kPerlinCloud, 19, 5, 6.7, 0.5, 0, 0.49, 0.51, 1, 5, 52},
    {"Camo", kPerlinCloud, 6.8, 1, 1, 0.5, 0, 0.52, 0.53, 1, 5, 57},
    {"Cloud Cover", kPerlinCloud, 5, 5, 1, 0.5, 0, 0, 1, 1, 5, 50},
    {"Clouds", kPerlinCloud, 5, 5, 1, 0.5, 0, 0.49, 0.76, 1, 5, 50},
    {"Clouds-Sparse", kPerlinCloud, 5, 5, 1, 0.5, 0, 0.58, 0.76, 1, 5, 72},
    {"Dense Brushing", kPerlinCloud, 16.8, 6, 21.1, 0.5, 0.23, 0, 1, 1, 5, 50},
    {"Drips", kPerlinLava, 25.7, 1, 13.3, 0.5, 0, 0.67, 0.71, 1, 5, 47},
    {"Erosion", kPerlinCloud, 5, 5, 1, 0.5, 0, 0.49, 0.51, 1, 5, 50},
    {"Flames", kPerlinMarble, 14.5, 1, 0, 0.5, 0.7, 0, 1, 1, 3, 49},
    {"Fluffy", kPerlinLava, 5, 5, 1, 0.5, 0, 0, 1, 1, 5, 50},
    {"Grainy", kPerlinCloud, 92.5, 1, 1, 0.5, 0, 0.37, 0.71, 1, 5, 48},
    {"Marble Veins", kPerlinLava, 6.3, 2, -4.4, 0.5, 0.56, 0.33, 0.63, 1, 5, 62},
    {"Random Dots", kPerlinLava, 16.8, 1, 0, 0.5, 0, 0.67, 0.71, 1, 5, 50},
    {"Scratches", kPerlinCloud, 68.1, 4, -22.2, 0.5, 0.39, 0.77, 0.63, 1, 5, 54},
    {"Sparse Speckles", kPerlinCloud, 53.4, 5, 1.1, 0.5, -0.32, 1, 0.75, 1, 5, 50},
    {"Speckles", kPerlinCloud, 118.9, 5, 1.1, 0.5, 0.03, 1, 0.61, 1, 5, 50},
    {"Streaks-Smooth", kPerlinCloud, 5.7, 5, 100, 0.5, 0.18, 0, 1, 1, 5, 50},
    {"Streaks-Sparse", kPerlinCloud, 16.8, 6, 21.1, 0.5, 0.69, 0.31, 0.38, 1, 5, 38},
    {"Torn", kPerlinMarble, 4.1, 5, 1, 0.5, 0, 0.52, 0.85, 0.64, 10, 50},
    {"Torn Frosting", kPerlinMarble, 5, 5, 1, 0.5, 0, 0, 1, 1, 5, 50},
};

// The type and method values are the 1-based values read by cellularTypeName and
// cellularMetricName. For example, Trippy Squares (3, 3) is Rings with the Chebyshev metric.
struct CellularRow {
    const char* name;
    int type, method;
    ColorRGBA color1, color2;
    double size, stretch, gamma, blackPoint, whitePoint;
    std::uint32_t seed;
    int ringComplexity;
    double exponent;
    int flatQuality;
};

// Colours are straight RGBA, with alpha 1 in every row, and are passed unchanged to the setters.
const CellularRow kCellularRows[] = {
    {"Cellular", 1, 1, {0, 0, 0, 1}, {1, 1, 1, 1}, 5, 1, 0, 0, 1, 50, 5, 5, 1},
    {"Spots", 1, 1, {1, 1, 0, 1}, {0, 0, 0, 1}, 10, 1, 0, 0, 0.3, 50, 5, 5, 1},
    {"Gravel",
     2,
     1,
     {0.07f, 0.07f, 0.07f, 1},
     {0.7f, 0.7f, 0.7f, 1},
     20,
     1,
     1,
     0,
     0.3,
     72,
     5,
     5,
     1},
    {"Tile", 2, 1, {0, 0, 0, 1}, {0.9f, 0.9f, 0.9f, 1}, 5, 1, 1, 0, 0.08, 56, 5, 5, 1},
    {"Multi-Tile", 4, 1, {0, 0, 0, 1}, {1, 1, 1, 1}, 5, 1, 0, 0, 1, 50, 5, 5, 1},
    {"Trippy Circles", 3, 1, {0, 0, 1, 1}, {1, 1, 0, 1}, 4, 1, 0, 0, 1, 50, 20, 5, 1},
    {"Trippy Squares", 3, 3, {0, 0, 1, 1}, {1, 1, 0, 1}, 4, 1, 0, 0, 1, 50, 20, 5, 1},
    {"Starry Night", 1, 4, {1, 1, 0.9f, 1}, {0, 0, 0, 1}, 10, 1, -0.75, 0.5, 1, 50, 20, 2, 1},
};

}  // namespace

const std::vector<PerlinNoiseSettings>& perlinNoisePresets() {
    static const std::vector<PerlinNoiseSettings> presets = [] {
        std::vector<PerlinNoiseSettings> list;
        for (const PerlinRow& row : kPerlinRows) {
            PerlinNoiseSettings s;
            // Flames is the only Perlin row with colours other than black and white. It is matched
            // by its name, so renaming that row would give it the black-and-white default.
            bool flames = std::string(row.name) == "Flames";
            s.setColor1(flames ? ColorRGBA(0.72549f, 0, 0.05098f, 1) : ColorRGBA(0, 0, 0, 1));
            s.setColor2(flames ? ColorRGBA(0.976471f, 0.901961f, 0, 1) : ColorRGBA(1, 1, 1, 1));
            s.name = row.name;
            s.type = row.type;
            s.size = row.size;
            s.complexity = row.complexity;
            s.stretch = row.stretch;
            s.persistence = row.persistence;
            s.gamma = row.gamma;
            s.blackPoint = row.blackPoint;
            s.whitePoint = row.whitePoint;
            s.narrow = row.narrow;
            s.numStripes = row.numStripes;
            s.seed = row.seed;
            list.push_back(s);
        }
        return list;
    }();
    return presets;
}

const std::vector<CellularNoiseSettings>& cellularNoisePresets() {
    static const std::vector<CellularNoiseSettings> presets = [] {
        std::vector<CellularNoiseSettings> list;
        // Same field-by-field copy as the Perlin list, except that each row carries its own two
        // colours.
        for (const CellularRow& row : kCellularRows) {
            CellularNoiseSettings s;
            s.setColor1(row.color1);
            s.setColor2(row.color2);
            s.name = row.name;
            s.type = row.type;
            s.method = row.method;
            s.size = row.size;
            s.stretch = row.stretch;
            s.gamma = row.gamma;
            s.blackPoint = row.blackPoint;
            s.whitePoint = row.whitePoint;
            s.seed = row.seed;
            s.ringComplexity = row.ringComplexity;
            s.exponent = row.exponent;
            s.flatQuality = row.flatQuality;
            list.push_back(s);
        }
        return list;
    }();
    return presets;
}
