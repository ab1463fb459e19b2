// CffInterpreter: the glyphs of an OpenType font's "CFF " table (Type 2 charstrings).
//
// It reads the CFF header, the INDEX and DICT structures (checking every offset, count and
// offset size against the table), then runs the charstring of each glyph that the font's code
// entries select and turns it into closed cubic contours. Hints are skipped; local and global
// subroutines are called with the standard bias; CID-keyed fonts pick their local subroutines
// through FDArray and FDSelect. Operands keep their 16.16 fractions: points are rounded to font
// units only when they are appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "text/fonts/glyph_record.h"

class TrueTypeFontParser;

// An INDEX of a CFF table: count elements whose data lies between dataBase + 1 and end.
struct CffIndex {
    int count = 0;
    int offSize = 0;
    std::size_t offsetsPos = 0;
    std::size_t dataBase = 0;  // the position before the first element's first byte
    std::size_t end = 0;       // the position after the INDEX

    // Reads the INDEX at r's position and moves r past it. False for a bad offset size or
    // offsets that run past the table.
    bool read(ByteReader& r);
    // Element i's bytes; false when i is out of range or its offsets are out of order.
    bool element(const ByteReader& table, int i, ByteReader& out) const;
};

// The bias added to a subroutine number: the published rule by the INDEX's count.
int cffSubroutineBias(int count);

class CffInterpreter {
public:
    // Subroutine calls nest at most this deep, and the operand stack holds at most this many
    // operands (the format's own limits).
    static constexpr int kMaxSubroutineDepth = 10;
    static constexpr int kMaxOperands = 48;
    // A glyph's charstring, with every subroutine it calls, runs at most this many bytes.
    static constexpr int kMaxGlyphSteps = 100000;
    static constexpr int kTransientSize = 32;

    explicit CffInterpreter(TrueTypeFontParser& parser) : parser_(&parser) {}
    // An interpreter without an sfnt parser, for a bare CFF table; fontName picks the font.
    explicit CffInterpreter(const std::string& fontName) : fontName_(fontName) {}

    // Reads the CFF structures of the table. False (with error()) when the font cannot be read.
    bool parseFont(const ByteReader& cff);
    // Appends one glyph record per code entry of the parser.
    bool buildGlyphs();
    // Runs glyph g's charstring into record (contours appended, points widen bounds when the
    // interpreter has a font). False when g has no charstring.
    bool runGlyph(int g, GlyphRecord& record);
    int glyphCount() const { return charStrings_.count; }
    const std::string& error() const { return error_; }
    bool isCid() const { return isCid_; }
    // The font DICT of a glyph in a CID-keyed font, -1 when none.
    int fdIndexOf(int glyph) const;

private:
    struct Operand {
        bool real = false;
        double value = 0.0;
    };
    struct Subrs {
        bool present = false;
        CffIndex index;
        int bias = 0;
    };
    struct Path;

    bool fail(const std::string& message);
    // Calls apply(op, operands, count) for each operator of the DICT in r.
    template <typename Apply>
    void readDict(ByteReader r, Apply apply);
    bool readPrivate(std::size_t size, std::size_t offset, Subrs& subrs);
    int run(const ByteReader& code, Path& path, int depth);
    void addPoint(Path& path, int kind, std::int64_t dx, std::int64_t dy, bool onCurve);
    void closeContour(Path& path);

    TrueTypeFontParser* parser_ = nullptr;
    std::string fontName_;
    ByteReader cff_;
    std::string error_;

    int charstringType_ = 2;
    bool matrixActive_ = false;
    double matrix_[4] = {1, 0, 0, 1};  // 1000 times the FontMatrix's linear part
    CffIndex globalSubrs_, charStrings_;
    int globalBias_ = 107;
    Subrs localSubrs_;
    bool isCid_ = false;
    std::vector<Subrs> fdSubrs_;
    // FDSelect as (first glyph, font DICT) ranges in ascending glyph order.
    std::vector<std::pair<int, int>> fdRanges_;

    int currentGlyph_ = 0;
    int stemCount_ = 0;
    bool firstOperatorPending_ = true;
    std::uint32_t randomState_ = 0x2545F491u;
};
