// TrueTypeFontParser: reads TrueType and OpenType fonts and collections (".ttf", ".otf", ".ttc").
//
// It fills the font with one glyph record per character code (the 256 codes 0 to 255, or the
// font's code list): quadratic contours from "glyf", or cubic contours through the CFF
// interpreter when the font has a "CFF " table, with metrics from "hmtx", units per em and
// bounding box from "head". Every table, offset and length is checked against the file: a font
// whose required tables are missing or unreadable fails with a message; a glyph whose data is
// bad is left empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "text/fonts/character_map.h"
#include "text/fonts/font.h"

// Walks the subtables of a "kern" table (the two-byte header form, or the four-byte form whose
// version is 1.0) and skips each one: kerning is not applied, but a table's shape is checked.
// Returns the number of subtables walked, or -1 when a header or a subtable length does not fit
// the table (a length shorter than its own header included).
int skipKernSubtables(const std::uint8_t* table, std::size_t size);

class TrueTypeFontParser : public quorvane::Font::Parser {
public:
    // Composite glyphs nest at most this deep.
    static constexpr int kMaxCompositeDepth = 8;

    explicit TrueTypeFontParser(quorvane::Font& font) : Parser(font) {}
    ~TrueTypeFontParser() override = default;

    void parseBytes(const std::uint8_t* data, std::size_t size) override;

    quorvane::Font& font() { return font_; }
    int numGlyphs() const { return numGlyphs_; }
    // The code entries: the caller's code and the glyph the character map gives it.
    const std::vector<int>& entryCodes() const { return entryCodes_; }
    const std::vector<int>& codeGlyphs() const { return codeGlyphs_; }

    // Reads glyph g's contours (simple or composite, font units) into out, emptied first.
    // False, with out empty, for a glyph whose data is bad.
    bool readGlyph(int g, GrowArray<GlyphContour>& out);

private:
    struct Table {
        std::uint32_t tag = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    // The offset of the collection's font named like the font; -1 (with the error set) when
    // none is.
    long chooseCollectionFont();
    // The full name of the font whose offset table is at offset; empty when it has none.
    std::string fullNameAt(std::size_t offset);
    bool readDirectory(std::size_t offset);
    const Table* findTable(const char* tag) const;
    // The table's bytes; a failed reader when it is missing or lies outside the file.
    ByteReader table(const char* tag) const;
    bool requireTable(const char* tag, ByteReader& out);
    void reportNames(const ByteReader& name);
    void buildCodeEntries();
    void readGlyphs();
    void readMetrics();
    // The diagnostic lines of the "hhea" fields and of every glyph's metrics.
    void reportHorizontalHeader(const ByteReader& hhea) const;
    void reportMetrics(const ByteReader& hmtx) const;
    // Glyph g's location in "glyf"; false when it has no data or the location is bad.
    bool glyphLocation(int g, std::size_t& offset, std::size_t& length) const;
    bool readGlyphInto(int g, GrowArray<GlyphContour>& out, int depth);
    // The glyph's bounding box (xMin, yMin, xMax, yMax) serves only the diagnostic lines.
    bool readSimpleGlyph(ByteReader& r, int g, int contours, const int box[4],
                         GrowArray<GlyphContour>& out);
    bool readCompositeGlyph(ByteReader& r, int g, GrowArray<GlyphContour>& out, int depth);

    ByteReader file_;
    std::vector<Table> tables_;
    ByteReader loca_, glyf_;
    CharacterMap cmap_;
    int numGlyphs_ = 0;
    int numberOfHMetrics_ = 0;
    bool longLocaOffsets_ = true;
    std::vector<int> entryCodes_;
    std::vector<int> codeGlyphs_;
    // The glyphs being read, outermost first: a composite that refers to one of them is a cycle.
    int glyphStack_[kMaxCompositeDepth + 1] = {};
    // Scratch of the simple-glyph reader, reused from glyph to glyph.
    std::vector<std::uint8_t> flags_;
    std::vector<GlyphPoint> points_;
    std::vector<int> endPoints_;
};
