/*
 * Implements colour stops and gradients: evaluating a colour and an opacity at a position, editing
 * and selecting stops, and reading and writing both as keyword commands. Evaluation runs from
 * colorAt, colorAtRGBA or opacityAt through stopColorAt or directly into blendChannels, which
 * wraps the position with wrapGradientPosition, finds the stop or pair of stops around it and
 * blends their channels through the first stop's midpoint. That search assumes each list is sorted
 * by position, which insertStop and replaceStop restore through sortStops after every change,
 * while readBegin appends stops in file order. While reading, readBegin appends a default stop and
 * pushes it as the current object, so the following lines go to ColorStop's table until its "end"
 * pops it.
 */
#include "materials/shaders/gradient.h"

#include <cmath>
#include <cstring>
#include <ostream>

#include "core/vector.h"

namespace {

// Each name's index is its enum value: lookupName's result is stored straight into type or
// interpType, and the counts 6 and 4 used below must match these arrays.
const char* const kTypeNames[] = {"Linear", "Radial", "MirrorWrap", "Circle", "Square", "Triangle"};
const char* const kInterpNames[] = {"RGB", "HSV", "Special RGB", "Color Wheel"};

// Truncates toward zero through int, then narrows to 16 bits.
std::uint16_t channelOf(double value) {
    return static_cast<std::uint16_t>(static_cast<int>(value));
}

// The three channels a blend mode works on.
void channelsOf(const Color16& c, bool hsv, double out[3]) {
    // HSV and Color Wheel blend hue, saturation and value; every other mode blends red, green and
    // blue.
    if (hsv) {
        out[0] = c.hue(), out[1] = c.saturation(), out[2] = c.value();
    } else {
        out[0] = c.red(), out[1] = c.green(), out[2] = c.blue();
    }
}

// A three-channel stop value read as doubles and truncated to 16 bits. A
// value outside 0..65535 is clipped, so a damaged file cannot wrap a channel.
bool readChannels(CommandIO& io, int out[3]) {
    double values[3];
    if (io.readVector3(values) != 0) return false;
    for (int i = 0; i < 3; ++i) {
        // NaN fails both comparisons below and would otherwise reach the int cast; other values
        // clip, so -5 gives 0, 70000 gives 65535 and 1234.9 gives 1234.
        double v = std::isnan(values[i]) ? 0.0 : values[i];
        out[i] = v < 0 ? 0 : v > 65535 ? 65535 : static_cast<int>(v);
    }
    return true;
}

// Exact, case-sensitive match; -1 when no name matches.
int lookupName(const char* const* names, int count, const char* text) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], text) == 0) return i;
    return -1;
}

}  // namespace

const char* gradientTypeName(int type) {
    return type >= 0 && type < 6 ? kTypeNames[type] : nullptr;
}

const char* interpTypeName(int type) {
    return type >= 0 && type < 4 ? kInterpNames[type] : nullptr;
}

// ---------------------------------------------------------------- ColorStop

ColorStop::ColorStop() = default;

ColorStop::ColorStop(double position, int red, int green, int blue)
    : color(red, green, blue, Color16::kRgb), position(position) {}

// Position is compared exactly, and midPoint and selected are ignored, so stops differing only in
// those count as equal for indexOfStop, selectEqual and the delete-by-value calls.
bool ColorStop::equals(const ColorStop& other) const {
    return color.equals(other.color) && position == other.position;
}

// An HSV stop is written as HSVColor so that readHsv restores its model; the returned value is
// that of the final MidPoint write.
int ColorStop::writeCommands(CommandIO& io) {
    if (color.model() == Color16::kHsv)
        io.writeFormatted("HSVColor %d %d %d\n", color.hue(), color.saturation(), color.value());
    else
        io.writeFormatted("RGBColor %d %d %d\n", color.red(), color.green(), color.blue());
    io.writeFormatted("Position %f\n", position);
    return io.writeFormatted("MidPoint %f\n", midPoint);
}

const KeywordTable& ColorStop::keywords() {
    // Color is read exactly as RGBColor; the function-local static builds the table once.
    static const KeywordTable table({
        {"RGBColor", keywordHandler<ColorStop, &ColorStop::readRgb>},
        {"Color", keywordHandler<ColorStop, &ColorStop::readRgb>},
        {"HSVColor", keywordHandler<ColorStop, &ColorStop::readHsv>},
        {"Position", keywordHandler<ColorStop, &ColorStop::readPosition>},
        {"MidPoint", keywordHandler<ColorStop, &ColorStop::readMidPoint>},
        {"end", keywordHandler<ColorStop, &ColorStop::readEnd>},
    });
    return table;
}

int ColorStop::readRgb(CommandIO& io) {
    int c[3];
    // A failed read leaves the stop's colour as it was.
    if (!readChannels(io, c)) return kStreamError;
    color.setRGB(c[0], c[1], c[2]);
    return kStreamOk;
}

int ColorStop::readHsv(CommandIO& io) {
    int c[3];
    if (!readChannels(io, c)) return kStreamError;
    color.setHSV(c[0], c[1], c[2]);
    return kStreamOk;
}

int ColorStop::readPosition(CommandIO& io) {
    return io.readDouble(&position) == 0 ? kStreamOk : kStreamError;
}

int ColorStop::readMidPoint(CommandIO& io) {
    return io.readDouble(&midPoint) == 0 ? kStreamOk : kStreamError;
}

// Colour and opacity stops share the class: either name closes the block.
int ColorStop::readEnd(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    if (std::strcmp(name, "ColorStop") != 0 && std::strcmp(name, "OpacityStop") != 0)
        return kStreamError;
    // Returns reading to the gradient that pushed this stop in readBegin.
    io.popObject();
    return kStreamOk;
}

std::ostream& operator<<(std::ostream& out, const ColorStop& stop) {
    return out << "ColorStop(" << stop.color << " at " << stop.position << ", mid " << stop.midPoint
               << (stop.selected ? ", selected)" : ")");
}

// ----------------------------------------------------------------- Gradient

void Gradient::assign(const Gradient& other) {
    // Assigning a gradient to itself changes nothing.
    if (this == &other) return;
    type = other.type;
    interpType = other.interpType;
    interpSmoothness = other.interpSmoothness;
    colorStops.assign(other.colorStops);
    opacityStops.assign(other.opacityStops);
}

void Gradient::reset() {
    // Only the counts are cleared; the scalar defaults match the member initialisers in the
    // header.
    colorStops.count = 0;
    opacityStops.count = 0;
    type = kGradientLinear;
    interpType = kInterpSpecialRgb;
    interpSmoothness = 1.0;
}

void Gradient::setPlainWhite() {
    // With a single stop, every position that is a number lands at or before it or at or after it,
    // so the whole ramp is opaque white.
    reset();
    addColorStop(ColorStop(0.0, 65535, 65535, 65535));
    addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
}

void Gradient::setSoftBand() {
    // Blue-grey at both edges turning white between 0.45 and 0.55; opacity is zero at 0 and 1 and
    // full between 0.3 and 0.7.
    reset();
    addColorStop(ColorStop(0.25, 32896, 32896, 65535));
    addColorStop(ColorStop(0.45, 65535, 65535, 65535));
    addColorStop(ColorStop(0.55, 65535, 65535, 65535));
    addColorStop(ColorStop(0.75, 32896, 32896, 65535));
    addOpacityStop(ColorStop(0.0, 0, 0, 0));
    addOpacityStop(ColorStop(0.3, 65535, 65535, 65535));
    addOpacityStop(ColorStop(0.7, 65535, 65535, 65535));
    addOpacityStop(ColorStop(1.0, 0, 0, 0));
}

void Gradient::setNarrowBand() {
    // The lone white colour stop makes the colour white everywhere; opacity is zero up to 0.8,
    // full from 0.875 to 0.925 and zero again at 1.
    reset();
    addColorStop(ColorStop(0.9, 65535, 65535, 65535));
    addOpacityStop(ColorStop(0.8, 0, 0, 0));
    addOpacityStop(ColorStop(0.875, 65535, 65535, 65535));
    addOpacityStop(ColorStop(0.925, 65535, 65535, 65535));
    addOpacityStop(ColorStop(1.0, 0, 0, 0));
}

// Wrapping works by floor and truncation, never by stepping, so a huge or
// infinite position costs the same as any other.
double wrapGradientPosition(double p0, double offset, int wrap, bool* outside) {
    if (outside != nullptr) *outside = false;
    // No wrap ignores the offset as well.
    if (wrap == kWrapNone) return p0;
    double d = p0 - offset;
    if (wrap == kWrapRepeat || wrap == kWrapMirror) {
        // trunc of an infinity leaves a NaN after subtraction, so repeat and mirror give 0 for a
        // non-finite position or offset.
        if (!std::isfinite(d)) return 0.0;
    }
    switch (wrap) {
        case kWrapRepeat: {
            // Negative d maps into (0, 1]: -0.25 gives 0.75 and -1 gives 1; positive 2.3 gives
            // 0.3.
            if (d < 0) return d - std::trunc(d) + 1.0;
            if (d == 0) return 0.0;
            double p = d - std::trunc(d);
            return p == 0.0 ? 0.9999 : p;  // 1, 2, 3 ... end the ramp, not start it
        }
        case kWrapMirror: {
            double n = std::trunc(d);
            // Mirror folds by the whole part n: 1.3 gives n 1, p 0.3, odd, so 0.7; 2.3 stays 0.3;
            // -1.3 gives 0.7 and -2.3 gives 0.3, matching the positive side.
            double p = d >= 0 ? d - n : d >= -1 ? -d : d - n + 1.0;
            bool odd = std::fmod(n, 2.0) != 0.0;
            if ((n >= 0 && odd) || (n < 0 && !odd)) p = 1.0 - p;
            return p;
        }
        case kWrapClamp:
        case kWrapClearOutside: {
            // The outside test uses the raw position, and an outside one is pinned to 0 or 1
            // before the offset is taken away.
            if (p0 < 0 || p0 > 1) {
                if (outside != nullptr) *outside = true;
                d = p0 < 0 ? -offset : 1.0 - offset;
            }
            if (!std::isfinite(d)) return 0.0;
            // Negative values rise into [0, 1); values above 1 fall into
            // (0, 1], so that 1 stays 1.
            if (d < 0) d -= std::floor(d);
            // For example 1.25 becomes 0.25, and 2 becomes 1; with offset 0.25 a position of 0.1
            // gives d -0.15, which rises to 0.85.
            if (d > 1) d = d - std::ceil(d) + 1.0;
            return d;
        }
        default:
            // An unknown wrap value returns the position untouched.
            return p0;
    }
}

// The evaluation on raw channels: the result's model, its channels in out.
// Colours are only built by the callers that want them, so the float path
// of colorAtRGBA converts nothing it does not need.
int Gradient::blendChannels(const StopList& list, double p0, bool forceRgb, double offset, int wrap,
                            int* indexOut, std::uint16_t out[3]) const {
    int dummy;
    // Lets the code below write index unconditionally when the caller passes null.
    int& index = indexOut != nullptr ? *indexOut : dummy;
    // Returns a stop's channels in its own model and reports that model, so an HSV stop stays HSV
    // even under forceRgb; the callers convert.
    auto copyStop = [out](const Color16& c) {
        bool hsv = c.model() == Color16::kHsv;
        out[0] = hsv ? c.hue() : c.red();
        out[1] = hsv ? c.saturation() : c.green();
        out[2] = hsv ? c.value() : c.blue();
        return static_cast<int>(c.model());
    };
    auto set = [out](int a, int b, int c) {
        out[0] = static_cast<std::uint16_t>(a);
        out[1] = static_cast<std::uint16_t>(b);
        out[2] = static_cast<std::uint16_t>(c);
        return static_cast<int>(Color16::kRgb);
    };
    // Opacity stops pass forceRgb, so they blend channel by channel whatever interpType says.
    int mode = forceRgb ? kInterpRgb : interpType;
    int count = list.count;
    bool outside = false;
    double p = wrapGradientPosition(p0, offset, wrap, &outside);
    // The index -2 or count + 2 records the side of an outside position; Clear Outside returns
    // with it at once, giving black, which as an opacity is fully transparent.
    if (outside) index = p0 < 0 ? -2 : count + 2;
    if (outside && wrap == kWrapClearOutside) return set(0, 0, 0);

    // No stops gives white, which as an opacity is fully opaque.
    if (count == 0) {
        index = -1;
        return set(65535, 65535, 65535);
    }
    // These two tests and the pair search below rely on the list being sorted ascending.
    if (p <= list[0].position) {
        index = -2;
        return copyStop(list[0].color);
    }
    if (p >= list[count - 1].position) {
        index = count + 2;
        return copyStop(list[count - 1].color);
    }
    // A position exactly on a stop takes that stop unblended; with duplicate positions the
    // earliest one wins. The last stop was handled above.
    for (int i = 0; i + 1 < count; ++i) {
        if (p == list[i].position) {
            index = i;
            return copyStop(list[i].color);
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        const ColorStop& a = list[i];
        const ColorStop& b = list[i + 1];
        if (!(a.position < p && p < b.position)) continue;
        index = count == 2 ? 2 : p < a.midPoint ? i : i + 1;

        // t is the fraction across the pair and w mixes it with the smoothstep 3t² - 2t³ by the
        // smoothness: t 0.25 gives w 0.25 at smoothness 0, 0.15625 at 1 and 0.203125 at 0.5.
        double t = (p - a.position) / (b.position - a.position);
        double s = interpSmoothness;
        double w = (1.0 - s) * t + s * (3.0 * t * t - 2.0 * t * t * t);
        double m = a.midPoint;
        bool hsv = mode == kInterpHsv || mode == kInterpColorWheel;
        double ca[3], cb[3], mid[3];
        channelsOf(a.color, hsv, ca);
        channelsOf(b.color, hsv, cb);
        if (mode == kInterpSpecialRgb) {
            // The halfway colour keeps the average brightness of the ends:
            // the hue and saturation of the channel average at the average
            // value.
            std::uint16_t h, sat, v, rgb[3];
            rgbToHsv16(static_cast<std::uint16_t>(static_cast<int>((ca[0] + cb[0]) / 2)),
                       static_cast<std::uint16_t>(static_cast<int>((ca[1] + cb[1]) / 2)),
                       static_cast<std::uint16_t>(static_cast<int>((ca[2] + cb[2]) / 2)), &h, &sat,
                       &v);
            int value = static_cast<int>((a.color.value() + double(b.color.value())) / 2);
            hsvToRgb16(h, sat, static_cast<std::uint16_t>(value), &rgb[0], &rgb[1], &rgb[2]);
            for (int k = 0; k < 3; ++k) mid[k] = rgb[k];
        } else {
            for (int k = 0; k < 3; ++k) mid[k] = (ca[k] + cb[k]) / 2;
        }
        // The pair blends in two pieces: a to the halfway colour while w is at most the midpoint
        // m, then halfway to b. With m 0.5 and w 0.15625, f is 0.3125, so each channel is 0.6875
        // of a plus 0.3125 of the halfway colour; the m == 0 and m == 1 tests avoid dividing by
        // zero.
        const double* first = ca;
        const double* second = mid;
        double f;
        if (w > m) {
            first = mid;
            second = cb;
            f = m == 1.0 ? w - m : (w - m) / (1.0 - m);
        } else {
            f = m == 0.0 ? 0.0 : w / m;
        }
        for (int k = 0; k < 3; ++k) out[k] = channelOf(first[k] * (1.0 - f) + second[k] * f);
        // Color Wheel blends exactly as HSV here, hue included, and the result stays HSV for the
        // caller to convert.
        return hsv ? Color16::kHsv : Color16::kRgb;
    }
    // A position that compares with nothing (not a number).
    return set(0, 0, 0);
}

Color16 Gradient::stopColorAt(const StopList& list, double p0, bool forceRgb, double offset,
                              int wrap, int* index) const {
    std::uint16_t c[3];
    int model = blendChannels(list, p0, forceRgb, offset, wrap, index, c);
    // Builds the colour in whichever model blendChannels reported.
    return Color16(c[0], c[1], c[2], static_cast<Color16::Model>(model));
}

void Gradient::colorAt(double position, Color16* color, double* opacity, double offset,
                       int wrap) const {
    if (color != nullptr) *color = stopColorAt(colorStops, position, false, offset, wrap, nullptr);
    if (opacity != nullptr)
        *opacity = stopColorAt(opacityStops, position, true, offset, wrap, nullptr).red() / 65535.0;
}

void Gradient::colorAtRGBA(double position, ColorRGBA* out, double offset, int wrap,
                           int* colorIndex, int* opacityIndex) const {
    std::uint16_t c[3], o[3];
    // An HSV result is converted to RGB in place before scaling.
    if (blendChannels(colorStops, position, false, offset, wrap, colorIndex, c) == Color16::kHsv)
        hsvToRgb16(c[0], c[1], c[2], &c[0], &c[1], &c[2]);
    // Opacity stops blend in RGB, but a stop itself may be held in HSV.
    if (blendChannels(opacityStops, position, true, offset, wrap, opacityIndex, o) == Color16::kHsv)
        hsvToRgb16(o[0], o[1], o[2], &o[0], &o[1], &o[2]);
    // 65535 maps to 1.0; alpha comes from the opacity red channel alone.
    out->r = c[0] / 65535.0f;
    out->g = c[1] / 65535.0f;
    out->b = c[2] / 65535.0f;
    out->a = o[0] / 65535.0f;
}

void Gradient::opacityAt(double position, float* out, double offset, int wrap, int* index) const {
    *out = stopColorAt(opacityStops, position, true, offset, wrap, index).red() / 65535.0f;
}

bool Gradient::hasTranslucentStop() const {
    for (const ColorStop& s : opacityStops)
        if (s.color.red() < 65535 || s.color.green() < 65535 || s.color.blue() < 65535) return true;
    return false;
}

int Gradient::indexOfStop(const StopList& list, const ColorStop& stop) {
    // Linear search using equals; the first match wins.
    for (int i = 0; i < list.count; ++i)
        if (list[i].equals(stop)) return i;
    return -1;
}

ColorStop* Gradient::findColorStop(const ColorStop& stop) {
    int i = indexOfStop(colorStops, stop);
    return i < 0 ? nullptr : &colorStops[i];
}

ColorStop* Gradient::findOpacityStop(const ColorStop& stop) {
    int i = indexOfStop(opacityStops, stop);
    return i < 0 ? nullptr : &opacityStops[i];
}

ColorStop* Gradient::insertStop(StopList& list, const ColorStop& stop) {
    list.append(stop);
    sortStops(list);
    // Returns the first stop equal to the copy after sorting, which may be an older identical stop
    // rather than the one just appended.
    return &list[indexOfStop(list, stop)];
}

int Gradient::replaceStop(StopList& list, int index, const ColorStop& stop) {
    if (index < 0 || index >= list.count) return -1;
    // The selected flag is copied too, since assign copies the whole stop.
    list[index].assign(stop);
    sortStops(list);
    return indexOfStop(list, stop);
}

void Gradient::deleteStop(StopList& list, int index) {
    // indexOfStop's -1 for a missing stop falls outside this range, so the delete-by-value calls
    // do nothing then.
    if (index >= 0 && index < list.count) list.remove(index);
}

void Gradient::deleteColorStopEqual(const ColorStop& stop) {
    deleteStop(colorStops, indexOfStop(colorStops, stop));
}

void Gradient::deleteOpacityStopEqual(const ColorStop& stop) {
    deleteStop(opacityStops, indexOfStop(opacityStops, stop));
}

void Gradient::sortStops(StopList& list) {
    // Each pass swaps any smaller position into slot j, so slot j ends up holding the smallest
    // remaining position.
    for (int j = 0; j + 1 < list.count; ++j)
        for (int k = j + 1; k < list.count; ++k)
            if (list[k].position < list[j].position) std::swap(list[j], list[k]);
}

void Gradient::deselectAllStops() {
    for (ColorStop& s : colorStops) s.selected = false;
    for (ColorStop& s : opacityStops) s.selected = false;
}

void Gradient::selectAt(StopList& list, int index, bool keep) {
    // An index outside the list leaves every selection untouched, even when keep is false.
    if (index < 0 || index >= list.count) return;
    if (!keep)
        for (ColorStop& s : list) s.selected = false;
    list[index].selected = true;
}

void Gradient::selectEqual(StopList& list, const ColorStop& stop, bool keep) {
    // Every stop equal to the argument is selected; with keep false all others are deselected.
    for (ColorStop& s : list) {
        if (s.equals(stop))
            s.selected = true;
        else if (!keep)
            s.selected = false;
    }
}

bool Gradient::isSelected(const StopList& list, int index) {
    return index >= 0 && index < list.count && list[index].selected;
}

int Gradient::firstSelected(const StopList& list) {
    for (int i = 0; i < list.count; ++i)
        if (list[i].selected) return i;
    return -1;
}

std::vector<int> Gradient::selectedIndexes(const StopList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.count; ++i)
        if (list[i].selected) out.push_back(i);
    return out;
}

std::vector<double> Gradient::selectedPositions(const StopList& list) {
    std::vector<double> out;
    for (const ColorStop& s : list)
        if (s.selected) out.push_back(s.position);
    return out;
}

std::vector<ColorStop> Gradient::selectedCopies(const StopList& list) {
    std::vector<ColorStop> out;
    for (const ColorStop& s : list)
        if (s.selected) out.push_back(s);
    return out;
}

void Gradient::duplicateSelected(StopList& list) {
    // Copies are taken first because each insertion reorders the list. The stop deselected is the
    // first equal one after sorting, original or copy, so one of each pair stays selected.
    std::vector<ColorStop> copies = selectedCopies(list);
    for (const ColorStop& s : copies) insertStop(list, s)->selected = false;
}

void Gradient::setSelectedColor(StopList& list, const Color16& color) {
    // The whole colour is replaced, model included.
    for (ColorStop& s : list)
        if (s.selected) s.color = color;
}

namespace {

int shifted(int channel, int amount) {
    int c = channel + amount;
    // Clamps the shifted channel into 0..65535; 65400 + 257 gives 65535.
    return c < 0 ? 0 : c > 65534 ? 65535 : c;
}

void offsetStop(ColorStop& stop, int channel, int a) {
    // Channels 1 to 3 and 7 are rewritten through setRGB, 4 to 6 through setHSV; any other channel
    // leaves the stop alone.
    Color16& c = stop.color;
    switch (channel) {
        case 1:
            c.setRGB(shifted(c.red(), a), c.green(), c.blue());
            break;
        case 2:
            c.setRGB(c.red(), shifted(c.green(), a), c.blue());
            break;
        case 3:
            c.setRGB(c.red(), c.green(), shifted(c.blue(), a));
            break;
        case 4: {
            // The hue circle wraps every 256 steps of 257.
            int h = c.hue() + a;
            if (h < 0) h += 65792;
            if (h > 65535) h -= 65792;
            c.setHSV(h, c.saturation(), c.value());
            break;
        }
        case 5:
            c.setHSV(c.hue(), shifted(c.saturation(), a), c.value());
            break;
        case 6:
            c.setHSV(c.hue(), c.saturation(), shifted(c.value(), a));
            break;
        case 7:
            c.setRGB(shifted(c.red(), a), shifted(c.green(), a), shifted(c.blue(), a));
            break;
        default:
            break;
    }
}

}  // namespace

void Gradient::offsetSelectedColorStops(int channel, double amount, ColorStop* extra) {
    // One unit of amount is 257, one 8-bit step in 16-bit channels; 0.5 gives 128 after
    // truncation.
    int a = static_cast<int>(amount * 257);
    for (ColorStop& s : colorStops)
        if (s.selected) offsetStop(s, channel, a);
    if (extra != nullptr) offsetStop(*extra, channel, a);
}

void Gradient::offsetSelectedOpacityStops(int channel, double amount, ColorStop* extra) {
    // Opacity stops shift only all three RGB channels together; any other channel does nothing.
    if (channel != 7) return;
    int a = static_cast<int>(amount * 257);
    for (ColorStop& s : opacityStops)
        if (s.selected) offsetStop(s, 7, a);
    if (extra != nullptr) offsetStop(*extra, 7, a);
}

// -------------------------------------------------------------- keywords

int Gradient::writeCommands(CommandIO& io) {
    // Type and interpolation are written only when their value has a name.
    if (const char* name = gradientTypeName(type)) io.writeFormatted("Type \"%s\"\n", name);
    if (const char* name = interpTypeName(interpType))
        io.writeFormatted("InterpType \"%s\"\n", name);
    io.writeFormatted("InterpSmoothness %f\n", interpSmoothness);
    for (ColorStop& s : colorStops) s.writeBlock(io);
    int result = 0;
    // Opacity stops are framed as OpacityStop blocks by hand, and their stops' readEnd accepts
    // that name. The result is that of the last opacity stop, or 0 when there are none.
    for (ColorStop& s : opacityStops) {
        io.writeFormatted("begin OpacityStop\n");
        io.pushObject(&s);
        result = s.writeCommands(io);
        io.popObject();
        io.writeFormatted("end OpacityStop\n");
    }
    return result;
}

const KeywordTable& Gradient::keywords() {
    static const KeywordTable table({
        {"Type", keywordHandler<Gradient, &Gradient::readType>},
        {"InterpType", keywordHandler<Gradient, &Gradient::readInterpType>},
        {"InterpSmoothness", keywordHandler<Gradient, &Gradient::readSmoothness>},
        {"begin", keywordHandler<Gradient, &Gradient::readBegin>},
        {"end", endBlockHandler},
    });
    return table;
}

// An unknown type name leaves the type as it was.
int Gradient::readType(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    int t = lookupName(kTypeNames, 6, name);
    if (t >= 0) type = t;
    return kStreamOk;
}

// An unknown interpolation name gives Special RGB.
int Gradient::readInterpType(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    int t = lookupName(kInterpNames, 4, name);
    interpType = t >= 0 ? t : kInterpSpecialRgb;
    return kStreamOk;
}

int Gradient::readSmoothness(CommandIO& io) {
    // Any double is accepted; the value feeds the smoothstep mix in blendChannels unchecked.
    return io.readDouble(&interpSmoothness) == 0 ? kStreamOk : kStreamError;
}

// Stops are appended in file order.
int Gradient::readBegin(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // Any block name other than the two stop kinds fails the read.
    StopList* list = std::strcmp(name, "ColorStop") == 0     ? &colorStops
                     : std::strcmp(name, "OpacityStop") == 0 ? &opacityStops
                                                             : nullptr;
    if (list == nullptr) return kStreamError;
    list->append(ColorStop());
    // The new last element becomes the current object, so following keywords fill it until its end
    // line pops it.
    io.pushObject(&(*list)[list->count - 1]);
    return kStreamOk;
}

double directionAngleDegrees(double x, double y) {
    Vector3D u;
    normalize3D(u, Vector3D(x, y, 0));
    // c is the cosine of the angle between (x, y) and straight down. Values near 1, -1 and 0 snap
    // to exact 0, 180, 90 or 270; (1, 1) gives acos(-0.707), 135, and (-1, 1) gives 360 - 135 =
    // 225.
    double c = -u.y;
    if (std::fabs(1 - c) < 1e-8) return 0.0;
    if (std::fabs(-1 - c) < 1e-8) return 180.0;
    if (std::fabs(c) < 1e-8) return x >= 0 ? 90.0 : 270.0;
    // 57.2957786667 approximates degrees per radian.
    double angle = std::acos(c) * 57.2957786667;
    return x >= 0 ? angle : 360.0 - angle;
}
