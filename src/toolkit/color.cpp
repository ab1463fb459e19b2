/*
 * Implements qvColor, a colour that keeps 16-bit RGB and HSV channels side by side, with one
 * validity flag for each. Setters write one set of channels and mark only that set valid. The
 * converting getters fill the other set through the engine's 16-bit routines when it is stale, and
 * then keep it. Standard colours are looked up by number in a fixed table of RGB triples. copy
 * duplicates every field, flags included, so a copy keeps any stale channels as stale.
 */
#include "toolkit/color.h"

#include "core/color16.h"

namespace {

struct StandardColor {
    uint16_t red, green, blue;
};

// One RGB triple of 16-bit channels per standard number, indexed directly by setStandard.
constexpr StandardColor kStandardColors[qvColor::kStandardCount] = {
    {0xE600, 0xE600, 0xE600},
    {0x8C8C, 0x8C8C, 0x8C8C},
    {0xDFDF, 0xDFDF, 0xDFDF},
    {0x6464, 0x6464, 0x6464},
    {0x2828, 0x2828, 0x2828},
    {0xA000, 0xA000, 0xA000},
    {0, 0, 0},
    {0x8000, 0x8000, 0x8000},
    {0xEEEE, 0xEEEE, 0xEEEE},
    {0x6464, 0x6464, 0x6464},
    {0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0},
    {0x8D00, 0x8D00, 0xA900},
    {0xC700, 0xC700, 0xC700},
    {0xD600, 0xD600, 0xFE00},
    {0xB4B4, 0xB4B4, 0xB4B4},
    {0xE1E1, 0xE1E1, 0xE1E1},
    {0x7777, 0x7777, 0x7777},
    {0, 0, 0},
    {0, 0, 0},
    {0xB4B4, 0xB4B4, 0xB4B4},
    {0x8888, 0x8888, 0x8888},
    {0x8888, 0x8888, 0x8888},
    {0x8080, 0x8080, 0x8080},
    {0x6666, 0x6666, 0x6666},
    {0xFC00, 0, 0},
    {0, 0, 0xFC00},
    {0, 0xFC00, 0},
    {0xC2C2, 0xC2C2, 0xC2C2},
    {0x6D00, 0x6D00, 0x6D00},
};

}  // namespace

// Any model other than kModelHsv is taken as RGB.
qvColor::qvColor(int c1, int c2, int c3, int colorModel) {
    if (colorModel == kModelHsv) {
        setHSV(c1, c2, c3);
    } else {
        setRGB(c1, c2, c3);
    }
}

qvColor::qvColor(int standardNumber) {
    setStandard(standardNumber);
}

void qvColor::setRGB(int r, int g, int b) {
    model = kModelRgb;
    rgbValid = 1;
    hsvValid = 0;
    // The casts keep the low 16 bits: 65536 is stored as 0 and -1 as 65535.
    red = static_cast<uint16_t>(r);
    green = static_cast<uint16_t>(g);
    blue = static_cast<uint16_t>(b);
}

void qvColor::setHSV(int h, int s, int v) {
    model = kModelHsv;
    rgbValid = 0;
    hsvValid = 1;
    hue = static_cast<uint16_t>(h);
    saturation = static_cast<uint16_t>(s);
    value = static_cast<uint16_t>(v);
}

void qvColor::setStandard(int number) {
    // The flags are set before the range check, so an out-of-range number still marks the kept RGB
    // channels valid and the HSV ones stale.
    model = kModelRgb;
    rgbValid = 1;
    hsvValid = 0;
    // Numbers outside the table keep the channels as they are.
    if (number < 0 || number >= kStandardCount) return;
    red = kStandardColors[number].red;
    green = kStandardColors[number].green;
    blue = kStandardColors[number].blue;
}

void qvColor::copy(const qvColor& other) {
    model = other.model;
    rgbValid = other.rgbValid;
    hsvValid = other.hsvValid;
    red = other.red;
    green = other.green;
    blue = other.blue;
    hue = other.hue;
    saturation = other.saturation;
    value = other.value;
}

bool qvColor::equals(const qvColor& other) const {
    // Compared in this colour's own model against the other's stored
    // channels, without converting the other colour.
    if (model == kModelRgb) {
        // The other colour's flags are not consulted. A colour whose model is neither value never
        // equals anything, itself included.
        return rgbValid && red == other.red && green == other.green && blue == other.blue;
    }
    if (model == kModelHsv) {
        return hsvValid && hue == other.hue && saturation == other.saturation &&
               value == other.value;
    }
    return false;
}

// Not const: a stale RGB set is converted and kept on the first read.
uint16_t qvColor::getRed() {
    if (!rgbValid) hsvToRgb();
    return red;
}

uint16_t qvColor::getGreen() {
    if (!rgbValid) hsvToRgb();
    return green;
}

uint16_t qvColor::getBlue() {
    if (!rgbValid) hsvToRgb();
    return blue;
}

uint16_t qvColor::getHue() {
    if (!hsvValid) rgbToHsv();
    return hue;
}

uint16_t qvColor::getSaturation() {
    if (!hsvValid) rgbToHsv();
    return saturation;
}

uint16_t qvColor::getValue() {
    if (!hsvValid) rgbToHsv();
    return value;
}

// The conversions are the engine's, shared with its gradient colours.
void qvColor::hsvToRgb() {
    hsvToRgb16(hue, saturation, value, &red, &green, &blue);
    // Both sets are valid after a conversion, until the next setter.
    rgbValid = 1;
}

void qvColor::rgbToHsv() {
    rgbToHsv16(red, green, blue, &hue, &saturation, &value);
    hsvValid = 1;
}

// Truncates each 16-bit channel to its high byte: 0x12FF gives 0x12.
COLORREF qvColor::toCOLORREF() {
    return RGB(getRed() >> 8, getGreen() >> 8, getBlue() >> 8);
}
