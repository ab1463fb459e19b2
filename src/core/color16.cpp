/*
 * Converts 16-bit RGB and HSV channels both ways and holds Color16 values, whose setters store one
 * model and derive the other at once. Each channel is scaled to a fraction by 1/65535, converted
 * in double, and rounded back to 16 bits by toChannel. equals compares only the channels of the
 * model last set, so rounding in the derived model never affects equality.
 */
#include "core/color16.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr double kChannelScale = 1.0 / 65535.0;

std::uint16_t toChannel(double fraction) {
    // Adds 0.5 before truncating, so halves round up: 0.5 gives 32768 and 1.0 gives 65535.
    return static_cast<std::uint16_t>(fraction * 65535.0 + 0.5);
}

}  // namespace

void hsvToRgb16(std::uint16_t hue, std::uint16_t saturation, std::uint16_t value,
                std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) {
    double s = saturation * kChannelScale;
    double v = value * kChannelScale;
    double r, g, b;
    // At zero saturation every channel equals the value and the hue is ignored.
    if (s == 0.0) {
        r = g = b = v;
    } else {
        double h6 = hue * kChannelScale * 6.0;
        // i picks one of six hue sectors and f is the position within it. Example: hue 32768 gives
        // h6 just above 3, so sector 3 with f near 0, giving r = p, g close to v and b = v, a
        // cyan.
        int i = static_cast<int>(h6);
        // Hue 65535 is a full turn: h6 comes out as exactly 6, which is taken
        // as sector 0, so it gives red like hue 0.
        if (i >= 6) i = 0, h6 -= 6.0;
        double f = h6 - i;
        // p, q and t are the lowest, falling and rising channel levels within the sector.
        double p = v * (1.0 - s);
        double q = v * (1.0 - s * f);
        double t = v * (1.0 - s * (1.0 - f));
        switch (i) {
            case 0:
                r = v, g = t, b = p;
                break;
            case 1:
                r = q, g = v, b = p;
                break;
            case 2:
                r = p, g = v, b = t;
                break;
            case 3:
                r = p, g = q, b = v;
                break;
            case 4:
                r = t, g = p, b = v;
                break;
            default:
                r = v, g = p, b = q;
                break;
        }
    }
    *red = toChannel(r);
    *green = toChannel(g);
    *blue = toChannel(b);
}

void rgbToHsv16(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t* hue,
                std::uint16_t* saturation, std::uint16_t* value) {
    // 65535 becomes exactly 1.0 rather than going through the scaled product.
    auto fraction = [](std::uint16_t c) { return c == 65535 ? 1.0 : c * kChannelScale; };
    double r = fraction(red), g = fraction(green), b = fraction(blue);
    double mx = std::max({r, g, b});
    double mn = std::min({r, g, b});
    double d = mx - mn;
    double h = 0.0, s = 0.0;
    if (d != 0.0) {
        // mx is above 0 here, since d is not 0.
        s = d / mx;
        // Example pure red: mx = d = 1 gives dr = 0.5 and dg = db = 2/3, so h = db - dg = 0.
        double dr = ((mx - r) / 6.0 + d / 2.0) / d;
        double dg = ((mx - g) / 6.0 + d / 2.0) / d;
        double db = ((mx - b) / 6.0 + d / 2.0) / d;
        // Ties for the maximum go to red, then to green. Pure green gives h = 1/3 + dr - db = 1/3,
        // about 21845.
        if (r == mx) {
            h = db - dg;
        } else if (g == mx) {
            h = 1.0 / 3.0 + dr - db;
        } else {
            h = 2.0 / 3.0 + dg - dr;
        }
        // Brings the hue back into 0..1 after the sector offsets.
        if (h < 0.0) h += 1.0;
        if (h > 1.0) h -= 1.0;
    }
    *hue = toChannel(h);
    *saturation = toChannel(s);
    *value = toChannel(mx);
}

Color16::Color16(int c1, int c2, int c3, Model model) {
    // Any model other than kHsv sets RGB.
    if (model == kHsv)
        setHSV(c1, c2, c3);
    else
        setRGB(c1, c2, c3);
}

void Color16::setRGB(int r, int g, int b) {
    model_ = kRgb;
    // The conversion from int to uint16_t wraps modulo 65536, so 65536 is stored as 0 and -1 as
    // 65535.
    rgb_[0] = static_cast<std::uint16_t>(r);
    rgb_[1] = static_cast<std::uint16_t>(g);
    rgb_[2] = static_cast<std::uint16_t>(b);
    // The derived channels are recomputed on every set, so both models always describe the last
    // value given.
    rgbToHsv16(rgb_[0], rgb_[1], rgb_[2], &hsv_[0], &hsv_[1], &hsv_[2]);
}

void Color16::setHSV(int h, int s, int v) {
    model_ = kHsv;
    hsv_[0] = static_cast<std::uint16_t>(h);
    hsv_[1] = static_cast<std::uint16_t>(s);
    hsv_[2] = static_cast<std::uint16_t>(v);
    hsvToRgb16(hsv_[0], hsv_[1], hsv_[2], &rgb_[0], &rgb_[1], &rgb_[2]);
}

bool Color16::equals(const Color16& other) const {
    // Colours set through different models are never equal, even when their converted channels
    // match.
    if (model_ != other.model_) return false;
    const std::uint16_t* a = model_ == kRgb ? rgb_ : hsv_;
    const std::uint16_t* b = model_ == kRgb ? other.rgb_ : other.hsv_;
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

std::ostream& operator<<(std::ostream& out, const Color16& c) {
    return out << "Color16(" << (c.model() == Color16::kRgb ? "rgb " : "hsv ") << c.red() << " "
               << c.green() << " " << c.blue() << " / " << c.hue() << " " << c.saturation() << " "
               << c.value() << ")";
}
