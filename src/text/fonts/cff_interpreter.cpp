/*
 * Parses a CFF font table and turns its Type 2 charstrings into glyph contours. parseFont must run
 * first: it reads the header, the Name, Top DICT, String and Global Subr INDEXes, the Private DICT
 * and, for CID-keyed fonts, the FDArray and FDSelect. From these it fills the reader, INDEXes,
 * biases, font matrix and font DICT ranges that later calls read. buildGlyphs makes one
 * GlyphRecord per entry code and interprets each distinct glyph once through runGlyph. run decodes
 * operands onto the Path's 16.16 stack, recursing into subroutines with the same Path, and turns
 * each path operator into addPoint calls. addPoint and closeContour build contours in which every
 * straight segment is stored as a cubic with its two control points on the segment's ends.
 */
#include "text/fonts/cff_interpreter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/busy_cursor.h"
#include "text/fonts/font_diagnostic.h"
#include "text/fonts/truetype_font_parser.h"

namespace {

// Charstring integers are multiplied by this, so the operand stack holds 16.16 values throughout:
// 5 is stored as 327680.
constexpr std::int64_t kOne = 65536;  // 1.0 in 16.16
// Room for the points of a typical contour, so that appending rarely reallocates.
constexpr int kContourCapacity = 32;

// push and the matrix step both pass values through here, so every stored operand fits in 32 bits
// even after 64-bit arithmetic.
std::int64_t clampFixed(std::int64_t v) {
    // Values stay within the 16.16 range of the format; wider ones are clipped.
    constexpr std::int64_t kMax = std::int64_t{INT32_MAX};
    constexpr std::int64_t kMin = std::int64_t{INT32_MIN};
    return v > kMax ? kMax : (v < kMin ? kMin : v);
}

// A 16.16 value to the nearest integer (halves upward).
std::int32_t roundFixed(std::int64_t v) {
    // Adding half a unit before the arithmetic shift rounds halves toward positive infinity: 1.5
    // (98304) gives 131072 >> 16 = 2, and -1.5 (-98304) gives -65536 >> 16 = -1.
    std::int64_t r = (v + 0x8000) >> 16;
    // The clamp covers 64-bit inputs whose rounded value would not fit in an int32.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

// The integer part of a 16.16 value, toward zero.
std::int64_t truncFixed(std::int64_t v) {
    // Shifting the magnitude and negating keeps the result toward zero: -1.5 gives -(98304 >> 16)
    // = -1, whereas -98304 >> 16 would give -2.
    return v < 0 ? -((-v) >> 16) : v >> 16;
}

// Appends a point in place while the contour has room (the common case, kept inline).
inline void appendPoint(GlyphContour& contour, const GlyphPoint& p) {
    // The capacity check keeps the write in place; only a full contour goes through append, which
    // may grow its storage.
    if (contour.count < contour.capacity)
        contour.data[contour.count++] = p;
    else
        contour.append(p);
}

// A DICT number as an integer. Offsets, sizes and counts of the format fit in 32 bits; a number
// outside that range (a real such as 1.3e21) is no valid one, and casting it would be undefined.
bool dictInteger(double value, std::int64_t& out) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!(value >= double{INT32_MIN} && value <= double{INT32_MAX})) return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

}  // namespace

// The subroutine number popped by a call is added to this bias before the lookup. With 1239
// subroutines the bias is 107, so operand -107 reaches subroutine 0. With 1240 the bias becomes
// 1131, and from 33900 on it is 32768.
int cffSubroutineBias(int count) {
    if (count < 1240) return 107;
    if (count < 33900) return 1131;
    return 32768;
}

// Reads an INDEX in its layout: a count, an offset size, count + 1 offsets, then the data. On
// success the reader is left just past the data, so consecutive INDEXes can be read in turn. Only
// the positions are kept; elements are fetched later through element.
bool CffIndex::read(ByteReader& r) {
    count = r.u16();
    if (!r.ok()) return false;
    // An empty INDEX is the count alone: it has no offset size, offsets or data.
    if (count == 0) {
        end = r.position();
        return true;
    }
    offSize = r.u8();
    if (!r.ok() || offSize < 1 || offSize > 4) return false;
    offsetsPos = r.position();
    // For example, count 3 with offSize 2 gives 8 offset bytes.
    std::size_t offsetBytes =
        (static_cast<std::size_t>(count) + 1) * static_cast<std::size_t>(offSize);
    if (offsetBytes > r.remaining()) return false;
    // Skips to the last offset, which alone fixes where the data ends.
    r.skip(offsetBytes - static_cast<std::size_t>(offSize));
    std::uint32_t last = r.uN(offSize);
    // Offsets count from 1, relative to the byte before the data, so offset 1 names the first data
    // byte at dataBase + 1.
    dataBase = r.position() - 1;
    // The last offset gives the data's length; data past the table is bad.
    if (last < 1 || last - 1 > r.remaining()) return false;
    end = dataBase + last;
    r.seek(end);
    return true;
}

// Works on a copy of the table reader, so the caller's position is unchanged. Element i spans
// offsets i and i + 1: offsets 1 and 5 give 4 bytes starting at dataBase + 1. A failed check
// returns false and leaves out unusable.
bool CffIndex::element(const ByteReader& table, int i, ByteReader& out) const {
    if (i < 0 || i >= count) return false;
    ByteReader r = table;
    r.seek(offsetsPos + static_cast<std::size_t>(i) * static_cast<std::size_t>(offSize));
    std::uint32_t a = r.uN(offSize), b = r.uN(offSize);
    // Rejects offsets below 1, reversed pairs and ends past the data recorded by read.
    if (!r.ok() || a < 1 || b < a || b > end - dataBase) return false;
    out = table.sub(dataBase + a, b - a);
    return !out.failed();
}

// State of one glyph's interpretation. The operand stack lives here rather than in run, so
// operands pushed in a subroutine stay visible to its caller and the other way round. The current
// point and contour start are kept unrounded in 16.16.
struct CffInterpreter::Path {
    GlyphRecord* record = nullptr;
    std::int64_t x = 0, y = 0;  // current point, 16.16
    std::int64_t startX = 0, startY = 0;
    bool closeNeeded = false;
    bool contourOpen = false;
    // Lets addPoint replace, rather than add, the start point when moves follow one another.
    int previousKind = 0;  // 0 none, 1 move, 2 line, 3 curve point
    std::int64_t stack[kMaxOperands] = {};
    int count = 0;
    bool ended = false;
    // Compared against kMaxGlyphSteps in run; run counts each operand and operator it decodes.
    int steps = 0;  // bytes interpreted for this glyph, subroutines included

    // Every pushed value is clamped, so stack entries always fit the 16.16 range.
    void push(std::int64_t v) {
        // Operands past the format's limit are dropped.
        if (count < kMaxOperands) stack[count++] = clampFixed(v);
    }
    // Popping an empty stack yields 0 instead of failing, so operators on short stacks still run.
    std::int64_t pop() { return count > 0 ? stack[--count] : 0; }
    // Drops the first n operands (from the bottom), keeping the rest in order.
    void consume(int n) {
        if (n <= 0) return;
        if (n >= count) {
            count = 0;
            return;
        }
        // The source and destination overlap, hence memmove. With 5 operands and n = 2, entries 2
        // to 4 move to 0 to 2 and the count becomes 3.
        std::memmove(stack, stack + n, sizeof(stack[0]) * static_cast<std::size_t>(count - n));
        count -= n;
    }
};

// Records the message and returns false, so callers can write return fail(...).
bool CffInterpreter::fail(const std::string& message) {
    error_ = message;
    return false;
}

// Collects operands until an operator byte, then calls apply with the operator and the operands
// gathered since the last operator. Two-byte operators are numbered 1200 plus their second byte:
// 12 6 becomes 1206. The reader is taken by value, so the caller's copy does not move.
template <typename Apply>
void CffInterpreter::readDict(ByteReader r, Apply apply) {
    Operand operands[kMaxOperands];
    int n = 0;
    while (!r.atEnd()) {
        int b = r.u8();
        if (b <= 21) {
            int op = b == 12 ? 1200 + r.u8() : b;
            if (n == 0) return;  // an operator without operands ends the DICT
            apply(op, operands, n);
            n = 0;
        } else if (b == 30) {
            // A real number, nibble by nibble; nibble d makes it invalid (dropped with the
            // operands before it).
            char text[32];
            // Up to 31 characters are kept plus the terminator; any further characters are
            // dropped.
            int len = 0;
            bool valid = true, done = false;
            while (!done && !r.atEnd()) {
                int byte = r.u8();
                // The high nibble comes first, then the low one.
                for (int nibble : {byte >> 4, byte & 15}) {
                    if (done) break;
                    const char* piece = "";
                    if (nibble <= 9) {
                        char digit[2] = {static_cast<char>('0' + nibble), 0};
                        if (len < 31) text[len++] = digit[0];
                        continue;
                    }
                    switch (nibble) {
                        case 10:
                            piece = ".";
                            break;
                        case 11:
                            piece = "E";
                            break;
                        case 12:
                            piece = "E-";
                            break;
                        case 13:
                            valid = false;
                            break;
                        case 14:
                            piece = "-";
                            break;
                        // Nibble 15 ends the number.
                        default:
                            done = true;
                            break;
                    }
                    for (const char* c = piece; *c && len < 31; ++c) text[len++] = *c;
                }
            }
            text[len] = 0;
            if (!valid) {
                n = 0;
                continue;
            }
            float value = 0.0f;
            // The text is parsed as a float. If it cannot be parsed, the value stays 0. For
            // example, the bytes e2 a5 ff read as "-2.5".
            std::from_chars(text, text + len, value);
            if (n < kMaxOperands) operands[n++] = {true, value};
        } else if (b == 28 || b == 29 || (b >= 32 && b <= 254)) {
            std::int32_t v;
            if (b == 28) {
                // The integer encodings: 28 is a 16-bit value and 29 a 32-bit one. For one-byte
                // forms, 139 gives 0. For two-byte forms, 247 0 gives 108 and 251 0 gives -108.
                v = r.s16();
            } else if (b == 29) {
                v = r.s32();
            } else if (b <= 246) {
                v = b - 139;
            } else if (b <= 250) {
                v = (b - 247) * 256 + r.u8() + 108;
            } else {
                v = -(b - 251) * 256 - r.u8() - 108;
            }
            if (n < kMaxOperands) operands[n++] = {false, static_cast<double>(v)};
        } else {
            // Bytes 22 to 27, 31 and 255 land here.
            n = 0;  // a reserved byte drops the operands before it
        }
    }
}

// Reads only the Subrs offset from the Private DICT. That offset counts from the Private DICT's
// start, so the INDEX is sought at offset + subrsOffset. The bias then follows from the INDEX's
// count.
bool CffInterpreter::readPrivate(std::size_t size, std::size_t offset, Subrs& subrs) {
    ByteReader dict = cff_.sub(offset, size);
    if (dict.failed()) return fail("The Private DICT lies outside the CFF table.");
    std::int64_t subrsOffset = -1;
    bool inRange = true;
    readDict(dict, [&](int op, const Operand* v, int n) {
        // Takes the last operand. Once a value is out of range, inRange stays false.
        if (op == 19) inRange = dictInteger(v[n - 1].value, subrsOffset) && inRange;
    });
    if (!inRange) return fail("A number of the CFF Private DICT is out of range.");
    // With no Subrs entry, subrs is left as it was and the call still succeeds.
    if (subrsOffset <= 0) return true;
    ByteReader r = cff_;
    std::size_t at = offset + static_cast<std::size_t>(subrsOffset);
    if (!r.seek(at) || !subrs.index.read(r)) return fail("The local Subrs INDEX is bad.");
    subrs.present = true;
    subrs.bias = cffSubroutineBias(subrs.index.count);
    return true;
}

// Must run before buildGlyphs. The INDEXes are read in the fixed order the format lays them out
// in, each read leaving r at the next one.
bool CffInterpreter::parseFont(const ByteReader& cff) {
    cff_ = cff;
    ByteReader r = cff_;
    // The header bytes are major version, minor version, header size and offset size; only the
    // header size is used, to skip to the Name INDEX.
    r.u8();
    r.u8();
    int hdrSize = r.u8();
    r.u8();
    if (!r.ok() || hdrSize < 4 || !r.seek(static_cast<std::size_t>(hdrSize)))
        return fail("The CFF header is bad.");

    CffIndex names, topDicts, strings;
    if (!names.read(r)) return fail("The CFF Name INDEX is bad.");
    int chosen = 0;
    // A table naming one font uses it directly. Otherwise the name must match, byte for byte, the
    // parser's font name, or fontName_ when there is no parser.
    if (names.count != 1) {
        std::string wanted = parser_ ? parser_->font().fontName : fontName_;
        chosen = -1;
        for (int i = 0; i < names.count && chosen < 0; ++i) {
            ByteReader name;
            if (names.element(cff_, i, name) && name.size() > 0 && name.size() == wanted.size() &&
                std::memcmp(name.data(), wanted.data(), wanted.size()) == 0)
                chosen = i;
        }
        if (chosen < 0) return fail("No font of the CFF table is named \"" + wanted + "\".");
    }
    if (!topDicts.read(r)) return fail("The CFF Top DICT INDEX is bad.");
    if (!strings.read(r)) return fail("The CFF String INDEX is bad.");
    if (!globalSubrs_.read(r)) return fail("The CFF Global Subr INDEX is bad.");
    // The global bias depends on the global Subrs count, just as the local bias does.
    globalBias_ = cffSubroutineBias(globalSubrs_.count);

    ByteReader top;
    if (!topDicts.element(cff_, chosen, top)) return fail("The CFF Top DICT is missing.");
    std::int64_t charStrings = 0, privateSize = 0, privateOffset = 0, fdArray = 0, fdSelect = 0;
    // ROS marks the font as CID-keyed only when it is the Top DICT's first operator; first is
    // cleared after each operator.
    bool first = true;
    bool inRange = true;
    readDict(top, [&](int op, const Operand* v, int n) {
        auto integer = [&](int i) {
            std::int64_t value = 0;
            inRange = dictInteger(v[i].value, value) && inRange;
            return value;
        };
        switch (op) {
            case 17:
                // Each offset and size is taken from the operator's last operands, so extra
                // leading operands are ignored.
                charStrings = integer(n - 1);
                break;
            case 18:
                if (n >= 2) {
                    privateSize = integer(n - 2);
                    privateOffset = integer(n - 1);
                }
                break;
            case 1206:
                charstringType_ = static_cast<int>(integer(n - 1));
                break;
            case 1207:
                if (n >= 6) {
                    matrixActive_ = true;
                    // Only the four linear entries are kept, scaled by 1000: a usual 0.001 entry
                    // becomes 1.0, giving an identity transform. The two translation entries are
                    // not used; addPoint applies this matrix to every relative move.
                    for (int i = 0; i < 4; ++i) matrix_[i] = v[i].value * 1000.0;
                }
                break;
            case 1230:
                if (first) isCid_ = true;
                break;
            case 1236:
                fdArray = integer(n - 1);
                break;
            case 1237:
                fdSelect = integer(n - 1);
                break;
            default:
                break;
        }
        first = false;
    });
    if (!inRange) return fail("A number of the CFF Top DICT is out of range.");
    // The charstring type must be 2 once the Top DICT has been read.
    if (charstringType_ != 2) return fail("The CFF charstrings are not of type 2.");
    if (charStrings <= 0) return fail("The CFF font has no CharStrings.");
    ByteReader cs = cff_;
    if (!cs.seek(static_cast<std::size_t>(charStrings)) || !charStrings_.read(cs))
        return fail("The CFF CharStrings INDEX is bad.");
    // A font with no Private DICT keeps an empty localSubrs_, so callsubr finds nothing to call.
    if (privateSize > 0 && privateOffset > 0 &&
        !readPrivate(static_cast<std::size_t>(privateSize), static_cast<std::size_t>(privateOffset),
                     localSubrs_))
        return false;

    // A CID flag without both FDArray and FDSelect offsets falls back to plain handling.
    if (isCid_ && (fdArray <= 0 || fdSelect <= 0)) isCid_ = false;
    if (!isCid_) return true;

    CffIndex fonts;
    ByteReader fa = cff_;
    if (!fa.seek(static_cast<std::size_t>(fdArray)) || !fonts.read(fa))
        return fail("The CFF FDArray INDEX is bad.");
    // One Subrs slot per font DICT, indexed by the same number FDSelect yields.
    fdSubrs_.resize(static_cast<std::size_t>(fonts.count));
    for (int i = 0; i < fonts.count; ++i) {
        ByteReader dict;
        if (!fonts.element(cff_, i, dict)) return fail("A CFF font DICT is bad.");
        std::int64_t size = 0, offset = 0;
        bool fdInRange = true;
        readDict(dict, [&](int op, const Operand* v, int n) {
            if (op == 18 && n >= 2)
                fdInRange = dictInteger(v[n - 2].value, size) &&
                            dictInteger(v[n - 1].value, offset) && fdInRange;
        });
        if (!fdInRange) return fail("A number of a CFF font DICT is out of range.");
        // A font DICT without a Private DICT or Subrs simply has no local subroutines.
        if (size > 0 && offset > 0 &&
            !readPrivate(static_cast<std::size_t>(size), static_cast<std::size_t>(offset),
                         fdSubrs_[static_cast<std::size_t>(i)]))
            return false;
    }
    ByteReader sel = cff_;
    if (!sel.seek(static_cast<std::size_t>(fdSelect))) return fail("The CFF FDSelect is bad.");
    // Format 0 stores one font DICT byte per glyph; format 3 stores ranges with a closing
    // sentinel.
    int format = sel.u8();
    if (format == 0) {
        const std::uint8_t* fds = sel.bytes(static_cast<std::size_t>(charStrings_.count));
        if (!fds) return fail("The CFF FDSelect is bad.");
        // Each glyph becomes its own range, so fdIndexOf looks up both formats in the same way.
        for (int g = 0; g < charStrings_.count; ++g) fdRanges_.push_back({g, fds[g]});
    } else if (format == 3) {
        int nRanges = sel.u16();
        // Each range takes 3 bytes, and the sentinel takes 2 more.
        if (static_cast<std::size_t>(nRanges) * 3 + 2 > sel.remaining())
            return fail("The CFF FDSelect is bad.");
        int previous = -1;
        for (int i = 0; i < nRanges; ++i) {
            int firstGlyph = sel.u16();
            int fd = sel.u8();
            // Ranges must ascend: out of order ones make the selection meaningless.
            if (firstGlyph <= previous) return fail("The CFF FDSelect ranges are out of order.");
            previous = firstGlyph;
            fdRanges_.push_back({firstGlyph, fd});
        }
        int sentinel = sel.u16();
        // The sentinel must lie beyond the last range's first glyph.
        if (sentinel <= previous && nRanges > 0) return fail("The CFF FDSelect is bad.");
    } else {
        return fail("The CFF FDSelect format is unknown.");
    }
    return true;
}

// fdRanges_ ascends by first glyph. upper_bound with (glyph, INT32_MAX) finds the first range
// starting after the glyph, and the one before it covers the glyph. With ranges (0,0) and (10,1),
// glyph 12 gives 1 and glyph 5 gives 0. A glyph below every start gives -1.
int CffInterpreter::fdIndexOf(int glyph) const {
    auto it =
        std::upper_bound(fdRanges_.begin(), fdRanges_.end(), std::make_pair(glyph, INT32_MAX));
    if (it == fdRanges_.begin()) return -1;
    return std::prev(it)->second;
}

// Requires a parser and a prior successful parseFont. Codes and glyphs are parallel vectors: entry
// i maps code i to glyph i.
bool CffInterpreter::buildGlyphs() {
    if (!parser_) return false;
    quorvane::Font& font = parser_->font();
    const std::vector<int>& codes = parser_->entryCodes();
    const std::vector<int>& glyphs = parser_->codeGlyphs();
    BusyCursor cursor;
    // Room for every new record is set once, before the loop.
    font.glyphRecords.setCapacity(font.glyphRecords.count + static_cast<int>(codes.size()));
    std::unordered_map<int, int> recordOfGlyph;
    recordOfGlyph.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Steps the busy cursor once every 100 entries.
        if (i % 100 == 99) cursor.step();
        // Glyph numbers at or past numGlyphs fall back to glyph 0.
        int g = glyphs[i] < parser_->numGlyphs() ? glyphs[i] : 0;
        int index = font.glyphRecords.append(GlyphRecord(codes[i], nullptr));
        auto known = recordOfGlyph.find(g);
        // Later codes for a glyph already interpreted take the first record's contours instead of
        // running it again.
        if (known != recordOfGlyph.end()) {
            font.glyphRecords[index].contours = font.glyphRecords[known->second].contours;
            continue;
        }
        recordOfGlyph.emplace(g, index);
        // If the glyph's charstring cannot be fetched, the record keeps no contours.
        runGlyph(g, font.glyphRecords[index]);
    }
    restoreArrowCursor();
    return true;
}

// Resets the per-glyph state (current glyph, pending width, stem count) and starts from a fresh
// Path, so the stack is empty and the point is at the origin. It closes the final contour itself,
// since the charstring leaves the last contour open.
bool CffInterpreter::runGlyph(int g, GlyphRecord& record) {
    ByteReader code;
    if (!charStrings_.element(cff_, g, code)) return false;
    Path path;
    path.record = &record;
    currentGlyph_ = g;
    firstOperatorPending_ = true;
    stemCount_ = 0;
    run(code, path, 0);
    closeContour(path);
    return true;
}

// When the pen lies away from the contour's start, appends a straight closing segment in the same
// three-point form addPoint uses for lines. For a pen at (10,0) and a start at (0,0), it adds
// (10,0) off, (0,0) off, (0,0) on. Afterwards no contour is open.
void CffInterpreter::closeContour(Path& path) {
    if (path.contourOpen) {
        GrowArray<GlyphContour>& contours = path.record->contours;
        GlyphContour& contour = contours[contours.count - 1];
        if (path.closeNeeded && (path.x != path.startX || path.y != path.startY)) {
            std::int32_t sx = roundFixed(path.startX), sy = roundFixed(path.startY);
            appendPoint(contour, {roundFixed(path.x), roundFixed(path.y), 0});
            appendPoint(contour, {sx, sy, 0});
            appendPoint(contour, {sx, sy, 1});
        }
        // A contour that only moved draws nothing.
        if (contour.count <= 1) --contours.count;
    }
    path.closeNeeded = false;
    path.contourOpen = false;
}

// kind 1 moves, 2 draws a line, and 3 adds one point of a curve, so three calls make a cubic. A
// move first closes any open contour. The deltas are relative to the current point and in 16.16;
// stored points are rounded to integers.
void CffInterpreter::addPoint(Path& path, int kind, std::int64_t dx, std::int64_t dy,
                              bool onCurve) {
    if (kind == 1) closeContour(path);
    GrowArray<GlyphContour>& contours = path.record->contours;
    if (!path.contourOpen) {
        contours.append(GlyphContour(kContourCapacity, kContourCapacity));
        path.contourOpen = true;
        // Every contour begins at the current point, which becomes its start for closeContour.
        path.closeNeeded = kind != 1;
        path.startX = path.x;
        path.startY = path.y;
    }
    GlyphContour& contour = contours[contours.count - 1];
    // With a 0.001 entry scaled to 1.0, a delta passes through unchanged; for any other matrix,
    // the deltas are transformed before the point moves.
    if (matrixActive_) {
        // Only the matrix's linear part acts on relative moves.
        double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
        dx = clampFixed(std::llround(matrix_[0] * fx + matrix_[2] * fy));
        dy = clampFixed(std::llround(matrix_[1] * fx + matrix_[3] * fy));
    }
    auto here = [&path](bool on) {
        return GlyphPoint{roundFixed(path.x), roundFixed(path.y), static_cast<std::uint8_t>(on)};
    };
    switch (kind) {
        case 1:
            path.x += dx;
            path.y += dy;
            // Several moves in a row keep a single start point, the last one, rather than stacking
            // up points.
            if (path.previousKind == 1 && contour.count > 0)
                contour[contour.count - 1] = here(true);
            else
                appendPoint(contour, here(true));
            path.closeNeeded = true;
            path.startX = path.x;
            path.startY = path.y;
            break;
        case 2:
            // A contour opened by a line or curve rather than a move first records the point it
            // starts from.
            if (contour.count == 0) appendPoint(contour, here(true));
            // A line is stored as a cubic whose control points sit on its two ends: start off, end
            // off, end on.
            appendPoint(contour, here(false));
            path.x += dx;
            path.y += dy;
            appendPoint(contour, here(false));
            appendPoint(contour, here(true));
            break;
        default:
            if (contour.count == 0) appendPoint(contour, here(true));
            path.x += dx;
            path.y += dy;
            appendPoint(contour, here(onCurve));
            break;
    }
    path.previousKind = kind;
    // The font's bounds grow with every new current point, control points included.
    if (parser_) parser_->font().widenBounds(roundFixed(path.x), roundFixed(path.y));
}

// Interprets one charstring or subroutine. It returns 1 when endchar is reached and 0 when the
// code returns or runs out. The transient array is local to each call, so put and get do not reach
// across subroutine calls. s aliases the Path's stack shared by every level.
int CffInterpreter::run(const ByteReader& code, Path& path, int depth) {
    ByteReader r = code;
    std::int64_t transient[kTransientSize] = {};
    std::int64_t* s = path.stack;
    auto move = [&](std::int64_t dx, std::int64_t dy) { addPoint(path, 1, dx, dy, true); };
    auto line = [&](std::int64_t dx, std::int64_t dy) { addPoint(path, 2, dx, dy, true); };
    auto curve = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     std::int64_t x3, std::int64_t y3) {
        addPoint(path, 3, x1, y1, false);
        addPoint(path, 3, x2, y2, false);
        addPoint(path, 3, x3, y3, true);
    };
    // The width that may precede the first stack-clearing operator is dropped.
    auto widthRule = [&](int argumentCount) {
        if (!firstOperatorPending_) return;
        firstOperatorPending_ = false;
        if (path.count == argumentCount + 1 || (argumentCount == 0 && path.count % 2 == 1))
            path.consume(1);
    };
    auto countStems = [&]() {
        // Each pair of operands is one stem. The mask that follows a hintmask or cntrmask is
        // (stems + 7) / 8 bytes long, so 9 stems give 2 bytes.
        stemCount_ += path.count / 2;
        path.count = 0;
    };
    auto skipMask = [&]() { r.skip(static_cast<std::size_t>((stemCount_ + 7) / 8)); };

    while (!r.atEnd() && !path.ended) {
        // The step limit bounds the work per glyph.
        if (++path.steps > kMaxGlyphSteps) {
            path.ended = true;  // subroutines that call each other without end
            break;
        }
        int b = r.u8();
        // Unlike in DICTs, 255 introduces a 16.16 value, and 29 is the callgsubr operator rather
        // than a number.
        if (b >= 32 || b == 28 || b == 255) {
            std::int64_t v;
            if (b == 28) {
                v = std::int64_t{r.s16()} * kOne;
            } else if (b == 255) {
                v = r.s32();  // 16.16 fixed, fraction kept
            } else if (b <= 246) {
                v = (b - 139) * kOne;
            } else if (b <= 250) {
                v = ((b - 247) * 256 + r.u8() + 108) * kOne;
            } else {
                v = (-(b - 251) * 256 - r.u8() - 108) * kOne;
            }
            path.push(v);
            continue;
        }
        // The count before the operator, used for the loops below.
        int n = path.count;
        switch (b) {
            case 1:
            case 3:
            case 18:
            case 23:
                // The stem hint operators: they only count stems and clear the stack.
                widthRule(0);
                countStems();
                break;
            case 19:
            case 20:
                // Operands before hintmask or cntrmask are vertical stems whose vstem operator
                // was left out, wherever the mask comes: they widen the mask and leave the
                // stack empty.
                widthRule(0);
                countStems();
                skipMask();
                break;
            // rmoveto takes dx dy. hmoveto and vmoveto below take a single delta.
            case 21:
                widthRule(2);
                if (path.count >= 2) {
                    move(s[0], s[1]);
                    path.consume(2);
                }
                break;
            case 22:
            case 4:
                widthRule(1);
                if (path.count >= 1) {
                    if (b == 22)
                        move(s[0], 0);
                    else
                        move(0, s[0]);
                    path.consume(1);
                }
                break;
            // rlineto: each pair is a line. An odd last operand stays on the stack.
            case 5: {
                int i = 0;
                for (; i + 2 <= n; i += 2) line(s[i], s[i + 1]);
                path.consume(i);
                break;
            }
            // hlineto and vlineto alternate directions: hlineto 10 20 30 draws right 10, up 20,
            // then right 30.
            case 6:
            case 7: {
                bool horizontal = b == 6;
                int i = 0;
                for (; i < n; ++i, horizontal = !horizontal) {
                    if (horizontal)
                        line(s[i], 0);
                    else
                        line(0, s[i]);
                }
                path.consume(i);
                break;
            }
            // rrcurveto: groups of six are curves; leftovers stay.
            case 8: {
                int i = 0;
                for (; i + 6 <= n; i += 6)
                    curve(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
                path.consume(i);
                break;
            }
            // rcurveline: curves are taken while at least 8 operands remain, keeping the last pair
            // for the closing line. With 8 operands, that is one curve then one line.
            case 24: {
                int i = 0;
                for (; i + 8 <= n; i += 6)
                    curve(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
                if (i + 2 <= n) {
                    line(s[i], s[i + 1]);
                    i += 2;
                }
                path.consume(i);
                break;
            }
            // rlinecurve: lines are taken while at least 8 operands remain, leaving 6 for the
            // final curve.
            case 25: {
                int i = 0;
                for (; i + 8 <= n; i += 2) line(s[i], s[i + 1]);
                if (i + 6 <= n) {
                    curve(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
                    i += 6;
                }
                path.consume(i);
                break;
            }
            case 26:
            case 27: {
                // vvcurveto / hhcurveto: an odd count starts with the first curve's other delta.
                int i = 0;
                std::int64_t extra = 0;
                // For example, hhcurveto with 5 operands uses the first as the first curve's dy1.
                if (n % 4 == 1) extra = s[i++];
                for (; i + 4 <= n; i += 4) {
                    if (b == 26)
                        curve(extra, s[i], s[i + 1], s[i + 2], 0, s[i + 3]);
                    else
                        curve(s[i], extra, s[i + 1], s[i + 2], s[i + 3], 0);
                    extra = 0;
                }
                path.consume(i);
                break;
            }
            case 30:
            case 31: {
                // vhcurveto / hvcurveto: curves alternate between starting vertical and horizontal;
                // the last may carry a final delta.
                bool vertical = b == 30;
                int i = 0;
                for (; i + 4 <= n; i += 4, vertical = !vertical) {
                    // The extra delta belongs only to the group that leaves exactly 5 operands,
                    // which is the last one.
                    std::int64_t last = (i + 5 == n) ? s[i + 4] : 0;
                    if (vertical)
                        curve(0, s[i], s[i + 1], s[i + 2], s[i + 3], last);
                    else
                        curve(s[i], 0, s[i + 1], s[i + 2], last, s[i + 3]);
                    // Steps over the extra delta so that consume drops it too.
                    if (i + 5 == n) ++i;
                }
                path.consume(i);
                break;
            }
            // callsubr (10) and callgsubr (29). The popped number is truncated and biased. Local
            // subroutines come from the Private DICT, or in CID fonts from the glyph's font DICT.
            case 10:
            case 29: {
                if (path.count == 0) break;
                std::int64_t number = truncFixed(path.pop());
                const CffIndex* index = nullptr;
                int bias = 0;
                if (b == 29) {
                    index = &globalSubrs_;
                    bias = globalBias_;
                } else if (localSubrs_.present) {
                    index = &localSubrs_.index;
                    bias = localSubrs_.bias;
                } else if (isCid_) {
                    // A font DICT index outside FDArray gives no local subroutines.
                    int fd = fdIndexOf(currentGlyph_);
                    if (fd >= 0 && fd < static_cast<int>(fdSubrs_.size()) &&
                        fdSubrs_[static_cast<std::size_t>(fd)].present) {
                        index = &fdSubrs_[static_cast<std::size_t>(fd)].index;
                        bias = fdSubrs_[static_cast<std::size_t>(fd)].bias;
                    }
                }
                ByteReader sub;
                // Calls past kMaxSubroutineDepth, and calls with no INDEX, are skipped.
                if (!index || depth >= kMaxSubroutineDepth) break;
                std::int64_t k = number + bias;
                if (k < 0 || k >= index->count || !index->element(cff_, static_cast<int>(k), sub))
                    break;
                // The subroutine shares the Path, so its operands and results stay on the caller's
                // stack. An endchar inside it sets ended, which also stops the caller's loop.
                run(sub, path, depth + 1);
                break;
            }
            case 11:
                return 0;  // return: the subroutine ends here
            // endchar may also carry a leading width: with 1 or 5 operands, the first is dropped.
            case 14:
                if (firstOperatorPending_) {
                    firstOperatorPending_ = false;
                    if (path.count == 1 || path.count == 5) path.consume(1);
                }
                path.ended = true;
                return 1;
            // Escaped operators, working on 16.16 values; logical results are 1.0 or 0.
            case 12: {
                int e = r.u8();
                switch (e) {
                    case 3:  // and
                    case 4:  // or
                        if (n >= 2) {
                            std::int64_t bv = path.pop(), av = path.pop();
                            bool result = e == 3 ? (av != 0 && bv != 0) : (av != 0 || bv != 0);
                            path.push(result ? kOne : 0);
                        }
                        break;
                    case 5:
                        if (n >= 1) path.push(path.pop() == 0 ? kOne : 0);
                        break;
                    case 9:
                        if (n >= 1) path.push(std::llabs(path.pop()));
                        break;
                    case 10:
                    case 11:
                        if (n >= 2) {
                            std::int64_t bv = path.pop(), av = path.pop();
                            path.push(e == 10 ? av + bv : av - bv);
                        }
                        break;
                    case 12:
                        if (n >= 2) {
                            std::int64_t bv = path.pop(), av = path.pop();
                            // The quotient stays 16.16: 3.0 / 2.0 gives 196608 * 65536 / 131072 =
                            // 98304, which is 1.5. A zero divisor pushes INT32_MAX.
                            path.push(bv == 0 ? std::int64_t{INT32_MAX} : (av * kOne) / bv);
                        }
                        break;
                    case 14:
                        if (n >= 1) path.push(-path.pop());
                        break;
                    case 15:
                        if (n >= 2) {
                            std::int64_t bv = path.pop(), av = path.pop();
                            path.push(av == bv ? kOne : 0);
                        }
                        break;
                    case 18:
                        if (n >= 1) path.pop();
                        break;
                    case 20:
                        if (n >= 2) {
                            std::int64_t i = truncFixed(path.pop());
                            std::int64_t v = path.pop();
                            // put: an index outside the transient array is ignored, and get of
                            // such an index pushes 0.
                            if (i >= 0 && i < kTransientSize) transient[i] = v;
                        }
                        break;
                    case 21:
                        if (n >= 1) {
                            std::int64_t i = truncFixed(path.pop());
                            path.push(i >= 0 && i < kTransientSize ? transient[i] : 0);
                        }
                        break;
                    case 22:
                        if (n >= 4) {
                            std::int64_t v2 = path.pop(), v1 = path.pop();
                            std::int64_t s2 = path.pop(), s1 = path.pop();
                            // ifelse: pushes s1 when v1 <= v2, otherwise s2.
                            path.push(v1 <= v2 ? s1 : s2);
                        }
                        break;
                    case 23: {
                        // randomState_ is a member, so the sequence carries on from glyph to
                        // glyph.
                        randomState_ = randomState_ * 1103515245u + 12345u;
                        std::int64_t rv = (randomState_ >> 1) % 32767;
                        path.push(((rv + 1) / 32767) * kOne);
                        break;
                    }
                    case 24:
                        if (n >= 2) {
                            std::int64_t bv = path.pop(), av = path.pop();
                            // Both factors carry 16 fraction bits, so one kOne is divided out: 1.5
                            // * 2.0 gives 98304 * 131072 / 65536 = 196608, which is 3.0.
                            path.push((av * bv) / kOne);
                        }
                        break;
                    case 26:
                        if (n >= 1) {
                            std::int64_t v = path.pop();
                            double root = v > 0 ? std::sqrt(static_cast<double>(v) / kOne) : 0.0;
                            // Only the integer part of the root is pushed: 2.0 yields 1.0. Zero
                            // and negative inputs yield 0.
                            path.push(static_cast<std::int64_t>(root) * kOne);
                        }
                        break;
                    case 27:
                        // dup, then exch below.
                        if (n >= 1) path.push(s[n - 1]);
                        break;
                    case 28:
                        if (n >= 2) std::swap(s[n - 1], s[n - 2]);
                        break;
                    case 29:
                        // index: a negative index counts as 0, and one past the stack pushes 0.
                        // With a b c on the stack, index 1 pushes b.
                        if (n >= 1) {
                            std::int64_t i = truncFixed(path.pop());
                            int top = path.count;
                            if (i < 0) i = 0;
                            path.push(i < top ? s[top - 1 - i] : 0);
                        }
                        break;
                    case 34:  // hflex
                        if (n >= 7) {
                            curve(s[0], 0, s[1], s[2], s[3], 0);
                            // hflex: the second curve's dy uses -s[2], so the flex ends at the
                            // height it started from.
                            curve(s[4], 0, s[5], -s[2], s[6], 0);
                            path.consume(7);
                        }
                        break;
                    case 35:  // flex
                        if (n >= 13) {
                            curve(s[0], s[1], s[2], s[3], s[4], s[5]);
                            curve(s[6], s[7], s[8], s[9], s[10], s[11]);
                            path.consume(13);
                        }
                        break;
                    case 36:  // hflex1
                        if (n >= 9) {
                            curve(s[0], s[1], s[2], s[3], s[4], 0);
                            // hflex1: the final dy undoes the other vertical deltas, so the curve
                            // ends at the starting height.
                            curve(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
                            path.consume(9);
                        }
                        break;
                    case 37:  // flex1
                        if (n >= 11) {
                            // flex1 sums the first five delta pairs. If the x sum is larger, the
                            // last operand is the final dx and dy returns to the start; otherwise
                            // the roles swap. For example, sums (40, 3) give lx = s[10] and ly =
                            // -3.
                            std::int64_t sx = 0, sy = 0;
                            for (int i = 0; i < 10; i += 2) {
                                sx += s[i];
                                sy += s[i + 1];
                            }
                            std::int64_t lx, ly;
                            if (std::llabs(sx) > std::llabs(sy)) {
                                lx = s[10];
                                ly = -sy;
                            } else {
                                lx = -sx;
                                ly = s[10];
                            }
                            curve(s[0], s[1], s[2], s[3], s[4], s[5]);
                            curve(s[6], s[7], s[8], s[9], lx, ly);
                            path.consume(11);
                        }
                        break;
                    default:
                        break;  // roll and the other escapes: operands stay
                }
                break;
            }
            default:
                break;  // 0, 2, 9, 13, 15, 16, 17: reserved
        }
    }
    // Code that runs out without return or endchar simply hands control back to its caller.
    return 0;
}
