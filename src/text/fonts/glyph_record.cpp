/*
 * Builds glyph records, counts their points, and writes points and records as one-line text.
 */
#include "text/fonts/glyph_record.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const GlyphPoint& p) {
    // On-curve points print in parentheses and off-curve points in brackets, for example (10 20)
    // or [15 30].
    return out << (p.onCurve ? "(" : "[") << p.x << ' ' << p.y << (p.onCurve ? ")" : "]");
}

GlyphRecord::GlyphRecord(int code, const char* name) : code(code) {
    if (name) this->name = name[0] == '/' ? name + 1 : name;
}

// Counts the stored points, including any closing point a parser added to a contour.
int GlyphRecord::pointCount() const {
    int n = 0;
    for (const GlyphContour& c : contours) n += c.count;
    return n;
}

std::ostream& operator<<(std::ostream& out, const GlyphRecord& r) {
    out << "glyph " << r.code;
    if (!r.name.empty()) out << " /" << r.name;
    out << " sb " << r.sideBearing << " adv " << r.advance << " {";
    for (const GlyphContour& c : r.contours) {
        out << " <";
        for (const GlyphPoint& p : c) out << ' ' << p;
        out << " >";
    }
    return out << " }";
}
