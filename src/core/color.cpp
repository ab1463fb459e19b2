/*
 * Converts float colours to and from bytes, and composites float colours and 8-bit pixels by blend
 * mode. Each float blend follows one pattern: forEachChannel applies a per-channel formula that
 * reads the old beneath alpha, captured before any write, and then the new alpha is set and
 * renormalise makes beneath straight again. The byte paths get their premultiplied colour bytes
 * back to straight ones through unpremultiplyByte, which relies on the compile-time reciprocal
 * table and the truncation bias. The glue modes chain the basic modes, each step reading the
 * colour the previous step left in beneath.
 */
#include "core/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

namespace {

// 1/i for i = 1..511 (entry 0 is 0), so the 8-bit paths multiply instead of
// dividing per pixel. Built at compile time: render threads only read it.
constexpr std::array<float, 512> makeReciprocalTable() {
    // Value-initialisation leaves entry 0 at 0, so alpha 0 would yield 0 rather than an infinity;
    // the pixel unpremultiply methods skip alpha 0 before reaching it.
    std::array<float, 512> table{};
    for (int i = 1; i < 512; ++i) table[i] = 1.0f / static_cast<float>(i);
    return table;
}

constexpr std::array<float, 512> kReciprocal = makeReciprocalTable();

// The float reciprocal can put an exact quotient such as 255 * 41 / 41 a hair
// below its integer, which truncation would turn into the byte below. The
// true fraction of 255 c / a is 0 or at least 1/254, so adding this much less
// than that keeps every integer part exact.
constexpr float kTruncationBias = 0.5f / 256.0f;

// Straight colour bytes from premultiplied ones: the integer part of
// 255 c / alpha. A colour byte above its alpha (from rounding upstream, or
// bad data) would exceed 255, so it is clamped rather than wrapped.
std::uint8_t unpremultiplyByte(std::uint8_t c, std::uint8_t alpha) {
    // Example: c = 100 and alpha = 200 give 255 * 0.005 * 100 = 127.5, plus the bias, truncated to
    // 127. With c = 250 and alpha = 200 the value is 318.75, which is clamped to 255.
    float value = 255.0f * kReciprocal[alpha] * static_cast<float>(c) + kTruncationBias;
    return value >= 255.0f ? 255 : static_cast<std::uint8_t>(value);
}

// Rounds a value in byte units to the nearest byte, clamped to 0..255.
std::uint8_t roundToByte(float value) {
    // Written as not-greater-than so that NaN, for which every comparison is false, gives 0 just
    // as negatives do.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    // lround rounds halves away from zero, so 127.5 gives 128.
    return static_cast<std::uint8_t>(std::lround(value));
}

// An alpha outside the open range (0, 1), NaN included, leaves the channels as they are.
void renormalise(ColorRGBA& c) {
    if (c.a > 0.0f && c.a < 1.0f) {
        c.r /= c.a;
        c.g /= c.a;
        c.b /= c.a;
    }
}

// Applies f(layer channel, beneath channel) to r, g and b.
template <typename F>
void forEachChannel(const ColorRGBA& layer, ColorRGBA& beneath, F f) {
    // Alpha is untouched here; every caller sets beneath.a afterwards from values it captured
    // before the call.
    beneath.r = f(layer.r, beneath.r);
    beneath.g = f(layer.g, beneath.g);
    beneath.b = f(layer.b, beneath.b);
}

}  // namespace

ColorRGBA ColorRGBA::fromBytesRGBA(const std::uint8_t bytes[4]) {
    // Example: byte 200 reads as about 0.784314 and byte 128 as about 0.50196.
    const float kByteToFloat = 0.00392157f;
    return ColorRGBA(bytes[0] * kByteToFloat, bytes[1] * kByteToFloat, bytes[2] * kByteToFloat,
                     bytes[3] * kByteToFloat);
}

void ColorRGBA::toBytesRGBA(std::uint8_t bytes[4]) const {
    const float channels[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        // Round trip with fromBytesRGBA: byte 200 reads as about 0.784314, and 0.784314 * 256 is
        // about 200.78, which truncates back to 200. The channel 0.996 gives 254.976 and so 254.
        float value = channels[i] * 256.0f;
        if (!(value > 0.0f)) {
            bytes[i] = 0;
        } else if (value >= 255.0f) {
            bytes[i] = 255;
        } else {
            bytes[i] = static_cast<std::uint8_t>(value);
        }
    }
}

namespace {

// Applies the toBytesRGBA rule to a single channel, for colorVectorToBytes.
std::uint8_t channelByte(float channel) {
    float value = channel * 256.0f;
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

ColorRGBA ColorRGBA::fromBytesRGB(const std::uint8_t bytes[3]) {
    const std::uint8_t rgba[4] = {bytes[0], bytes[1], bytes[2], 255};
    ColorRGBA out = fromBytesRGBA(rgba);
    // Alpha is set to exactly 1.0, not the value just above 1 that byte 255 reads as, so 1 - a is
    // exactly 0 in the compositing formulas.
    out.a = 1.0f;
    return out;
}

ColorRGBA ColorRGBA::fromBytesARGB(const std::uint8_t bytes[4]) {
    // Unlike fromBytesRGB, the alpha byte 255 here keeps its reading just above 1.0.
    const std::uint8_t rgba[4] = {bytes[1], bytes[2], bytes[3], bytes[0]};
    return fromBytesRGBA(rgba);
}

void ColorRGBA::toBytesARGB(std::uint8_t bytes[4]) const {
    std::uint8_t rgba[4];
    toBytesRGBA(rgba);
    // Reorders the r, g, b, a result into a, r, g, b.
    bytes[0] = rgba[3];
    bytes[1] = rgba[0];
    bytes[2] = rgba[1];
    bytes[3] = rgba[2];
}

void colorVectorToBytes(const Vector3F& color, std::uint8_t bytes[3]) {
    bytes[0] = channelByte(color.x);
    bytes[1] = channelByte(color.y);
    bytes[2] = channelByte(color.z);
}

void ColorRGBA::premultiply() {
    // Only alpha below 1 scales, so an opaque colour, even one read from byte 255, is left as is.
    // Alpha 0 zeroes r, g and b, and unpremultiply cannot bring them back.
    if (a < 1.0f) {
        r *= a;
        g *= a;
        b *= a;
    }
}

// This undoes premultiply only for 0 < a < 1: a colour premultiplied at alpha 0 stays black.
void ColorRGBA::unpremultiply() {
    renormalise(*this);
}

ColorRGBA ColorRGBA::lerp(const ColorRGBA& other, float t) const {
    // t = 0 gives this colour and t = 1 gives other. t outside 0..1 extrapolates with no clamping.
    float s = 1.0f - t;
    return ColorRGBA(s * r + t * other.r, s * g + t * other.g, s * b + t * other.b,
                     s * a + t * other.a);
}

bool ColorRGBA::nearlyEquals(const ColorRGBA& o, float tolerance) const {
    // Alpha is compared as well, so two transparent colours with different r, g, b are not nearly
    // equal, though differs finds no difference between them.
    return std::fabs(r - o.r) <= tolerance && std::fabs(g - o.g) <= tolerance &&
           std::fabs(b - o.b) <= tolerance && std::fabs(a - o.a) <= tolerance;
}

bool ColorRGBA::differs(const ColorRGBA& other, float tolerance) const {
    // Only premultiplied r, g and b are compared, so any two colours at alpha 0 never differ,
    // whatever their channels.
    return std::fabs(r * a - other.r * other.a) >= tolerance ||
           std::fabs(g * a - other.g * other.a) >= tolerance ||
           std::fabs(b * a - other.b * other.a) >= tolerance;
}

void ColorRGBA::addUnder(const ColorRGBA& other) {
    // k is the transparency left in front; at a >= 1 nothing is added. Example: a = 0.25 adds 0.75
    // of other to every channel, so alpha becomes 0.25 + 0.75 * other.a.
    float k = 1.0f - a;
    if (k <= 0.0f) return;
    r += k * other.r;
    g += k * other.g;
    b += k * other.b;
    a += k * other.a;
}

void ColorRGBA::compositeUnder(const ColorRGBA& other) {
    // Example: a = 0.5 over other.a = 1 gives weight 0.5, r = 0.5 other.r + 0.5 r and alpha 1,
    // which renormalise leaves alone.
    float k = 1.0f - a;
    if (k <= 0.0f) return;
    float front = a;
    float weight = k * other.a;
    r = weight * other.r + front * r;
    g = weight * other.g + front * g;
    b = weight * other.b + front * b;
    a = front + weight;
    renormalise(*this);
}

void ColorRGBA::compositeOver(ColorRGBA& beneath, bool straight, bool unpremultiplyResult) const {
    float k = 1.0f - a;
    // A layer with alpha 0 or below leaves beneath untouched.
    if (k >= 1.0f) return;
    float as = a;
    if (straight) {
        float weight = k * beneath.a;
        // Straight inputs are weighted by their own alphas, so until renormalised the channels are
        // premultiplied.
        forEachChannel(*this, beneath, [&](float s, float d) { return weight * d + as * s; });
    } else {
        // Premultiplied source channels already carry their alpha, so only the beneath side is
        // scaled by k.
        forEachChannel(*this, beneath, [&](float s, float d) { return k * d + s; });
    }
    beneath.a = k * beneath.a + as;
    // Without unpremultiplyResult the straight branch leaves premultiplied channels in beneath.
    if (unpremultiplyResult) renormalise(beneath);
}

void ColorRGBA::blendOnto(BlendMode mode, ColorRGBA& beneath) const {
    switch (mode) {
        case BlendMode::Screen:
            screenOnto(beneath);
            break;
        case BlendMode::Multiply:
            multiplyOnto(beneath);
            break;
        case BlendMode::Overlay:
            overlayOnto(beneath);
            break;
        case BlendMode::Add:
            addOnto(beneath);
            break;
        case BlendMode::MagicGlue1:
            magicGlue1Onto(beneath);
            break;
        case BlendMode::MagicGlue2:
            magicGlue2Onto(beneath);
            break;
        case BlendMode::MagicGlue3:
            magicGlue3Onto(beneath);
            break;
        case BlendMode::Normal:
        default:
            normalOnto(beneath);
            break;
    }
}

// Order matters because each step reads what the previous one wrote: screen then multiply differs
// from magicGlue3's multiply then screen.
void ColorRGBA::magicGlue1Onto(ColorRGBA& beneath) const {
    screenOnto(beneath);
    multiplyOnto(beneath);
}

void ColorRGBA::magicGlue2Onto(ColorRGBA& beneath) const {
    screenOnto(beneath);
    overlayOnto(beneath);
    multiplyOnto(beneath);
}

void ColorRGBA::magicGlue3Onto(ColorRGBA& beneath) const {
    multiplyOnto(beneath);
    screenOnto(beneath);
}

// Gives the same result as compositeOver(beneath, true, true): straight colours in, a straight
// colour out.
void ColorRGBA::normalOnto(ColorRGBA& beneath) const {
    float k = 1.0f - a;
    if (k >= 1.0f) return;
    float as = a;
    float ab = beneath.a;
    forEachChannel(*this, beneath, [&](float s, float d) { return k * (ab * d) + as * s; });
    beneath.a = k * ab + as;
    renormalise(beneath);
}

void ColorRGBA::screenOnto(ColorRGBA& beneath) const {
    // Example: both alphas 1 and s = d = 0.5 give 1 - 0.5 * 0.5 = 0.75.
    float as = a;
    float ab = beneath.a;
    forEachChannel(*this, beneath,
                   [&](float s, float d) { return 1.0f - (1.0f - ab * d) * (1.0f - as * s); });
    beneath.a = (1.0f - as) * ab + as;
    renormalise(beneath);
}

void ColorRGBA::multiplyOnto(ColorRGBA& beneath) const {
    float ab = beneath.a;
    // Over a fully transparent beneath the layer is copied whole, alpha included, so none of the
    // formula below runs.
    if (ab == 0.0f) {
        beneath = *this;
        return;
    }
    float as = a;
    forEachChannel(*this, beneath, [&](float s, float d) {
        // m mixes the product s d with plain d by layer alpha; the return then weights that by
        // beneath alpha. Example: as = 1, ab = 0.5, s = d = 0.5 gives m = 0.25 and 0.5 * 0.5 + 0.5
        // * 0.25 = 0.375, with alpha 1.
        float m = as * s * d + (1.0f - as) * d;
        return (1.0f - ab) * (as * s) + ab * m;
    });
    beneath.a = (1.0f - as) * ab + as;
    renormalise(beneath);
}

void ColorRGBA::overlayOnto(ColorRGBA& beneath) const {
    float ab = beneath.a;
    if (ab == 0.0f) {
        beneath = *this;
        return;
    }
    float as = a;
    forEachChannel(*this, beneath, [&](float s, float d) {
        // Branches on the beneath channel; at d = 0.5 both forms give s, so the curve is
        // continuous.
        float o = d <= 0.5f ? 2.0f * s * d : 1.0f - 2.0f * (1.0f - s) * (1.0f - d);
        return (1.0f - as) * (ab * d) + as * o;
    });
    beneath.a = (1.0f - as) * ab + as;
    // The second pass reads these renormalised channels as c, still weighting by the ab and as
    // captured before the first pass.
    renormalise(beneath);
    // Second pass: weight the overlay by how much of beneath was there.
    forEachChannel(*this, beneath,
                   [&](float s, float c) { return (1.0f - ab) * (as * s) + ab * c; });
    renormalise(beneath);
}

void ColorRGBA::addOnto(ColorRGBA& beneath) const {
    float ab = beneath.a;
    if (ab == 0.0f) {
        beneath = *this;
        return;
    }
    float as = a;
    // This test comes after the transparent-beneath copy, so a layer at alpha 0 still replaces a
    // transparent beneath.
    if (as <= 0.0f) return;
    float k = (1.0f - as) * ab;
    // alpha is the over alpha and is above 0 here because as is. The channel sum is divided by it
    // directly, without renormalise, and min caps it at 1. Example: ab = 1, as = 0.5, d = 0.6 and
    // s = 0.8 give (0.6 + 0.4) / 1 = 1.
    float alpha = k + as;
    forEachChannel(*this, beneath,
                   [&](float s, float d) { return std::min(1.0f, (ab * d + as * s) / alpha); });
    beneath.a = alpha;
}

std::ostream& operator<<(std::ostream& out, const ColorRGBA& c) {
    // Floats are printed with the stream's current precision.
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

void PixelARGB::unpremultiply() {
    // Alpha 0 is skipped to avoid dividing by it, and 255 because 255 c / 255 is c.
    if (a == 0 || a == 255) return;
    r = unpremultiplyByte(r, a);
    g = unpremultiplyByte(g, a);
    b = unpremultiplyByte(b, a);
}

void PixelRGBA::unpremultiply() {
    if (a == 0 || a == 255) return;
    r = unpremultiplyByte(r, a);
    g = unpremultiplyByte(g, a);
    b = unpremultiplyByte(b, a);
}

void PixelRGBA::screenOnto(PixelARGB& beneath) const {
    float as = a / 255.0f;
    float ad = beneath.a / 255.0f;
    // Screen of the premultiplied colours, in byte units. The bias keeps an
    // exact integer result from truncating to the byte below.
    auto screen = [&](std::uint8_t s, std::uint8_t d) {
        // Example: s = d = 128 at both alphas 255 gives 255 - 127 * 127 / 255 = 191.75, plus the
        // bias, truncated to 191.
        float value = 255.0f - (255.0f - ad * d) * (255.0f - as * s) / 255.0f + kTruncationBias;
        return value >= 255.0f ? std::uint8_t{255}
                               : static_cast<std::uint8_t>(std::max(0.0f, value));
    };
    beneath.r = screen(r, beneath.r);
    beneath.g = screen(g, beneath.g);
    beneath.b = screen(b, beneath.b);
    // Alpha is computed in byte units. Example: beneath.a = 128 and a = 128 give 128 * 0.498 +
    // 128, about 191.75, which rounds to 192.
    beneath.a = roundToByte(beneath.a * (1.0f - as) + a);
    // The colour bytes above are premultiplied; this turns them back into straight bytes.
    beneath.unpremultiply();
}

void PixelRGBA::multiplyOnto(PixelARGB& beneath) const {
    // Like the float multiply, a transparent beneath takes the layer's four bytes unchanged.
    if (beneath.a == 0) {
        beneath.a = a;
        beneath.r = r;
        beneath.g = g;
        beneath.b = b;
        return;
    }
    // The float multiply step on fractions, premultiplied, then back to bytes.
    float as = a / 255.0f;
    float ab = beneath.a / 255.0f;
    auto multiply = [&](std::uint8_t sByte, std::uint8_t dByte) {
        float s = sByte / 255.0f;
        float d = dByte / 255.0f;
        float m = as * s * d + (1.0f - as) * d;
        // The premultiplied fraction is rounded to a byte here, and beneath.unpremultiply then
        // makes it straight by the byte rule rather than by renormalise.
        return roundToByte(((1.0f - ab) * (as * s) + ab * m) * 255.0f);
    };
    beneath.r = multiply(r, beneath.r);
    beneath.g = multiply(g, beneath.g);
    beneath.b = multiply(b, beneath.b);
    beneath.a = roundToByte(((1.0f - as) * ab + as) * 255.0f);
    beneath.unpremultiply();
}

std::ostream& operator<<(std::ostream& out, const PixelARGB& p) {
    // int{} makes the bytes print as numbers rather than as characters.
    return out << "argb(" << int{p.a} << ", " << int{p.r} << ", " << int{p.g} << ", " << int{p.b}
               << ')';
}

std::ostream& operator<<(std::ostream& out, const PixelRGBA& p) {
    return out << "rgba(" << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ", " << int{p.a}
               << ')';
}
