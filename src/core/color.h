// Colours of shading and compositing, and the 8-bit pixels of images.
//
// ColorRGBA holds four floats, nominally 0..1, straight (not premultiplied by
// alpha) unless an operation says otherwise. The compositing operations write
// their result into the colour beneath. "Renormalise" below means: when the
// result alpha lies strictly between 0 and 1, divide r, g and b by it, so that
// a fully transparent or fully opaque result is never divided.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/blend_mode.h"
#include "core/vector.h"

struct ColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBA() = default;
    ColorRGBA(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

    // Bytes r, g, b, a, each times 0.00392157 (so 255 reads just above 1.0).
    static ColorRGBA fromBytesRGBA(const std::uint8_t bytes[4]);
    // The same from bytes r, g, b with alpha 1, and from bytes a, r, g, b.
    static ColorRGBA fromBytesRGB(const std::uint8_t bytes[3]);
    static ColorRGBA fromBytesARGB(const std::uint8_t bytes[4]);
    // Each channel times 256, truncated and clamped to 0..255 (1.0 gives 255,
    // 0.5 gives 128); a NaN channel gives 0.
    void toBytesRGBA(std::uint8_t bytes[4]) const;
    // The same in the order a, r, g, b.
    void toBytesARGB(std::uint8_t bytes[4]) const;

    // Copies the four channels into another colour.
    void copy(ColorRGBA& to) const { to = *this; }
    // All four channels times factor.
    ColorRGBA scaled(float factor) const {
        return ColorRGBA(r * factor, g * factor, b * factor, a * factor);
    }

    // The grey of a colour for gradients and materials:
    // 0.37333333 r + 0.32 g + 0.30666667 b.
    float greyValue() const { return 0.37333333f * r + 0.32f * g + 0.30666667f * b; }

    // r, g, b times a, when a is below 1.
    void premultiply();
    // r, g, b divided by a, when 0 < a < 1.
    void unpremultiply();
    // (1 - t) this + t other, all four channels.
    ColorRGBA lerp(const ColorRGBA& other, float t) const;
    // True when some alpha-weighted colour channel differs by tolerance or more.
    bool differs(const ColorRGBA& other, float tolerance) const;
    // True when every channel, alpha included, is within tolerance of other's.
    bool nearlyEquals(const ColorRGBA& other, float tolerance = 0.001f) const;

    // Adds other, weighted by this colour's transparency, to all four
    // channels (premultiplied colours, front to back).
    void addUnder(const ColorRGBA& other);
    // Adds the four channels and returns the sum.
    ColorRGBA operator+=(const ColorRGBA& other) {
        r += other.r;
        g += other.g;
        b += other.b;
        a += other.a;
        return *this;
    }
    // The channels times the four factors.
    ColorRGBA scaledBy(float fr, float fg, float fb, float fa) const {
        return ColorRGBA(r * fr, g * fg, b * fb, a * fa);
    }
    // Puts the straight colour other beneath this one; the result is straight.
    void compositeUnder(const ColorRGBA& other);
    // Composites this colour onto beneath. With straight set both colours are
    // straight, otherwise both are premultiplied; with unpremultiplyResult set
    // the result is renormalised.
    void compositeOver(ColorRGBA& beneath, bool straight, bool unpremultiplyResult) const;

    // Composites this layer colour onto beneath by the given mode; an unknown
    // mode composites as Normal.
    void blendOnto(BlendMode mode, ColorRGBA& beneath) const;
    void normalOnto(ColorRGBA& beneath) const;
    void screenOnto(ColorRGBA& beneath) const;
    void multiplyOnto(ColorRGBA& beneath) const;
    void overlayOnto(ColorRGBA& beneath) const;
    void addOnto(ColorRGBA& beneath) const;
    // The glue modes: screen then multiply; screen, overlay, multiply;
    // multiply then screen.
    void magicGlue1Onto(ColorRGBA& beneath) const;
    void magicGlue2Onto(ColorRGBA& beneath) const;
    void magicGlue3Onto(ColorRGBA& beneath) const;
};

std::ostream& operator<<(std::ostream& out, const ColorRGBA& c);

// An 8-bit pixel with alpha first.
struct PixelARGB {
    std::uint8_t a = 0;
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // Turns premultiplied colour bytes into straight ones: unless alpha is 0
    // or 255, each becomes the integer part of 255 c / a, at most 255.
    void unpremultiply();
};

// An 8-bit pixel with alpha last.
struct PixelRGBA {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    // As PixelARGB::unpremultiply.
    void unpremultiply();

    // Composite this straight pixel onto the straight pixel beneath (image
    // compositing), leaving beneath straight.
    void screenOnto(PixelARGB& beneath) const;
    void multiplyOnto(PixelARGB& beneath) const;
};

// A colour held as the three floats r, g, b of a vector, to bytes by the
// rule of ColorRGBA::toBytesRGBA.
void colorVectorToBytes(const Vector3F& color, std::uint8_t bytes[3]);
// The four bytes of a pixel copied.
inline void copyPixel(const PixelARGB& from, PixelARGB& to) {
    to = from;
}
inline void copyPixel(const PixelRGBA& from, PixelRGBA& to) {
    to = from;
}

std::ostream& operator<<(std::ostream& out, const PixelARGB& p);
std::ostream& operator<<(std::ostream& out, const PixelRGBA& p);
