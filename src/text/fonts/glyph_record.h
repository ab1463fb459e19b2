// Glyph records: one glyph's outline and metrics in font units, as a font parser fills them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/grow_array.h"

// The kind of a font file: what parser reads it and how its contours are converted.
enum FontType : std::int32_t {
    kFontType1 = 0,        // Type 1 (PFA or PFB), cubic outlines
    kFontTrueType = 1,     // sfnt with quadratic "glyf" outlines
    kFontOpenTypeCff = 2,  // sfnt with cubic "CFF " outlines
    kFontNone = 3,         // an empty font
};

struct GlyphPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t onCurve = 1;  // 1 on-curve point, 0 off-curve control point

    bool operator==(const GlyphPoint& o) const {
        return x == o.x && y == o.y && onCurve == o.onCurve;
    }
    bool operator!=(const GlyphPoint& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const GlyphPoint& p);

// A contour in outline order. Parsers store contours closed: the last point repeats the first
// (TrueType) or ends a segment back to it (CFF, Type 1).
using GlyphContour = GrowArray<GlyphPoint>;

struct GlyphRecord {
    GlyphRecord() = default;
    // A record of a code and a glyph name (a leading "/" is dropped), no contours, metrics 0.
    GlyphRecord(int code, const char* name);

    std::int32_t code = 0;
    std::string name;
    GrowArray<GlyphContour> contours;
    std::int32_t sideBearing = 0;
    std::int32_t advance = 0;

    int pointCount() const;
};

std::ostream& operator<<(std::ostream& out, const GlyphRecord& r);
