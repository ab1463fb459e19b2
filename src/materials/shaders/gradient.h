// Colour ramps over the positions 0 to 1.
//
// A Gradient keeps two lists of stops sorted by position: colour stops give
// the colour and opacity stops give the opacity (their red channel, 65535
// opaque). Neighbouring stops blend through the first stop's midpoint and the
// gradient's smoothness, in RGB, in HSV, or in the brightness-keeping
// "Special RGB" mode. Positions outside 0..1 are brought in by a wrap rule.
// The gradient's type (linear, radial, ...) is only carried here: the code
// that lays the gradient out in space reads it.
#pragma once

#include <iosfwd>
#include <vector>

#include "core/color.h"
#include "core/color16.h"
#include "core/command_enabler.h"
#include "core/grow_array.h"

enum GradientType : int {
    kGradientLinear = 0,
    kGradientRadial = 1,
    kGradientMirrorWrap = 2,
    kGradientCircle = 3,
    kGradientSquare = 4,
    kGradientTriangle = 5,
};

enum InterpType : int {
    kInterpRgb = 0,
    kInterpHsv = 1,
    kInterpSpecialRgb = 2,
    kInterpColorWheel = 3,
};

// How a position outside 0..1 and an offset are handled.
enum GradientWrap : int {
    kWrapNone = 0,
    kWrapRepeat = 1,
    kWrapMirror = 2,
    kWrapClamp = 3,
    kWrapClearOutside = 4,
};

class ColorStop : public CommandEnabler {
public:
    // Mid grey (32896) at position 0, midpoint 0.5.
    ColorStop();
    // An RGB stop.
    ColorStop(double position, int red, int green, int blue);

    const char* className() const override { return "ColorStop"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Colour, position, midpoint and selection.
    void assign(const ColorStop& other) { *this = other; }
    // Equal colour (Color16::equals) and exactly equal position.
    bool equals(const ColorStop& other) const;

    Color16 color{32896, 32896, 32896, Color16::kRgb};
    double position = 0.0;
    double midPoint = 0.5;
    bool selected = false;

private:
    int readRgb(CommandIO& io);
    int readHsv(CommandIO& io);
    int readPosition(CommandIO& io);
    int readMidPoint(CommandIO& io);
    int readEnd(CommandIO& io);
};

std::ostream& operator<<(std::ostream& out, const ColorStop& stop);

using StopList = GrowArray<ColorStop>;

class Gradient : public CommandEnabler {
public:
    Gradient() = default;
    Gradient(const Gradient& other) : CommandEnabler() { assign(other); }
    Gradient& operator=(const Gradient& other) {
        assign(other);
        return *this;
    }

    const char* className() const override { return "Gradient"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Type, interpolation, smoothness and both stop lists.
    void assign(const Gradient& other);
    // Empties both lists and restores the defaults.
    void reset();
    // The built-in ramps, each starting from reset.
    void setPlainWhite();
    void setSoftBand();
    void setNarrowBand();

    // Evaluation. index receives where the position fell: -1 without
    // stops, -2 before the first stop, the stop count + 2 after the last,
    // else a stop index (see stopColorAt).
    Color16 stopColorAt(const StopList& list, double position, bool forceRgb, double offset,
                        int wrap, int* index) const;
    // The colour from the colour stops and the opacity (red / 65535) from the
    // opacity stops.
    void colorAt(double position, Color16* color, double* opacity, double offset, int wrap) const;
    // The same as floats 0..1.
    void colorAtRGBA(double position, ColorRGBA* out, double offset, int wrap, int* colorIndex,
                     int* opacityIndex) const;
    void opacityAt(double position, float* out, double offset, int wrap, int* index) const;
    // Some opacity stop has a channel below 65535.
    bool hasTranslucentStop() const;

    // Stop lists. Each operation on a list by index ignores indexes outside
    // the list.
    static int indexOfStop(const StopList& list, const ColorStop& stop);
    ColorStop* findColorStop(const ColorStop& stop);
    ColorStop* findOpacityStop(const ColorStop& stop);
    // Appends a copy, sorts, and returns the first stop equal to it.
    static ColorStop* insertStop(StopList& list, const ColorStop& stop);
    ColorStop* addColorStop(const ColorStop& stop) { return insertStop(colorStops, stop); }
    ColorStop* addOpacityStop(const ColorStop& stop) { return insertStop(opacityStops, stop); }
    // Copies stop into list[index], sorts, and returns the index of the first
    // stop equal to it; -1 for an index outside the list.
    static int replaceStop(StopList& list, int index, const ColorStop& stop);
    int replaceColorStop(int index, const ColorStop& stop) {
        return replaceStop(colorStops, index, stop);
    }
    int replaceOpacityStop(int index, const ColorStop& stop) {
        return replaceStop(opacityStops, index, stop);
    }
    void deleteColorStop(int index) { deleteStop(colorStops, index); }
    void deleteOpacityStop(int index) { deleteStop(opacityStops, index); }
    void deleteColorStopEqual(const ColorStop& stop);
    void deleteOpacityStopEqual(const ColorStop& stop);
    // Ascending position; equal positions keep their order among themselves
    // only as far as the exchange sort leaves them.
    static void sortStops(StopList& list);

    // Selection.
    void deselectAllStops();
    void selectColorStopAt(int index, bool keep) { selectAt(colorStops, index, keep); }
    void selectOpacityStopAt(int index, bool keep) { selectAt(opacityStops, index, keep); }
    void selectColorStop(const ColorStop& stop, bool keep) { selectEqual(colorStops, stop, keep); }
    void selectOpacityStop(const ColorStop& stop, bool keep) {
        selectEqual(opacityStops, stop, keep);
    }
    bool isColorStopSelected(int index) const { return isSelected(colorStops, index); }
    bool isOpacityStopSelected(int index) const { return isSelected(opacityStops, index); }
    int firstSelectedColorStop() const { return firstSelected(colorStops); }
    int firstSelectedOpacityStop() const { return firstSelected(opacityStops); }
    std::vector<int> collectSelectedColorStops() const { return selectedIndexes(colorStops); }
    std::vector<int> collectSelectedOpacityStops() const { return selectedIndexes(opacityStops); }
    std::vector<double> selectedColorStopPositions() const { return selectedPositions(colorStops); }
    std::vector<double> selectedOpacityStopPositions() const {
        return selectedPositions(opacityStops);
    }
    std::vector<ColorStop> copySelectedColorStops() const { return selectedCopies(colorStops); }
    std::vector<ColorStop> copySelectedOpacityStops() const { return selectedCopies(opacityStops); }
    void duplicateSelectedColorStops() { duplicateSelected(colorStops); }
    void duplicateSelectedOpacityStops() { duplicateSelected(opacityStops); }
    void setSelectedColorStopsColor(const Color16& color) { setSelectedColor(colorStops, color); }
    void setSelectedOpacityStopsColor(const Color16& color) {
        setSelectedColor(opacityStops, color);
    }
    // Shifts one channel (1 red, 2 green, 3 blue, 4 hue, 5 saturation,
    // 6 value) of every selected colour stop, and of extra when given, by
    // amount 8-bit steps.
    void offsetSelectedColorStops(int channel, double amount, ColorStop* extra);
    // Shifts red, green and blue of every selected opacity stop (channel 7).
    void offsetSelectedOpacityStops(int channel, double amount, ColorStop* extra);

    int type = kGradientLinear;
    int interpType = kInterpSpecialRgb;
    double interpSmoothness = 1.0;
    StopList colorStops;
    StopList opacityStops;

private:
    int blendChannels(const StopList& list, double position, bool forceRgb, double offset, int wrap,
                      int* index, std::uint16_t out[3]) const;
    static void deleteStop(StopList& list, int index);
    static void selectAt(StopList& list, int index, bool keep);
    static void selectEqual(StopList& list, const ColorStop& stop, bool keep);
    static bool isSelected(const StopList& list, int index);
    static int firstSelected(const StopList& list);
    static std::vector<int> selectedIndexes(const StopList& list);
    static std::vector<double> selectedPositions(const StopList& list);
    static std::vector<ColorStop> selectedCopies(const StopList& list);
    static void duplicateSelected(StopList& list);
    static void setSelectedColor(StopList& list, const Color16& color);

    int readType(CommandIO& io);
    int readInterpType(CommandIO& io);
    int readSmoothness(CommandIO& io);
    int readBegin(CommandIO& io);
};

// Brings a position into 0..1 by a wrap rule (kWrapNone returns position
// unchanged). clamped is set when clamp or clear-outside met a position
// outside 0..1. Positions that are not finite give 0.
double wrapGradientPosition(double position, double offset, int wrap, bool* outside);

// "Linear", ... "Triangle"; null outside 0..5.
const char* gradientTypeName(int type);
// "RGB", "HSV", "Special RGB", "Color Wheel"; null outside 0..3.
const char* interpTypeName(int type);

// The angle in degrees, 0 to 360, of the direction (x, y) measured from
// straight down (0, -1) towards +x.
double directionAngleDegrees(double x, double y);
