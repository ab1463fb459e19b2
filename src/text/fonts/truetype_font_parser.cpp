/*
 * Reads sfnt font files, single or in a collection, into the loading Font's glyph records and
 * metrics. parseBytes picks a collection member and reads the table directory. From the required
 * tables it takes the glyph count, character map, units per em, bounding box, offset format and
 * metric count, and maps each slot's code to a glyph id. It then builds outlines through the CFF
 * interpreter or from 'loca' and 'glyf', and last sets advances and side bearings from 'hmtx'. A
 * table-level fault sets the font's error and ends the parse, while a malformed glyph is only left
 * empty.
 */
#include "text/fonts/truetype_font_parser.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/busy_cursor.h"
#include "text/fonts/cff_interpreter.h"
#include "text/fonts/font_diagnostic.h"

namespace {

// Packs a four-character tag big-endian, as the table directory stores it, so tags compare as
// integers; t must hold at least four characters.
constexpr std::uint32_t tagOf(const char* t) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// The inverse of tagOf, used for diagnostics: the four tag bytes from high to low.
std::string tagText(std::uint32_t tag) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
    return s;
}

// Composite component flags.
constexpr int kArgsAreWords = 1;
// These are the bits of a component's flags word that readCompositeGlyph tests; it tests no other
// bits.
constexpr int kArgsAreXY = 2;
constexpr int kHaveScale = 8;
constexpr int kMoreComponents = 32;
constexpr int kHaveXYScale = 64;
constexpr int kHaveTwoByTwo = 128;

// A 16.16 value times an integer, rounded half away from zero.
std::int64_t fixedTimes(std::int32_t value, std::int32_t integer) {
    // Works on magnitudes so the added half rounds away from zero. For example, 1.5 (98304) times
    // 3 gives (294912 + 32768) >> 16 = 5, and -1.5 times 3 gives -5.
    std::int64_t v = value < 0 ? -std::int64_t{value} : value;
    std::int64_t i = integer < 0 ? -std::int64_t{integer} : integer;
    std::int64_t r = (v * i + 32768) >> 16;
    return (value < 0) != (integer < 0) ? -r : r;
}

// Coordinate sums are kept in 64 bits and saturated here, so huge deltas or offsets pin at the
// int32 limits instead of wrapping.
std::int32_t clampToInt32(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// The name records' strings: platform 3 (and 0) hold big-endian 16-bit units, of which the low
// byte is kept; others hold bytes.
std::string nameString(const ByteReader& name, std::size_t pos, int length, int platform) {
    // An entry that reaches past the table yields an empty string.
    if (!name.contains(pos, static_cast<std::size_t>(length))) return "";
    const std::uint8_t* p = name.data() + pos;
    std::string s;
    if (platform == 3 || platform == 0) {
        // For example, 6 bytes are three units, and bytes 1, 3 and 5 are kept; an odd last byte is
        // dropped.
        for (int i = 1; i < length; i += 2) s += static_cast<char>(p[i]);
    } else {
        s.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
    }
    return s;
}

}  // namespace

void TrueTypeFontParser::parseBytes(const std::uint8_t* data, std::size_t size) {
    // All later reads go through file_ or through readers taken from it with sub().
    file_ = ByteReader(data, size);
    quorvane::Font& font = font_;
    std::uint32_t version = file_.u32();
    if (!file_.ok()) {
        font.setError("The font file is too short.");
        return;
    }
    std::size_t directory = 0;
    // A collection starts with the tag ttcf. The chosen member's offset table is then read like a
    // plain font's, with table offsets counted from the file start.
    if (version == tagOf("ttcf")) {
        long chosen = chooseCollectionFont();
        // chooseCollectionFont has already set the error.
        if (chosen < 0) return;
        directory = static_cast<std::size_t>(chosen);
        file_.seek(directory);
        version = file_.u32();
    }
    if (fontDiagnosticsOn()) fontDiagnostic("sfnt version: %08x\n", version);
    // readDirectory sets the error itself.
    if (!readDirectory(directory)) return;

    // The five tables must all be there before any is read; each is announced as it is read.
    for (const char* tag : {"name", "maxp", "cmap", "head", "hhea"})
        if (!findTable(tag))
            return font.setError(std::string("The font has no '") + tag + "' table.");
    ByteReader name, maxp, cmap, head, hhea;
    if (!requireTable("name", name)) return;
    if (fontDiagnosticsOn()) reportNames(name);

    if (!requireTable("maxp", maxp)) return;
    // numGlyphs follows the 4-byte version of 'maxp'.
    maxp.seek(4);
    numGlyphs_ = maxp.u16();
    if (!maxp.ok()) return font.setError("The 'maxp' table is too short.");
    if (fontDiagnosticsOn()) fontDiagnostic("  num glyphs: %d\n", numGlyphs_);

    if (!requireTable("cmap", cmap)) return;
    if (!cmap_.read(cmap)) return font.setError("The font has no usable character map.");

    if (!requireTable("head", head)) return;
    // Reads the 'head' layout in order: unitsPerEm at 18, the bounding box at 36 after skipping
    // the 16 bytes of dates, and indexToLocFormat at 50 after skipping 6 more bytes.
    head.seek(18);
    font.unitsPerEm = head.s16();
    head.skip(16);
    font.xMin = head.s16();
    font.yMin = head.s16();
    font.xMax = head.s16();
    font.yMax = head.s16();
    head.skip(6);
    // Any nonzero indexToLocFormat selects 4-byte offsets in 'loca'.
    longLocaOffsets_ = head.s16() != 0;
    if (!head.ok()) return font.setError("The 'head' table is too short.");
    if (font.unitsPerEm <= 0) return font.setError("Invalid units per em.");
    if (fontDiagnosticsOn()) {
        fontDiagnostic("  units per em: %hd\n", static_cast<short>(font.unitsPerEm));
        fontDiagnostic("  x min: %hd\n", static_cast<short>(font.xMin));
        fontDiagnostic("  y min: %hd\n", static_cast<short>(font.yMin));
        fontDiagnostic("  x max: %hd\n", static_cast<short>(font.xMax));
        fontDiagnostic("  y max: %hd\n", static_cast<short>(font.yMax));
        fontDiagnostic("  location table format: %d\n", longLocaOffsets_ ? 1 : 0);
    }

    if (!requireTable("hhea", hhea)) return;
    // numberOfHMetrics is the 'hhea' field at offset 34.
    hhea.seek(34);
    numberOfHMetrics_ = hhea.u16();
    if (!hhea.ok()) return font.setError("The 'hhea' table is too short.");
    if (fontDiagnosticsOn()) reportHorizontalHeader(hhea);

    // Must come after the cmap read, because each slot's glyph id comes from the character map.
    buildCodeEntries();

    // The outlines decide how contours are converted, whatever type the caller expected.
    if (findTable("CFF ")) {
        font.fontType = kFontOpenTypeCff;
        ByteReader cff;
        if (!requireTable("CFF ", cff)) return;
        CffInterpreter interpreter(*this);
        if (!interpreter.parseFont(cff)) return font.setError(interpreter.error());
        interpreter.buildGlyphs();
    } else {
        // Both readers are kept in members, because glyphLocation and readGlyphInto use them for
        // every glyph.
        if (!requireTable("loca", loca_) || !requireTable("glyf", glyf_)) return;
        font.fontType = kFontTrueType;
        if (fontDiagnosticsOn())
            fontDiagnostic("  num location table entries: %d (should equal: %d + 1)\n",
                           static_cast<int>(loca_.size() / (longLocaOffsets_ ? 4 : 2)), numGlyphs_);
        readGlyphs();
    }
    // Runs for both outline kinds, after the records exist, since it writes its values into them.
    readMetrics();
}

long TrueTypeFontParser::chooseCollectionFont() {
    quorvane::Font& font = font_;
    // Skips the tag and reads the header version and the member count; the member offsets follow.
    file_.seek(4);
    file_.u32();  // version
    std::uint32_t numFonts = file_.u32();
    if (!file_.ok()) {
        font.setError("The font collection header is too short.");
        return -1;
    }
    // A count larger than the offsets the file holds is clipped to them.
    if (numFonts > file_.remaining() / 4)
        numFonts = static_cast<std::uint32_t>(file_.remaining() / 4);
    std::vector<std::uint32_t> offsets(numFonts);
    for (std::uint32_t& o : offsets) o = file_.u32();
    if (offsets.empty()) {
        font.setError("The font collection holds no font.");
        return -1;
    }
    // Without a requested name, the first member is taken.
    if (font.fontName.empty()) return offsets[0];
    std::vector<std::string> names;
    // An exact full-name match wins at once; the names are kept for the fallback searches below.
    for (std::uint32_t o : offsets) {
        names.push_back(fullNameAt(o));
        if (names.back() == font.fontName) return o;
    }
    // Collections often name their regular weight "Medium", and the heaviest "ExtraBold".
    long chosen = -1;
    std::string medium = font.fontName + " Medium";
    // There is no break, so when several members match, the last one is chosen; the ExtraBold
    // search below works the same way.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == medium) chosen = offsets[i];
    const std::string bold = " Bold";
    const std::string& n = font.fontName;
    // Tried only when no Medium match exists and the name ends in " Bold"; for example, "Sans
    // Bold" looks for "Sans ExtraBold".
    if (chosen < 0 && n.size() >= bold.size() &&
        n.compare(n.size() - bold.size(), bold.size(), bold) == 0) {
        std::string extra = n.substr(0, n.size() - bold.size()) + " ExtraBold";
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == extra) chosen = offsets[i];
    }
    // On -1 the caller ends the parse, with this error already set.
    if (chosen < 0) font.setError("No font of the collection is named \"" + font.fontName + "\".");
    return chosen;
}

std::string TrueTypeFontParser::fullNameAt(std::size_t offset) {
    // Reads through a copy, so file_ itself is not moved.
    ByteReader r = file_;
    if (!r.seek(offset)) return "";
    r.u32();
    int numTables = r.u16();
    r.skip(6);
    // Walks the member's table directory; only the first 'name' entry found is examined.
    for (int i = 0; i < numTables && r.ok(); ++i) {
        std::uint32_t tag = r.u32();
        r.u32();
        std::uint32_t off = r.u32(), len = r.u32();
        if (!r.ok() || tag != tagOf("name")) continue;
        ByteReader name = file_.sub(off, len);
        if (name.failed()) return "";
        name.u16();
        int count = name.u16();
        int stringOffset = name.u16();
        for (int k = 0; k < count && name.ok(); ++k) {
            int platform = name.u16(), encoding = name.u16(), language = name.u16();
            int nameId = name.u16(), length = name.u16(), strOffset = name.u16();
            (void)encoding;
            // Name ID 4 is the full name; entries longer than 2048 bytes are passed over.
            if (!name.ok() || nameId != 4 || length > 2048) continue;
            // Only platform 1 with language 0 or platform 3 with language 1033 count, and the
            // first such entry is returned; its string offset is relative to the table's string
            // area.
            if ((platform == 1 && language == 0) || (platform == 3 && language == 1033))
                return nameString(name, static_cast<std::size_t>(stringOffset) + strOffset, length,
                                  platform);
        }
        // A 'name' table without such an entry gives an empty name, as does a member that has no
        // 'name' table.
        return "";
    }
    return "";
}

bool TrueTypeFontParser::readDirectory(std::size_t offset) {
    ByteReader r = file_;
    // Skips the sfnt version to reach the table count; the 6 skipped bytes are the binary-search
    // fields.
    r.seek(offset + 4);
    int numTables = r.u16();
    r.skip(6);
    // Each directory entry takes 16 bytes, and the whole directory must fit in the file before any
    // entry is stored.
    if (!r.ok() || static_cast<std::size_t>(numTables) * 16 > r.remaining()) {
        font_.setError("The table directory runs past the end of the file.");
        return false;
    }
    if (fontDiagnosticsOn()) fontDiagnostic("Building font table directory:\n");
    tables_.resize(static_cast<std::size_t>(numTables));
    for (Table& t : tables_) {
        t.tag = r.u32();
        r.u32();  // checksum
        t.offset = r.u32();
        t.length = r.u32();
        if (fontDiagnosticsOn())
            fontDiagnostic("  %s @ %d, len: %d\n", tagText(t.tag).c_str(),
                           static_cast<int>(t.offset), static_cast<int>(t.length));
    }
    return true;
}

const TrueTypeFontParser::Table* TrueTypeFontParser::findTable(const char* tag) const {
    // A linear search; if a directory repeats a tag, the first entry wins.
    std::uint32_t t = tagOf(tag);
    for (const Table& table : tables_)
        if (table.tag == t) return &table;
    return nullptr;
}

ByteReader TrueTypeFontParser::table(const char* tag) const {
    const Table* t = findTable(tag);
    // A missing table yields an already failed reader, so callers test failed() rather than null.
    if (!t) {
        ByteReader bad;
        bad.markFailed();
        return bad;
    }
    return file_.sub(t->offset, t->length);
}

// Unlike table(), this sets the font's error for a missing table or one that lies outside the
// file, and it announces the table when diagnostics are on.
bool TrueTypeFontParser::requireTable(const char* tag, ByteReader& out) {
    const Table* t = findTable(tag);
    if (!t) {
        font_.setError(std::string("The font has no '") + tag + "' table.");
        return false;
    }
    out = file_.sub(t->offset, t->length);
    if (out.failed()) {
        font_.setError(std::string("The '") + tag + "' table lies outside the file.");
        return false;
    }
    if (fontDiagnosticsOn()) fontDiagnostic("Parsing '%s' table:\n", tag);
    return true;
}

void TrueTypeFontParser::reportNames(const ByteReader& table) {
    ByteReader name = table;
    // Reads the header (format, count, string offset), then one 12-byte record per name.
    name.u16();
    int count = name.u16();
    int stringOffset = name.u16();
    for (int k = 0; k < count && name.ok(); ++k) {
        int platform = name.u16();
        // Skips the encoding and language fields, then the name ID.
        name.skip(4);
        name.u16();
        int length = name.u16(), strOffset = name.u16();
        if (name.ok() && platform <= 3 && length <= 2048)
            fontDiagnostic("  %s\n",
                           nameString(table, static_cast<std::size_t>(stringOffset) + strOffset,
                                      length, platform)
                               .c_str());
    }
}

void TrueTypeFontParser::buildCodeEntries() {
    const quorvane::Font& font = font_;
    // Slot i's code is codeList[i], or i itself when there is no list; entryCodes_ and codeGlyphs_
    // are parallel arrays indexed by slot.
    int n = font.hasCodeList ? font.codeList.count : 256;
    entryCodes_.resize(static_cast<std::size_t>(n));
    codeGlyphs_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int code = font.hasCodeList ? font.codeList[i] : i;
        entryCodes_[static_cast<std::size_t>(i)] = code;
        codeGlyphs_[static_cast<std::size_t>(i)] = cmap_.glyphOf(code);
    }
}

void TrueTypeFontParser::readGlyphs() {
    quorvane::Font& font = font_;
    // The busy cursor advances once every 100 slots, and the arrow cursor is restored at the end.
    BusyCursor cursor;
    std::size_t n = entryCodes_.size();
    // Makes room for one record per slot on top of any records already present.
    font.glyphRecords.setCapacity(font.glyphRecords.count + static_cast<int>(n));
    // Codes of one glyph share its contours: the glyph is read once and copied.
    std::unordered_map<int, int> recordOfGlyph;
    recordOfGlyph.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 100 == 99) cursor.step();
        // A glyph id at or beyond the font's glyph count falls back to glyph 0.
        int g = codeGlyphs_[i] < numGlyphs_ ? codeGlyphs_[i] : 0;
        // Each slot gets its own record with its code and no name, even when its glyph was read
        // before.
        int index = font.glyphRecords.append(GlyphRecord(entryCodes_[i], nullptr));
        auto known = recordOfGlyph.find(g);
        if (known != recordOfGlyph.end()) {
            // The map holds record indices, which are looked up through the array on each use.
            font.glyphRecords[index].contours = font.glyphRecords[known->second].contours;
            continue;
        }
        recordOfGlyph.emplace(g, index);
        // A glyph that fails to parse is left with no contours, and the failure is not reported
        // further.
        readGlyph(g, font.glyphRecords[index].contours);
    }
    restoreArrowCursor();
}

bool TrueTypeFontParser::glyphLocation(int g, std::size_t& offset, std::size_t& length) const {
    // Entries g and g+1 must both exist, because a glyph's length is the next entry minus its own.
    if (g < 0 || g >= numGlyphs_) return false;
    std::size_t i = static_cast<std::size_t>(g);
    std::uint32_t start, end;
    if (longLocaOffsets_) {
        if (!loca_.contains(4 * i, 8)) return false;
        const std::uint8_t* p = loca_.data() + 4 * i;
        start = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (p[2] << 8) | p[3];
        end = (std::uint32_t{p[4]} << 24) | (std::uint32_t{p[5]} << 16) | (p[6] << 8) | p[7];
    } else {
        if (!loca_.contains(2 * i, 4)) return false;
        const std::uint8_t* p = loca_.data() + 2 * i;
        // Short offsets are stored halved: entry bytes 0x00 0x10 give offset 32.
        start = 2u * ((p[0] << 8) | p[1]);
        end = 2u * ((p[2] << 8) | p[3]);
    }
    // Locations out of order or past the table leave the glyph empty.
    if (end <= start || !glyf_.contains(start, end - start)) return false;
    offset = start;
    length = end - start;
    return true;
}

bool TrueTypeFontParser::readGlyph(int g, GrowArray<GlyphContour>& out) {
    out.count = 0;
    // glyphStack_[k] holds the glyph being read at depth k, so a composite can detect a component
    // that refers back to an enclosing glyph.
    glyphStack_[0] = g;
    if (readGlyphInto(g, out, 0)) return true;
    // A failure anywhere inside a composite discards all contours gathered so far.
    out.count = 0;
    return false;
}

bool TrueTypeFontParser::readGlyphInto(int g, GrowArray<GlyphContour>& out, int depth) {
    std::size_t offset = 0, length = 0;
    // A glyph without outline data is empty but not an error.
    if (!glyphLocation(g, offset, length)) {
        if (fontDiagnosticsOn()) fontDiagnostic("  %3x empty glyph (A)\n", g);
        return true;
    }
    ByteReader r = glyf_.sub(offset, length);
    // The glyph header holds the contour count, then xMin, yMin, xMax and yMax; the box is used
    // only to mark outside points in diagnostics.
    int contours = r.s16();
    int box[4];
    for (int& v : box) v = r.s16();
    if (!r.ok()) return false;
    // A positive count is a simple glyph and -1 is a composite; zero and other negative counts
    // leave the glyph empty.
    if (contours > 0) return readSimpleGlyph(r, g, contours, box, out);
    if (contours == -1) return readCompositeGlyph(r, g, out, depth);
    if (fontDiagnosticsOn()) {
        if (contours == 0)
            fontDiagnostic("  %3x empty glyph (B)\n", g);
        else
            fontDiagnostic("  unrecognized glyph type (numCountours: %d)\n", contours);
    }
    return true;
}

bool TrueTypeFontParser::readSimpleGlyph(ByteReader& r, int g, int contours, const int box[4],
                                         GrowArray<GlyphContour>& out) {
    // endPoints_, flags_ and points_ are members reused from glyph to glyph, each resized for the
    // current glyph.
    endPoints_.resize(static_cast<std::size_t>(contours));
    int previous = -1;
    for (int& e : endPoints_) {
        e = r.u16();
        // End points must rise: a contour that ends before the previous one is bad data.
        if (e < previous) return false;
        previous = e;
    }
    int instructionLength = r.u16();
    r.skip(static_cast<std::size_t>(instructionLength));
    if (!r.ok()) return false;
    // The last end point gives the point count; for example, end points 3 and 7 mean 8 points, 4
    // in each contour.
    std::size_t points = static_cast<std::size_t>(previous) + 1;
    // Every point needs at least a flag byte, so a count beyond the bytes left is bad data.
    if (points > r.remaining()) return false;

    flags_.resize(points);
    for (std::size_t i = 0; i < points;) {
        // When bit 8 is set, the next byte says how many more times the flag repeats.
        std::uint8_t flag = r.u8();
        flags_[i++] = flag;
        if (flag & 8) {
            // A repeat past the last point is clipped.
            std::size_t repeat = r.u8();
            while (repeat-- > 0 && i < points) flags_[i++] = flag;
        }
    }
    points_.resize(points);
    // X deltas then Y deltas follow as separate runs. Bit 2 (bit 4 for Y) means a one-byte delta
    // whose sign is given by bit 16 (bit 32). Otherwise, bit 16 (bit 32) set means an unchanged
    // coordinate, and clear means a signed two-byte delta. For example, flag 0x13 with byte 5
    // moves x from 100 to 105.
    std::int64_t v = 0;
    for (std::size_t i = 0; i < points; ++i) {
        std::uint8_t f = flags_[i];
        if (f & 2)
            v += (f & 16) ? r.u8() : -r.u8();
        else if (!(f & 16))
            v += r.s16();
        points_[i].x = clampToInt32(v);
        // Bit 1 marks an on-curve point.
        points_[i].onCurve = f & 1;
    }
    v = 0;
    for (std::size_t i = 0; i < points; ++i) {
        std::uint8_t f = flags_[i];
        if (f & 4)
            v += (f & 32) ? r.u8() : -r.u8();
        else if (!(f & 32))
            v += r.s16();
        points_[i].y = clampToInt32(v);
    }
    // A read past the glyph's data anywhere above is caught here.
    if (!r.ok()) return false;

    if (fontDiagnosticsOn()) {
        fontDiagnostic("  %3x simple glyph (%d curves, %d points)\n", g, contours,
                       static_cast<int>(points));
        // One line a contour; "()" marks an on-curve point, "[]" an off-curve one, and "!! " a
        // point outside the glyph's box.
        std::size_t from = 0;
        for (int end : endPoints_) {
            fontDiagnostic("    { ");
            for (std::size_t i = from; i <= static_cast<std::size_t>(end); ++i) {
                const GlyphPoint& p = points_[i];
                bool outside = p.x < box[0] || p.y < box[1] || p.x > box[2] || p.y > box[3];
                fontDiagnostic("[%d %d] %s %s", p.x, p.y, p.onCurve ? "()" : "[]",
                               outside ? "!! " : "");
            }
            fontDiagnostic("}\n");
            from = static_cast<std::size_t>(end) + 1;
        }
    }
    int first = 0;
    // Each contour is copied with its first point repeated at the end, so 4 points become 5, which
    // is how GlyphContour closes TrueType contours.
    for (int c = 0; c < contours; ++c) {
        int last = endPoints_[static_cast<std::size_t>(c)];
        int n = last - first + 1;
        if (n <= 0) continue;  // an empty contour (a repeated end point) is skipped
        GlyphContour contour(n + 1, 10);
        std::copy(points_.begin() + first, points_.begin() + last + 1, contour.data);
        contour.data[n] = points_[static_cast<std::size_t>(first)];
        contour.count = n + 1;
        out.append(std::move(contour));
        first = last + 1;
    }
    return true;
}

bool TrueTypeFontParser::readCompositeGlyph(ByteReader& r, int g, GrowArray<GlyphContour>& out,
                                            int depth) {
    // kMaxCompositeDepth bounds the nesting; a deeper composite makes the glyph bad.
    if (depth >= kMaxCompositeDepth) return false;
    if (fontDiagnosticsOn()) fontDiagnostic("  %3x composite glyph\n", g);
    int flags = 0;
    do {
        // Each component has flags, a glyph index, two arguments and an optional transform;
        // kMoreComponents says another component follows.
        flags = r.u16();
        int h = r.u16();
        std::int32_t arg1, arg2;
        // Arguments are words or bytes; with kArgsAreXY they are signed offsets, and without it
        // they are unsigned point numbers.
        if (flags & kArgsAreWords) {
            arg1 = (flags & kArgsAreXY) ? r.s16() : r.u16();
            arg2 = (flags & kArgsAreXY) ? r.s16() : r.u16();
        } else {
            arg1 = (flags & kArgsAreXY) ? r.s8() : r.u8();
            arg2 = (flags & kArgsAreXY) ? r.s8() : r.u8();
        }
        // The transform in 16.16: F2Dot14 values times 4.
        std::int32_t a = 65536, b = 0, c = 0, d = 65536;
        if (flags & kHaveScale) {
            // F2Dot14 1.0 is 16384, which times 4 becomes 65536, that is 1.0 in 16.16.
            a = d = r.s16() * 4;
        } else if (flags & kHaveXYScale) {
            a = r.s16() * 4;
            d = r.s16() * 4;
        } else if (flags & kHaveTwoByTwo) {
            a = r.s16() * 4;
            b = r.s16() * 4;
            c = r.s16() * 4;
            d = r.s16() * 4;
        }
        if (!r.ok()) return false;
        if (fontDiagnosticsOn()) fontDiagnostic("      subglyph: %3d\n", h);
        // A component outside the font is skipped; one that refers back to a glyph being
        // read makes the glyph bad.
        if (h >= numGlyphs_) continue;
        for (int k = 0; k <= depth; ++k)
            if (glyphStack_[k] == h) return false;
        // Records this component at its depth before reading it, so that its own components are
        // checked against it.
        glyphStack_[depth + 1] = h;
        GrowArray<GlyphContour> component;
        if (!readGlyphInto(h, component, depth + 1)) return false;

        bool transformed = (flags & (kHaveScale | kHaveXYScale | kHaveTwoByTwo)) != 0;
        // Points map as x' = a*x + c*y and y' = b*x + d*y, rounded by fixedTimes; for example,
        // scale 0.5 (32768) turns x = 101 into 51.
        if (transformed) {
            for (GlyphContour& contour : component)
                for (GlyphPoint& p : contour) {
                    std::int64_t x = fixedTimes(a, p.x) + fixedTimes(c, p.y);
                    std::int64_t y = fixedTimes(b, p.x) + fixedTimes(d, p.y);
                    p.x = clampToInt32(x);
                    p.y = clampToInt32(y);
                }
        }
        std::int32_t dx = 0, dy = 0;
        // The transform is applied before the offset, so point matching uses the component's
        // transformed points.
        if (flags & kArgsAreXY) {
            dx = arg1;
            dy = arg2;
        } else {
            // Point matching: numbers count the points in file order, without the repeated
            // closing points; a number past the points counts as the origin.
            auto nth = [](const GrowArray<GlyphContour>& contours, int n, GlyphPoint& p) {
                for (const GlyphContour& contour : contours) {
                    int own = contour.count - 1;
                    if (n < own) {
                        p = contour[n];
                        return;
                    }
                    n -= own;
                }
                p = GlyphPoint{0, 0, 1};
            };
            GlyphPoint target, source;
            // arg1 counts points already gathered in out from earlier components, and arg2 counts
            // points of this component. For example, contours stored with 5 and 4 points own 4 and
            // 3 points, so number 5 is point 1 of the second contour.
            nth(out, arg1, target);
            nth(component, arg2, source);
            dx = target.x - source.x;
            dy = target.y - source.y;
        }
        // Component contours are appended in order after those of earlier components.
        for (GlyphContour& contour : component) {
            for (GlyphPoint& p : contour) {
                p.x = clampToInt32(std::int64_t{p.x} + dx);
                p.y = clampToInt32(std::int64_t{p.y} + dy);
            }
            out.append(std::move(contour));
        }
    } while (flags & kMoreComponents);
    return true;
}

void TrueTypeFontParser::readMetrics() {
    quorvane::Font& font = font_;
    // 'hmtx' is optional: table() reports a missing table without setting an error.
    ByteReader hmtx = table("hmtx");
    if (hmtx.failed()) return;  // no metrics: every advance stays 0
    int hMetrics = numberOfHMetrics_;
    // Reads a big-endian 16-bit value, or 0 for any position outside the table.
    auto u16At = [&hmtx](std::size_t pos) -> int {
        if (!hmtx.contains(pos, 2)) return 0;
        return (hmtx.data()[pos] << 8) | hmtx.data()[pos + 1];
    };
    // Every record takes its glyph's metrics, so codes sharing a glyph share them too.
    int records = font.glyphRecords.count;
    // Relies on this parse's records being the font's last entryCodes_.size() records, one per
    // slot in slot order.
    int firstRecord = records - static_cast<int>(entryCodes_.size());
    for (int i = 0; i < static_cast<int>(entryCodes_.size()); ++i) {
        int g = codeGlyphs_[static_cast<std::size_t>(i)];
        if (g >= numGlyphs_) g = 0;
        std::size_t gi = static_cast<std::size_t>(g);
        int advance = 0, lsb = 0;
        // A zero metric count leaves both values 0.
        if (hMetrics > 0) {
            // Glyphs below numberOfHMetrics have a 4-byte advance and side-bearing pair. Later
            // glyphs reuse the last advance and read their side bearing from the array after the
            // pairs; for example, with 3 metrics, glyph 5 takes its advance at byte 8 and its side
            // bearing at 12 + 4 = 16.
            if (g < hMetrics) {
                advance = u16At(4 * gi);
                lsb = static_cast<std::int16_t>(u16At(4 * gi + 2));
            } else {
                advance = u16At(4 * static_cast<std::size_t>(hMetrics - 1));
                lsb = static_cast<std::int16_t>(
                    u16At(4 * static_cast<std::size_t>(hMetrics) + 2 * (gi - hMetrics)));
            }
        }
        GlyphRecord& record = font.glyphRecords[firstRecord + i];
        record.advance = advance;
        record.sideBearing = lsb;
    }
    if (fontDiagnosticsOn()) reportMetrics(hmtx);
    // A space without width takes the width of the return.
    GlyphRecord* ret = font.findGlyphRecord(13);
    GlyphRecord* space = font.findGlyphRecord(32);
    // Only the first record of each code is examined.
    if (ret && space && space->advance == 0) space->advance = ret->advance;
}

void TrueTypeFontParser::reportHorizontalHeader(const ByteReader& table) const {
    ByteReader hhea = table;
    // Skips the version; the fields follow in 'hhea' order from the ascender to the maximum x
    // extent.
    hhea.seek(4);
    short ascender = static_cast<short>(hhea.s16()), descender = static_cast<short>(hhea.s16());
    short lineGap = static_cast<short>(hhea.s16()), widthMax = static_cast<short>(hhea.s16());
    short minLeft = static_cast<short>(hhea.s16()), minRight = static_cast<short>(hhea.s16());
    short extent = static_cast<short>(hhea.s16());
    fontDiagnostic("  ascender:  %hd\n", ascender);
    fontDiagnostic("  descender: %hd\n", descender);
    fontDiagnostic("  line gap:  %hd\n", lineGap);
    fontDiagnostic("  advance width max: %hd\n", widthMax);
    fontDiagnostic("  min left sidebearing:  %hd\n", minLeft);
    fontDiagnostic("  min right sidebearing: %hd\n", minRight);
    fontDiagnostic("  max x extent: %hd\n", extent);
    fontDiagnostic("  num horizontal metrics: %d\n", numberOfHMetrics_);
}

// Every glyph of the table: a full metric ("  ") below the count of horizontal metrics, a side
// bearing with the last width ("- ") after it; the lines stop where the table does.
void TrueTypeFontParser::reportMetrics(const ByteReader& table) const {
    ByteReader hmtx = table;
    // Reads from the start of a copy, so the caller's reader is not moved.
    hmtx.seek(0);
    int advance = 0;
    for (int g = 0; g < numGlyphs_; ++g) {
        bool full = g < numberOfHMetrics_;
        if (full) advance = hmtx.u16();
        int lsb = hmtx.s16();
        if (!hmtx.ok()) break;
        fontDiagnostic(full ? "  %3d: width: %5d, lsb: %5d\n" : "- %3d: width: %5d, lsb: %5d\n", g,
                       advance, lsb);
    }
}

// Walks a 'kern' table's subtable chain and returns the subtable count, or -1 when a header is
// short or a length runs outside the table.
int skipKernSubtables(const std::uint8_t* table, std::size_t size) {
    ByteReader in(table, size);
    const std::uint16_t first = in.u16();
    if (in.failed()) return -1;
    // The four-byte form starts with the version 1.0 as 0x0001 0x0000.
    const bool wide = first == 1;
    std::uint32_t count = 0;
    // The wide form needs a zero second half and then a 32-bit count; the narrow form's 16-bit
    // version is followed by a 16-bit count.
    if (wide) {
        if (in.u16() != 0) return -1;
        count = in.u32();
    } else {
        count = in.u16();
    }
    if (in.failed()) return -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t start = in.position();
        std::size_t length = 0;
        std::size_t header = 0;
        if (wide) {
            length = in.u32();  // then coverage and tuple index
            in.skip(4);
            header = 8;
        } else {
            in.skip(2);  // subtable version
            length = in.u16();
            in.skip(2);  // coverage
            header = 6;
        }
        // A length must cover its own header and stay within the table; for example, with size 100
        // and start 10, it may be at most 90.
        if (in.failed() || length < header || length > size - start) return -1;
        // Jumps by the stated length, so subtable bodies are never read.
        in.seek(start + length);
    }
    // Zero subtables yield 0, distinct from the -1 returned for bad data.
    return static_cast<int>(count);
}
