/*
 * Reads a cmap table's encoding records into at most one subtable per code space, then maps codes
 * to glyph indices through formats 0, 2, 4 and 6. read must run first: it fills subtables_, which
 * glyphInSpace and glyphOf consult. lookup decodes one subtable's bytes, and every field goes
 * through u16At, so a position outside the data yields 0 instead of a read past the end. glyphOf
 * tries the spaces in a fixed order and stops at the first nonzero glyph.
 */
#include "text/fonts/character_map.h"

#include "text/fonts/character_codes.h"
#include "text/fonts/font_diagnostic.h"

namespace {

// A 16-bit value at pos of r, 0 when it lies outside.
int u16At(const ByteReader& r, std::size_t pos) {
    if (!r.contains(pos, 2)) return 0;
    const std::uint8_t* p = r.data() + pos;
    // Big-endian, like every sfnt field.
    return (p[0] << 8) | p[1];
}

// Used only for diagnostic output; formats outside 0 to 6 return nullptr, which the caller reports
// as unknown.
const char* formatName(int format) {
    static const char* const names[] = {"Apple Standard", "INVALID (1)",        "High-byte",
                                        "INVALID (3)",    "Microsoft Standard", "INVALID (5)",
                                        "Trimmed"};
    return format >= 0 && format <= 6 ? names[format] : nullptr;
}

// Platform 0 is Unicode for any encoding; platform 3 counts as Unicode only for encodings 1 and
// 10. Every unlisted pair falls into kOther.
CharacterMap::Space spaceOf(int platform, int encoding) {
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
        return CharacterMap::kUnicode;
    if (platform == 1 && encoding == 0) return CharacterMap::kMacRoman;
    if (platform == 3 && encoding == 0) return CharacterMap::kSymbol;
    return CharacterMap::kOther;
}

}  // namespace

bool CharacterMap::read(const ByteReader& cmap) {
    ByteReader r = cmap;
    r.seek(0);
    r.u16();  // version
    int numTables = r.u16();
    bool any = false;
    // Stops early when the encoding records run past the table.
    for (int i = 0; i < numTables && r.ok(); ++i) {
        int platform = r.u16();
        int encoding = r.u16();
        std::uint32_t offset = r.u32();
        if (!r.ok()) break;
        // Read before the bounds check; an outside offset yields 0 here and is then skipped by the
        // next line.
        int format = u16At(cmap, offset);
        if (!cmap.contains(offset, 4)) continue;  // outside the table: skipped
        if (fontDiagnosticsOn()) {
            const char* name = formatName(format);
            if (name)
                fontDiagnostic("  format %d: %s Character Map\n", format, name);
            else
                fontDiagnostic("  format %d: Unknown Character Map!\n", format);
        }
        if (format != 0 && format != 2 && format != 4 && format != 6) continue;
        Space space = spaceOf(platform, encoding);
        // Only the first usable subtable of a space is kept; later ones in the same space are
        // ignored.
        if (subtables_[space].format >= 0) continue;
        // The 16-bit length cannot describe large format 4 subtables; the table's end bounds
        // every read instead.
        std::size_t length = static_cast<std::size_t>(u16At(cmap, offset + 2));
        // Cannot underflow, because contains(offset, 4) has already held.
        std::size_t available = cmap.size() - offset;
        // A length below 6 cannot hold even the header, so it too is replaced by the rest of the
        // table.
        if (length < 6 || format == 4) length = available;
        if (length > available) length = available;
        subtables_[space].data = cmap.sub(offset, length);
        subtables_[space].format = format;
        any = true;
    }
    return any;
}

int CharacterMap::lookup(const Subtable& t, int code) {
    const ByteReader& d = t.data;
    switch (t.format) {
        case 0:
            // Format 0 is a 256-byte glyph array after the 6-byte header; codes above 255 map to
            // 0.
            return code >= 0 && code < 256 && d.contains(6 + code, 1) ? d.data()[6 + code] : 0;
        case 2: {
            // One-byte codes use subheader 0; a two-byte code's high byte picks its subheader.
            int high = code >> 8, low = code & 0xFF;
            // For a one-byte code, key stays 0 (subheader 0) and the whole code is the byte. For
            // 0x8141, high byte 0x81 selects a key and 0x41 becomes the byte.
            int key = 0, byte = code;
            if (code > 0xFF) {
                key = u16At(d, 6 + 2 * high) / 8;
                if (key == 0) return 0;
                byte = low;
            } else if (u16At(d, 6 + 2 * code) / 8 != 0) {
                return 0;  // the first byte of a two-byte code
            }
            // Subheaders follow the 256 two-byte keys (6 + 512 = 518), 8 bytes each. This is why a
            // key was divided by 8 to get an index.
            std::size_t sub = 518 + 8 * static_cast<std::size_t>(key);
            int firstCode = u16At(d, sub), entryCount = u16At(d, sub + 2);
            int idDelta = static_cast<std::int16_t>(u16At(d, sub + 4));
            int idRangeOffset = u16At(d, sub + 6);
            int index = byte - firstCode;
            if (index < 0 || index >= entryCount) return 0;
            // idRangeOffset counts from its own field at sub + 6, so the glyph array entry is
            // reached relative to that position.
            int glyph = u16At(d, sub + 6 + idRangeOffset + 2 * static_cast<std::size_t>(index));
            // A zero entry stays the missing glyph; any other entry gets idDelta added modulo
            // 65536.
            return glyph == 0 ? 0 : (glyph + idDelta) & 0xFFFF;
        }
        case 4: {
            // The header stores twice the segment count.
            int segCount = u16At(d, 6) / 2;
            // Checks the start code, idDelta and idRangeOffset arrays that begin at 16; the end
            // codes start at 14.
            if (segCount == 0 || !d.contains(16, 8 * static_cast<std::size_t>(segCount))) return 0;
            // The first segment whose end code is at least the code (end codes ascend).
            int lo = 0, hi = segCount - 1, seg = -1;
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                // Binary search over end codes at 14 + 2 * mid: it keeps moving left while a
                // segment's end reaches the code, so seg ends as the lowest such segment.
                if (u16At(d, 14 + 2 * static_cast<std::size_t>(mid)) >= code) {
                    seg = mid;
                    hi = mid - 1;
                } else {
                    lo = mid + 1;
                }
            }
            if (seg < 0) return 0;
            std::size_t s = static_cast<std::size_t>(seg), n = static_cast<std::size_t>(segCount);
            // Start codes follow the end codes and a 2-byte pad, hence 16 + 2n.
            int start = u16At(d, 16 + 2 * n + 2 * s);
            if (code < start) return 0;
            int idDelta = static_cast<std::int16_t>(u16At(d, 16 + 4 * n + 2 * s));
            std::size_t rangePos = 16 + 6 * n + 2 * s;
            int idRangeOffset = u16At(d, rangePos);
            // Direct mapping: with idDelta -29, code 65 gives glyph 36. Negative sums wrap through
            // the 0xFFFF mask.
            if (idRangeOffset == 0) return (idDelta + code) & 0xFFFF;
            // As in format 2, the offset is relative to the segment's own idRangeOffset field.
            int glyph =
                u16At(d, rangePos + idRangeOffset + 2 * static_cast<std::size_t>(code - start));
            return glyph == 0 ? 0 : (idDelta + glyph) & 0xFFFF;
        }
        case 6: {
            // Format 6 is a dense glyph array for codes firstCode to firstCode + entryCount - 1,
            // starting at byte 10.
            int firstCode = u16At(d, 6), entryCount = u16At(d, 8);
            int index = code - firstCode;
            if (index < 0 || index >= entryCount) return 0;
            return u16At(d, 10 + 2 * static_cast<std::size_t>(index));
        }
        default:
            return 0;
    }
}

int CharacterMap::glyphInSpace(Space space, int code) const {
    const Subtable& t = subtables_[space];
    return t.format < 0 ? 0 : lookup(t, code);
}

int CharacterMap::glyphOf(int code) const {
    // Only the low 16 bits count, matching the 16-bit codes that text hands to fonts.
    code &= 0xFFFF;
    int g = glyphInSpace(kUnicode, windowsToUnicode(code));
    // The Mac OS Roman subtable is tried only for single-byte codes, which are code page 1252 and
    // need converting.
    if (g == 0 && code <= 0xFF) g = glyphInSpace(kMacRoman, windowsToMacCode(code));
    if (g == 0) g = glyphInSpace(kSymbol, code);
    // Symbol fonts often place their glyphs at U+F000 plus the byte, so single-byte codes get a
    // second try there.
    if (g == 0 && code <= 0xFF) g = glyphInSpace(kSymbol, 0xF000 + code);
    if (g == 0) g = glyphInSpace(kOther, code);
    return g;
}
