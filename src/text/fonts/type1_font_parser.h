// Type1FontParser: reads Type 1 fonts as PFA (hexadecimal private part), PFB (segments) or a
// plain font program whose private part is binary.
//
// It decrypts the private part and the charstrings, interprets the charstrings' drawing
// operators (hints are skipped), calls subroutines, draws flex sequences as two curves, follows
// hint replacement through OtherSubrs 3 and composes accented characters (seac). Each glyph
// that the encoding names gets one glyph record per code of that name; a code whose name the
// font lacks takes the font's "uniXXXX" glyph of its character or a usual alternate. Every
// length and count read from the file is checked against the bytes present.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/fonts/font.h"
#include "text/fonts/type1_encodings.h"

class Type1FontParser : public quorvane::Font::Parser {
public:
    // Subroutine calls nest at most this deep; the operand stack holds at most this many values.
    static constexpr int kMaxSubroutineDepth = 10;
    static constexpr int kMaxOperands = 48;
    // A glyph's charstring, with every subroutine it calls, runs at most this many bytes.
    static constexpr int kMaxGlyphSteps = 100000;

    explicit Type1FontParser(quorvane::Font& font);
    ~Type1FontParser() override = default;

    void parseBytes(const std::uint8_t* data, std::size_t size) override;

    bool matrixActive() const { return matrixActive_; }
    int lenIV() const { return lenIV_; }
    const std::vector<EncodingEntry>& encoding() const { return *encoding_; }

    // Runs a decrypted charstring (from byte lenIV on) into record; the bytes-in entry point of
    // the interpreter.
    void runCharstring(const std::string& charstring, GlyphRecord& record);

private:
    struct Path;
    struct Seac {
        int asb, adx, ady, bchar, achar;
        std::string glyph;
    };

    bool splitSegments(const std::uint8_t* data, std::size_t size);
    void readCleartext();
    void readFontDefinedEncoding();
    void readFontMatrix();
    bool decryptPrivatePart();
    void readPrivatePart();
    bool readCharstringBytes(std::string_view& out);
    void readSubrs();
    void readCharStrings();
    void buildAccentedCharacters();
    void keepLatestEncodingEntries();
    const std::string_view* subroutine(int number) const;
    // The place of a name in charstrings_, -1 when the font lacks it.
    int charstringIndexOf(std::string_view name) const;
    const std::string_view* charstringOf(std::string_view name) const;
    // The glyph (place in charstrings_) that stands in for an entry whose name the font lacks:
    // "uniXXXX" of its character, then a usual alternate; -1 for none.
    int standInGlyph(const EncodingEntry& entry) const;

    void runGlyph(std::string_view charstring, Path& path);
    int run(std::string_view code, std::size_t start, Path& path);
    void addPoint(Path& path, int kind, std::int32_t dx, std::int32_t dy, bool onCurve,
                  bool transform);
    void closePath(Path& path);
    void drawFlex(Path& path);
    void transformDelta(std::int32_t& dx, std::int32_t& dy) const;
    // Sets the current point to a position of the charstring, transformed and clipped.
    void setCurrentPoint(Path& path, std::int32_t x, std::int32_t y) const;

    // Word readers over the cleartext and over the decrypted private part.
    std::string clearWord();
    std::string privateWord();
    // The next word of the private part, in place.
    std::string_view privateWordView();
    // The decrypted characters of the private part from from up to the read position, one
    // diagnostic each.
    void reportDecrypted(std::size_t from) const;

    std::vector<std::uint8_t> text_;  // the file's bytes without PFB segment headers
    std::vector<std::pair<std::size_t, std::size_t>> binaryRanges_;  // binary segments in text_
    std::size_t position_ = 0;
    std::vector<std::uint8_t> plain_;  // the decrypted private part
    std::size_t plainPosition_ = 0;

    int lenIV_ = 4;
    bool matrixActive_ = false;
    double fontMatrix_[6] = {1, 0, 0, 1, 0, 0};  // 1000 times the FontMatrix
    const std::vector<EncodingEntry>* encoding_;
    std::vector<EncodingEntry> fontEncoding_;
    std::vector<std::string> encodingNames_;
    // Subroutines and charstrings are decrypted in place in plain_; these views stay valid
    // while the parser lives.
    std::vector<std::pair<int, std::string_view>> subrs_;
    std::vector<std::pair<std::string_view, std::string_view>> charstrings_;  // file order
    std::vector<int> charstringsByName_;
    std::vector<Seac> seacs_;
    // The encoding entry that gave each glyph record its code, for choosing among entries of a
    // code.
    std::vector<int> recordEntries_;
    int subrDepth_ = 0;
    bool inFlex_ = false;
    bool diagnosticsPaused_ = false;
};

// A short name for a font file: the file's name (after the last "/", ":" or "\\", without its
// extension) split into words at capital letters, the first word cut to five letters and each
// further word to three ("NimbusSans-Regular.t1" gives "NimbuSanReg").
std::string shortFontFileName(const std::string& path);
