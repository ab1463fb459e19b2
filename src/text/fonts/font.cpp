/*
 * Holds a loaded font as per-slot glyph profiles, advances and side bearings, scaled so that one
 * em is 1.0. A constructor or fromBytes sizes the slots (256 codes, or an explicit code list with
 * the em-width code inserted). It then picks a Type 1 or sfnt parser by fontType, which fills
 * glyphRecords and the font metrics. buildGlyphProfiles then converts each record's contours into
 * CompositeCurve2 runs and frees the records. Slots map to codes directly or through codeList, and
 * every glyph accessor goes through slotOf.
 */
#include "text/fonts/font.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/command_io.h"
#include "text/fonts/font_diagnostic.h"
#include "text/fonts/truetype_font_parser.h"
#include "text/fonts/type1_font_parser.h"

namespace quorvane {

namespace {

// A null name becomes empty; longer text is cut to kMaxNameLength characters.
std::string cutName(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > static_cast<std::size_t>(Font::kMaxNameLength)) s.resize(Font::kMaxNameLength);
    return s;
}

Vector2D scaled(const GlyphPoint& p, double s) {
    return {p.x * s, p.y * s};
}

// Appends a run to shape and returns its index.
int appendRun(CompositeCurve2& shape, int flags) {
    int r = shape.runs.append(Curve2());
    shape.runs[r].setFlags(flags);
    return r;
}

// Cubic contours (Type 1): segments arrive as on, off, off, on, lines as degenerate cubics. A run
// ends at an on-curve point that starts a curve or ends one; consecutive on-curve points of a
// straight stretch stay in one polyline run.
void convertCubicContour(const GlyphContour& contour, double s, InputProfile2& profile) {
    // Each contour becomes one closed shape. Runs within it are chained by the kAttachedTail flag
    // on one run and the kAttachedHead flag on the next.
    int si = profile.shapes.append(CompositeCurve2());
    CompositeCurve2& shape = profile.shapes[si];
    shape.closed = kShapeClosed;
    int r = appendRun(shape, 0);
    Vector2D first;
    bool bezier = false;
    int n = contour.count;
    for (int j = 0; j < n; ++j) {
        Vector2D p = scaled(contour[j], s);
        shape.runs[r].appendAnchor(p);
        if (j == 0) {
            first = p;
        } else if (!contour[j].onCurve) {
            bezier = true;
        } else if (j != n - 1 && (!contour[j + 1].onCurve || bezier)) {
            Curve2& run = shape.runs[r];
            run.setFlag(kAttachedTail, true);
            run.setKind(bezier ? kCurveBezier : kCurveLinear);
            r = appendRun(shape, kAttachedHead);
            // The split point is shared: it ends the previous run and starts the new one.
            shape.runs[r].appendAnchor(p);
            bezier = false;
        }
    }
    Curve2& last = shape.runs[r];
    // A run left with a single point, as from a one-point contour, gets the first point so it
    // still has two anchors.
    if (last.pointCount() == 1) last.appendAnchor(first);
    last.setKind(bezier ? kCurveBezier : kCurveLinear);
    // A contour that never split is marked closed on its only run.
    if (shape.runs.count == 1) last.setFlag(kCurveClosed, true);
}

// Splits run r of shape (on, off ... off, on) into quadratic pieces: consecutive control points
// get their midpoint as an implied on-curve point between them. The first piece stays in run r,
// the others follow it with the head flag; with tailAll every piece gets the tail flag, else
// all but the last.
void splitQuadraticRun(CompositeCurve2& shape, int r, bool tailAll) {
    // The reference goes stale once run r is cleared below, so every position is copied into e
    // first.
    const GrowArray<CurvePoint>& pts = shape.runs[r].points();
    int m = pts.count;
    std::vector<Vector2D> e;
    e.reserve(static_cast<std::size_t>(2 * m));
    // Example with m = 5 (on P0, off P1, P2, P3, on P4): e becomes P0, P1, mid(P1,P2), P2,
    // mid(P2,P3), P3, P4. That is seven points, giving three pieces.
    if (m > 3) {
        e.push_back(pts[0].position());
        e.push_back(pts[1].position());
        for (int k = 2; k <= m - 2; ++k) {
            Vector2D a = pts[k - 1].position(), b = pts[k].position();
            e.push_back({(a.x + b.x) * 0.5, (a.y + b.y) * 0.5});
            e.push_back(b);
        }
        e.push_back(pts[m - 1].position());
    } else {
        // Three or fewer points already form at most one quadratic piece and are copied as they
        // are.
        for (int k = 0; k < m; ++k) e.push_back(pts[k].position());
    }
    // Consecutive pieces share an end point, so n points give (n - 1) / 2 pieces; two points give
    // none.
    int pieces = (static_cast<int>(e.size()) - 1) / 2;
    if (pieces < 1) {
        shape.runs[r].setKind(kCurveLinear);
        if (tailAll) shape.runs[r].setFlag(kAttachedTail, true);
        return;
    }
    for (int t = 0; t < pieces; ++t) {
        int run = r;
        if (t == 0) {
            shape.runs[r].clear();
        } else {
            run = appendRun(shape, kAttachedHead);
        }
        Curve2& c = shape.runs[run];
        // Piece t uses e[2t], e[2t+1] and e[2t+2]: start, control and end.
        for (int i = 0; i < 3; ++i) c.appendAnchor(e[static_cast<std::size_t>(2 * t + i)]);
        c.setKind(kCurveBezier);
        if (tailAll || t + 1 < pieces) c.setFlag(kAttachedTail, true);
    }
}

// Quadratic contours (TrueType; CFF with cubicSegments, whose on, off, off, on segments stay
// whole cubic runs). A contour may start with one control point (it then ends the contour as the
// control point of the closing segment) or with two (the contour starts at their midpoint).
void convertQuadraticContour(const GlyphContour& contour, double s, bool cubicSegments,
                             InputProfile2& profile) {
    int si = profile.shapes.append(CompositeCurve2());
    CompositeCurve2& shape = profile.shapes[si];
    shape.closed = kShapeClosed;
    int r = appendRun(shape, 0);
    Vector2D first, prev;
    bool inCurve = false, droppedFirst = false, impliedStart = false;
    int leadingOff = 0;
    int n = contour.count;
    // Points are read by index, so k - 3 and k + 1 are valid only where the checks around them
    // have already excluded the contour's ends.
    auto on = [&contour](int k) { return contour[k].onCurve != 0; };
    for (int k = 0; k < n; ++k) {
        Vector2D p = scaled(contour[k], s);
        shape.runs[r].appendAnchor(p);
        if (k == 0) {
            first = p;
            if (!on(0)) leadingOff = 1;
        } else if (on(k)) {
            // A single leading control point followed by an on-curve point: the control point is
            // removed, and at the end the last run closes on run 0's first point.
            if (leadingOff == 1 && k == 1) {
                shape.runs[r].removePoint(0);
                droppedFirst = true;
            }
            leadingOff = 0;
            if (k != n - 1 && (!on(k + 1) || inCurve)) {
                // With cubicSegments, an on-curve point ending an on, off, off stretch at an index
                // divisible by 3 keeps that stretch as one cubic run instead of splitting it into
                // quadratics.
                if (cubicSegments && k % 3 == 0 && on(k - 3) && !on(k - 2) && !on(k - 1)) {
                    shape.runs[r].setFlag(kAttachedTail, true);
                    shape.runs[r].setKind(kCurveBezier);
                } else if (inCurve && shape.runs[r].pointCount() > 3) {
                    splitQuadraticRun(shape, r, true);
                } else {
                    shape.runs[r].setFlag(kAttachedTail, true);
                    shape.runs[r].setKind(inCurve ? kCurveBezier : kCurveLinear);
                }
                r = appendRun(shape, kAttachedHead);
                shape.runs[r].appendAnchor(p);
                inCurve = false;
            }
        } else {
            ++leadingOff;
            inCurve = true;
            // Two leading control points: the run restarts at their midpoint, and the first
            // control point is dropped.
            if (k == 1 && leadingOff > 1) {
                Curve2& run = shape.runs[r];
                run.removePoint(0);
                run.insertAnchorAfter({(prev.x + p.x) * 0.5, (prev.y + p.y) * 0.5}, -1);
                impliedStart = true;
                leadingOff = 0;
            }
        }
        prev = p;
    }
    Curve2& last = shape.runs[r];
    if (last.pointCount() == 1) {
        last.appendAnchor(first);
    } else if (!droppedFirst && !impliedStart && (!inCurve || last.pointCount() <= 3)) {
        last.setKind(inCurve ? kCurveBezier : kCurveLinear);
    } else {
        if (droppedFirst || impliedStart) {
            // Copied by value before appending to run r, which may be run 0 itself.
            CurvePoint start = *shape.runs[0].point(0);
            shape.runs[r].appendAnchor(start.position());
        }
        Curve2& run = shape.runs[r];
        // A final on, off, off, on stretch of four points with cubicSegments stays cubic; any
        // other ending is split, with no tail on the last piece.
        if (cubicSegments && run.pointCount() % 4 == 0 && n >= 4 && on(n - 4) && !on(n - 3) &&
            !on(n - 2) && on(n - 1)) {
            run.setKind(inCurve ? kCurveBezier : kCurveLinear);
        } else {
            splitQuadraticRun(shape, r, false);
        }
    }
    if (shape.runs.count == 1) shape.runs[shape.runs.count - 1].setFlag(kCurveClosed, true);
}

}  // namespace

void Font::Parser::parse(const char* path, bool) {
    std::vector<std::uint8_t> bytes;
    // The whole file is read at once; a missing or empty file sets the error and nothing is
    // parsed.
    if (!readFileBytes(path, bytes) || bytes.empty()) {
        font_.setError("Unable to open file for reading.");
        return;
    }
    parseBytes(bytes.data(), bytes.size());
}

Font::Font() {
    // Without a code list, slots are the codes 0 to 255 themselves.
    resetGlyphs(256, nullptr);
}

Font::Font(LoadTag, FontType type, const char* name, const char* path,
           const GrowArray<std::uint16_t>* codes) {
    fontType = type;
    if (codes) {
        // The list is copied so the em-width code can be inserted without changing the caller's
        // list.
        GrowArray<std::uint16_t> list(*codes);
        insertEmWidthCode(list);
        resetGlyphs(list.count, &list);
    } else {
        resetGlyphs(256, nullptr);
    }
    fontName = cutName(name);
    filePath = cutName(path);
}

Font::Font(bool parseOnly, FontType type, const char* name, const char* path,
           const GrowArray<std::uint16_t>* codes)
    : Font(LoadTag{}, type, name, path, codes) {
    std::unique_ptr<Parser> parser = makeParser();
    // An unknown font type has already been reported by makeParser; the font then stays without
    // glyphs.
    if (!parser) return;
    parser->parse(filePath.c_str(), parseOnly);
    // The parser is destroyed before profiles are built.
    parser.reset();
    if (!parseOnly) buildGlyphProfiles();
}

std::unique_ptr<Font> Font::fromBytes(bool parseOnly, FontType type, const char* name,
                                      const std::uint8_t* data, std::size_t size,
                                      const GrowArray<std::uint16_t>* codes, const char* path) {
    std::unique_ptr<Font> font(new Font(LoadTag{}, type, name, path, codes));
    std::unique_ptr<Parser> parser = font->makeParser();
    // The returned font has no glyphs when the type is not recognized.
    if (!parser) return font;
    parser->parseBytes(data, size);
    parser.reset();
    if (!parseOnly) font->buildGlyphProfiles();
    return font;
}

std::unique_ptr<Font::Parser> Font::makeParser() {
    switch (fontType) {
        case kFontType1:
            return std::make_unique<Type1FontParser>(*this);
        case kFontTrueType:
        case kFontOpenTypeCff:
            return std::make_unique<TrueTypeFontParser>(*this);
        default:
            // Type 1, TrueType and OpenType CFF are the only types with parsers; any other returns
            // null after this message.
            std::fprintf(stderr, "Unrecognized font file type: %s\n", filePath.c_str());
            return nullptr;
    }
}

Font::~Font() = default;

const KeywordTable& Font::keywords() {
    // Built once on first use and shared by all fonts.
    static const KeywordTable table({
        {"fontName", keywordHandler<Font, &Font::readFontName>},
        {"fontInfo", keywordHandler<Font, &Font::readFontInfo>},
        {"end", keywordHandler<Font, &Font::readEnd>},
    });
    return table;
}

int Font::writeCommands(CommandIO& io) {
    io.writeFormatted("fontName \"%s\"\n", escapeQuotes(fontName.c_str()).c_str());
    // The result of the fontInfo line is returned; the result of the fontName write is not
    // checked.
    return io.writeFormatted("fontInfo \"%s\" %d %d\n", escapeQuotes(filePath.c_str()).c_str(),
                             infoValue1, infoValue2);
}

int Font::readFontName(CommandIO& io) {
    std::string token;
    if (io.readToken(token) != 0) return -1;
    fontName = cutName(token.c_str());
    return 0;
}

// The path and the two numbers are kept as read, so that writing the font
// again gives the same line. Nothing is loaded from the path: a stored font
// is found again among the installed fonts by its name.
int Font::readFontInfo(CommandIO& io) {
    std::string path;
    int a = 0, b = 0;
    if (io.readToken(path) != 0 || io.readInt(&a) != 0 || io.readInt(&b) != 0) return -1;
    filePath = cutName(path.c_str());
    infoValue1 = a;
    infoValue2 = b;
    return 0;
}

int Font::readEnd(CommandIO& io) {
    char name[64];
    // The token after end must be this class's name, or the read fails and the object stays on the
    // stack.
    if (io.readToken(name, sizeof name) != 0 || std::strcmp(name, className()) != 0) return -1;
    io.popObject();
    return 0;
}

void Font::assign(const Font& other) {
    if (this == &other) return;
    infoValue1 = other.infoValue1;
    infoValue2 = other.infoValue2;
    fontType = other.fontType;
    fontName = other.fontName;
    filePath = other.filePath;
    yMax = other.yMax;
    yMin = other.yMin;
    xMax = other.xMax;
    xMin = other.xMin;
    unitsPerEm = other.unitsPerEm;
    status = other.status;
    emWidth = other.emWidth;
    hasCodeList = other.hasCodeList;
    codeList.assign(other.codeList);
    glyphProfiles.assign(other.glyphProfiles);
    advances.assign(other.advances);
    sideBearings.assign(other.sideBearings);
    bboxHeight = other.bboxHeight;
    bboxWidth = other.bboxWidth;
    // Glyph records and any error text are not carried over; only the built profiles and metrics
    // are copied.
    glyphRecords.count = 0;
    errorText.clear();
}

void Font::resetGlyphs(int n, const GrowArray<std::uint16_t>* codes) {
    // Slots are appended, so calling this on a font that already has slots adds to them.
    for (int i = 0; i < n; ++i) {
        glyphProfiles.append(InputProfile2());
        advances.append(0.0f);
        sideBearings.append(0.0f);
    }
    if (codes) {
        hasCodeList = true;
        codeList.assign(*codes);
    } else {
        hasCodeList = false;
        codeList.count = 0;
    }
}

int Font::slotOf(int code) const {
    code &= 0xFFFF;
    // With a code list, a slot is the code's first position in the list, found by a linear search.
    if (hasCodeList) {
        for (int i = 0; i < codeList.count; ++i)
            if (codeList[i] == code) return i;
        return -1;
    }
    // Without a list, a code is its own slot when below the slot count.
    return code < glyphProfiles.count ? code : -1;
}

InputProfile2* Font::glyphProfile(int code) {
    int slot = slotOf(code);
    // Unknown codes fall back to slot 0 instead of null.
    if (slot < 0 || slot >= glyphProfiles.count) slot = 0;
    return &glyphProfiles[slot];
}

double Font::glyphAdvance(int code) const {
    int slot = slotOf(code);
    return slot >= 0 && slot < advances.count ? advances[slot] : 0.0;
}

double Font::glyphSideBearing(int code) const {
    int slot = slotOf(code);
    return slot >= 0 && slot < sideBearings.count ? sideBearings[slot] : 0.0;
}

GlyphRecord* Font::findGlyphRecord(int code) {
    // Linear search; the first record with the code wins.
    for (GlyphRecord& r : glyphRecords)
        if (r.code == code) return &r;
    return nullptr;
}

void Font::setError(const std::string& text) {
    status = 1;
    errorText = text;
    if (fontDiagnosticsOn()) fontDiagnostic("%s\n", text.c_str());
}

const char* Font::statusText() const {
    if (!errorText.empty()) return errorText.c_str();
    // A stored error message takes precedence over the generic texts.
    return status == 0 ? "Font parsed successfully." : "Error parsing font file.";
}

void Font::sortGlyphRecords() {
    // Stable, so records with equal codes keep their parse order.
    std::stable_sort(glyphRecords.begin(), glyphRecords.end(),
                     [](const GlyphRecord& a, const GlyphRecord& b) { return a.code < b.code; });
}

int Font::buildGlyphProfiles() {
    if (status != 0) return -1;
    // A font without a usable em square cannot be scaled; it fails rather than divide by 0.
    if (unitsPerEm <= 0) {
        setError("Invalid units per em.");
        return -1;
    }
    // With unitsPerEm 2048, a coordinate of 1024 becomes 0.5.
    double s = 1.0 / unitsPerEm;
    bboxHeight = static_cast<float>(s * (static_cast<double>(yMax) - yMin));
    bboxWidth = static_cast<float>(s * (static_cast<double>(xMax) - xMin));
    // Every slot is emptied first, so slots without a record end up empty.
    for (InputProfile2& p : glyphProfiles) p.clear();
    for (const GlyphRecord& record : glyphRecords) {
        // Without a list the raw record code is used; the range check below rejects negative codes
        // and codes beyond the slots.
        int slot = hasCodeList ? slotOf(record.code) : record.code;
        if (slot < 0 || slot >= glyphProfiles.count) continue;
        InputProfile2& profile = glyphProfiles[slot];
        // A later record for the same slot replaces the earlier one's outline.
        profile.clear();
        advances[slot] = static_cast<float>(record.advance * s);
        sideBearings[slot] = static_cast<float>(record.sideBearing * s);
        convertGlyph(record, profile, s);
    }
    int m = slotOf(kEmWidthCode);
    // The em width is the em-width glyph's side bearing plus its advance, in em units; it is 0
    // when that code has no slot.
    emWidth = m >= 0 && m < advances.count ? double{sideBearings[m]} + advances[m] : 0.0;
    // Records are no longer needed once converted.
    glyphRecords.freeStorage();
    return 0;
}

void Font::convertGlyph(const GlyphRecord& record, InputProfile2& profile, double s) const {
    for (const GlyphContour& contour : record.contours) {
        // Empty contours produce no shape.
        if (contour.count == 0) continue;
        if (fontType == kFontType1)
            convertCubicContour(contour, s, profile);
        else
            convertQuadraticContour(contour, s, fontType == kFontOpenTypeCff, profile);
    }
    // Runs once per glyph, after all its contours are added.
    profile.normalizeBezierRuns();
}

}  // namespace quorvane

namespace {
std::string lowerExtension(const char* path) {
    if (!path) return "";
    const char* dot = std::strrchr(path, '.');
    if (!dot) return "";
    // The extension keeps its dot, so comparisons below include it.
    std::string ext = dot;
    // Cast to unsigned char, since tolower is undefined for negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
}  // namespace

bool isType1FontFile(const char* path) {
    std::string ext = lowerExtension(path);
    return ext == ".pfa" || ext == ".pfb";
}

bool isTrueTypeFontFile(const char* path) {
    std::string ext = lowerExtension(path);
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Expects codes in ascending order. It inserts the em-width code before the first larger code,
// leaves the list unchanged if the code is already present, and appends it when every code is
// smaller.
void insertEmWidthCode(GrowArray<std::uint16_t>& codes) {
    const std::uint16_t m = quorvane::Font::kEmWidthCode;
    for (int i = 0; i < codes.count; ++i) {
        if (codes[i] == m) return;
        if (codes[i] > m) {
            // insertAfter with i - 1 places the code at index i; for i = 0 that is -1, the front
            // of the list.
            codes.insertAfter(m, i - 1);
            return;
        }
    }
    codes.append(m);
}
