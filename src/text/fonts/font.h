// quorvane::Font: one font file's glyphs as 2D outlines in em units.
//
// A font loads a Type 1, TrueType or OpenType (CFF) file, lets the format's parser fill glyph
// records in font units, then turns each record into an InputProfile2 scaled to the em square
// (1.0 = one em) with the glyph's advance and left side bearing in em units. It has one glyph
// slot per entry of the code list it was loaded for, or 256 slots (slot i for code i) without
// a list. Codes are stored as the caller gives them; each parser converts a code for the
// character map it looks it up in (text/fonts/character_codes.h).
//
// Stored in a text block, a font keeps only its name; its owner reloads the outlines from the
// installed font of that name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "geometry/input_profile2.h"
#include "text/fonts/glyph_record.h"

namespace quorvane {

class Font : public CommandEnabler {
public:
    // Names and paths are cut to this many characters.
    static constexpr int kMaxNameLength = 255;
    // The code whose glyph gives the em width ("M").
    static constexpr int kEmWidthCode = 77;

    // The abstract base of the format parsers. A parser exists only while a font loads.
    class Parser {
    public:
        explicit Parser(Font& font) : font_(font) {}
        Parser(const Parser&) = delete;
        Parser& operator=(const Parser&) = delete;
        virtual ~Parser() = default;
        // Reads the file at path and parses its bytes; a file that cannot be read is an error.
        // The parse-only flag is not used by the format parsers.
        virtual void parse(const char* path, bool parseOnly);
        // Parses a font file held in memory: fills the font's glyph records, metrics and status.
        virtual void parseBytes(const std::uint8_t* data, std::size_t size) = 0;

    protected:
        Font& font_;
    };

    // An empty font: type "no font", 256 empty slots, no code list.
    Font();
    // Loads the file at filePath with the parser of fontType. codeList (null for 256 slots) is
    // copied and gets code 77 in ascending place when it lacks it. Unless parseOnly, the glyph
    // profiles are built and the records freed.
    Font(bool parseOnly, FontType fontType, const char* fontName, const char* filePath,
         const GrowArray<std::uint16_t>* codeList);
    // The same for a font file held in memory (filePath names it for messages only).
    static std::unique_ptr<Font> fromBytes(bool parseOnly, FontType fontType, const char* fontName,
                                           const std::uint8_t* data, std::size_t size,
                                           const GrowArray<std::uint16_t>* codeList,
                                           const char* filePath = "");
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() override;

    const char* className() const override { return "Font"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies everything but the glyph records (emptied) and the error text (cleared).
    void assign(const Font& other);
    // Appends n empty profiles, zero advances and zero side bearings; takes a copy of codeList
    // (null: no code list).
    void resetGlyphs(int n, const GrowArray<std::uint16_t>* codeList);

    // The slot of a code: with a code list the first entry equal to it, else the code itself;
    // -1 when it has none.
    int slotOf(int code) const;
    // The outline of a code's slot; slot 0's for a code without one (never null).
    InputProfile2* glyphProfile(int code);
    // Advance and left side bearing in em units; 0 for a code without a slot. Callers treat a
    // non-positive advance as a character the font lacks.
    double glyphAdvance(int code) const;
    double glyphSideBearing(int code) const;
    // The first glyph record of that code, or null.
    GlyphRecord* findGlyphRecord(int code);
    // Status 1 with text as the error (also given to the diagnostic sink).
    void setError(const std::string& text);
    const char* statusText() const;
    bool failed() const { return status != 0; }
    // Glyph records in ascending code, records of equal code in their order.
    void sortGlyphRecords();

    // Scales every glyph record into its slot's profile, advance and side bearing, sets the em
    // width and frees the records. -1 (nothing built) when the parse failed.
    int buildGlyphProfiles();
    // The contours of record as closed shapes of profile, scaled by s: cubic runs for Type 1,
    // quadratic runs for TrueType and CFF (CFF keeping its cubic segments whole).
    void convertGlyph(const GlyphRecord& record, InputProfile2& profile, double s) const;

    // Widens the bounding box by a point (CFF and Type 1 parsers, per point appended).
    void widenBounds(std::int32_t x, std::int32_t y) {
        if (x > xMax) xMax = x;
        if (x < xMin) xMin = x;
        if (y > yMax) yMax = y;
        if (y < yMin) yMin = y;
    }

    std::int32_t infoValue1 = 0;
    std::int32_t infoValue2 = 0;
    FontType fontType = kFontNone;
    std::string fontName;
    std::string filePath;
    std::int32_t yMax = 0, yMin = 0, xMax = 0, xMin = 0;
    std::int32_t unitsPerEm = 2048;
    GrowArray<GlyphRecord> glyphRecords{256, 10};
    std::int32_t status = 0;
    std::string errorText;
    double emWidth = 0.0;
    bool hasCodeList = false;
    GrowArray<std::uint16_t> codeList;
    GrowArray<InputProfile2> glyphProfiles;
    GrowArray<float> advances;
    GrowArray<float> sideBearings;
    float bboxHeight = 0.0f;
    float bboxWidth = 0.0f;

private:
    struct LoadTag {};
    Font(LoadTag, FontType fontType, const char* fontName, const char* filePath,
         const GrowArray<std::uint16_t>* codeList);
    std::unique_ptr<Parser> makeParser();

    int readFontName(CommandIO& io);
    int readFontInfo(CommandIO& io);
    int readEnd(CommandIO& io);
};

}  // namespace quorvane

// Whether a path names a Type 1 font file (".pfa", ".pfb") or an sfnt font file (".ttf",
// ".otf", ".ttc") by its extension, taken from the last "." and compared without case.
bool isType1FontFile(const char* path);
bool isTrueTypeFontFile(const char* path);

// The code list with code 77 in ascending place: before the first greater code, or at the end.
void insertEmWidthCode(GrowArray<std::uint16_t>& codes);
