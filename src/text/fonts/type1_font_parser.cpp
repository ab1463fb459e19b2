/*
 * Parses a Type 1 font, given as PFB segments or as plain PostScript text, into the font's glyph
 * records. parseBytes runs the stages in order: splitSegments gathers the text and notes the
 * binary ranges, readCleartext takes the font matrix and encoding up to "eexec",
 * decryptPrivatePart decrypts the rest into plain_, and readPrivatePart reads the subroutines,
 * lenIV and the charstrings. Subroutines and charstrings are views into plain_, decrypted in
 * place, so plain_ must not be resized or changed after they are read. Each charstring is
 * interpreted once through a Path into a record copied for every code the encoding gives its name.
 * Afterwards, accented characters are built from their seac parts, and one record is kept for each
 * code.
 */
#include "text/fonts/type1_font_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/fonts/character_codes.h"
#include "text/fonts/font_diagnostic.h"

namespace {

// Start key of the decryption of the private part; every decryption restarts from its own start
// key.
constexpr std::uint16_t kEexecKey = 55665;
// Start key of each charstring's and subroutine's decryption.
constexpr std::uint16_t kCharstringKey = 4330;
// Words longer than this keep only their first 255 characters.
constexpr int kMaxWordLength = 255;
// Room for the points of a typical contour, so that appending rarely reallocates.
constexpr int kContourCapacity = 32;

// Zero bytes count as blanks as well, so runs of zeros separate words like spaces do.
bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

// Callers use -1 both to stop hexadecimal decoding and to tell a binary private part from a
// hexadecimal one.
int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The Type 1 decryption: each cipher byte advances the key.
std::uint8_t decryptByte(std::uint8_t cipher, std::uint16_t& key) {
    // The key advances from the cipher byte, not the plain one, so bytes must be decrypted in
    // order from the start key; decrypting a byte twice or out of order yields wrong bytes for the
    // rest of the run.
    std::uint8_t plain = static_cast<std::uint8_t>(cipher ^ (key >> 8));
    key = static_cast<std::uint16_t>((cipher + key) * 52845u + 22719u);
    return plain;
}

// A word read with the program's word rules: leading blanks skipped, at most 255 characters
// kept (the rest of a longer word is skipped), the blank after it consumed.
std::string readWordAt(const std::vector<std::uint8_t>& bytes, std::size_t end, std::size_t& pos) {
    while (pos < end && isBlank(bytes[pos])) ++pos;
    // An empty result means only blanks, or nothing, was left before end.
    std::string word;
    while (pos < end && !isBlank(bytes[pos])) {
        if (word.size() < static_cast<std::size_t>(kMaxWordLength))
            word += static_cast<char>(bytes[pos]);
        ++pos;
    }
    if (pos < end) ++pos;  // the blank that ends the word
    return word;
}

// A word with no leading digits gives 0, so a damaged count or code reads as zero.
int wordToInt(const std::string& word) {
    return std::atoi(word.c_str());
}

// Only ASCII digits count: "-1" and "" are not digits.
bool isDigits(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The segment header's diagnostic: the kind and data format of the segment between two lines
// of dashes.
void reportSegmentHeader(const char* kind, const char* format, long length) {
    // Built once; both lines of the header use it.
    static const std::string dashes(61, '-');
    fontDiagnostic("%s\n", dashes.c_str());
    // The plain PostScript form passes the largest int as its length, since that form has no
    // segment lengths.
    fontDiagnostic("  TYPE 1 SEGMENT HEADER: %s: %s, length: %d\n", kind, format,
                   static_cast<int>(length));
    fontDiagnostic("%s\n", dashes.c_str());
}

// Charstring operator names by operator (an escaped operator as 1200 + its second byte),
// sorted for bisection.
struct OperatorName {
    int op;
    const char* name;
};
// operatorName bisects this table, so it must stay sorted by op.
constexpr OperatorName kOperatorNames[] = {
    {1, "hstem"},
    {3, "vstem"},
    {4, "vmoveto"},
    {5, "rlineto"},
    {6, "hlineto"},
    {7, "vlineto"},
    {8, "rrcurveto"},
    {9, "closepath"},
    {10, "callsubr"},
    {11, "return"},
    {13, "hsbw"},
    {14, "endchar"},
    {21, "rmoveto"},
    {22, "hmoveto"},
    {30, "vhcurveto"},
    {31, "hvcurveto"},
    {1200, "dotsection"},
    {1201, "vstem3"},
    {1202, "hstem3"},
    {1206, "seac"},
    {1207, "sbw"},
    {1212, "div"},
    {1216, "callothersubr"},
    {1217, "pop"},
    {1233, "setcurrentpoint"},
};

const char* operatorName(int op) {
    // lower_bound finds the first entry whose op is not below the one sought; only an exact match
    // gives a name. For op 12, it finds hsbw (13), which does not match, so the result is null.
    const OperatorName* end = kOperatorNames + sizeof kOperatorNames / sizeof kOperatorNames[0];
    const OperatorName* it = std::lower_bound(
        kOperatorNames, end, op, [](const OperatorName& entry, int v) { return entry.op < v; });
    return it != end && it->op == op ? it->name : nullptr;
}

// Appends a point in place while the contour has room (the common case, kept inline).
inline void appendPoint(GlyphContour& contour, const GlyphPoint& p) {
    // capacity is the room allocated; beyond it, append grows the contour.
    if (contour.count < contour.capacity)
        contour.data[contour.count++] = p;
    else
        contour.append(p);
}

// Points and current positions stay within this many units of the origin, so that sums of
// coordinates and offsets read from the file cannot overflow.
constexpr std::int64_t kCoordinateLimit = 1000000000;

// Clamping in 64 bits before narrowing keeps the result within the int32 range, whose limit lies
// above 2.1e9.
std::int32_t clampCoordinate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// Names of the standard vector that many fonts lack, with their character and the glyph that
// usually stands in for them.
struct NameAlternate {
    const char* name;
    int unicode;
    const char* alternate;
};
// standInGlyph reads this table; both rows name characters that fonts often draw under another
// name.
constexpr NameAlternate kNameAlternates[] = {
    {"nbspace", 0x00A0, "space"},
    {"sfthyphen", 0x00AD, "hyphen"},
};

}  // namespace

// The interpreter state of one glyph: current point, open contour, operand stack and results of
// callothersubr. run passes the same Path into every subroutine it calls, so the stack, the step
// count and "ended" carry across callsubr and return.
struct Type1FontParser::Path {
    GlyphRecord* record = nullptr;
    std::int32_t x = 0, y = 0;
    bool contourOpen = false;
    // addPoint uses this kind: a move after a move replaces the last point, and a move after a
    // line or curve closes the contour.
    int previousKind = 0;  // 0 none, 1 move, 2 line, 3 curve point
    // push drops operands beyond kMaxOperands and pop on an empty stack gives 0, so an operator
    // with too few operands reads zeros rather than out of bounds.
    std::int32_t stack[kMaxOperands] = {};
    int count = 0;
    std::int32_t psStack[kMaxOperands] = {};
    int psCount = 0;
    bool ended = false;
    int steps = 0;           // bytes interpreted for this glyph, subroutines included
    bool composing = false;  // running a base or accent of an accented character

    void push(std::int32_t v) {
        if (count < kMaxOperands) stack[count++] = v;
    }
    std::int32_t pop() { return count > 0 ? stack[--count] : 0; }
};

// The standard vector stays in use unless "/Encoding" names another. The em is fixed at 1000
// units, which matches readFontMatrix's scaling by 1000.
Type1FontParser::Type1FontParser(quorvane::Font& font)
    : Parser(font), encoding_(&standardEncodingVector()) {
    font.unitsPerEm = 1000;
}

void Type1FontParser::parseBytes(const std::uint8_t* data, std::size_t size) {
    // An empty input fails here, before data[0] is read.
    if (size == 0) return font_.setError("Unable to open file for reading.");
    if (!splitSegments(data, size)) return;
    readCleartext();
    // readCleartext reports nothing itself; a failure shows only through the font.
    if (font_.failed()) return;
    if (!decryptPrivatePart()) return;
    readPrivatePart();
}

bool Type1FontParser::splitSegments(const std::uint8_t* data, std::size_t size) {
    // A first byte of 128 marks the PFB form.
    if (data[0] == 128) {
        // PFB: segments of (128, kind, 32-bit little-endian length). A length past the file is
        // clipped to the bytes present; an unknown kind ends the file like the end marker.
        std::size_t pos = 0;
        // The loop stops at a byte other than 128 where a segment header should be, and at fewer
        // than two bytes left.
        while (pos + 2 <= size && data[pos] == 128) {
            int kind = data[pos + 1];
            if (kind != 1 && kind != 2) {
                if (fontDiagnosticsOn())
                    reportSegmentHeader("PC Format", "End-of-file",
                                        pos + 6 <= size
                                            ? long{data[pos + 2]} | (long{data[pos + 3]} << 8) |
                                                  (long{data[pos + 4]} << 16) |
                                                  (long{data[pos + 5]} << 24)
                                            : 0L);
                break;
            }
            // A header cut off after its kind ends the segments, keeping what was read so far.
            if (pos + 6 > size) break;
            // The length is little-endian: bytes 10 00 00 00 give 16.
            std::size_t length = std::size_t{data[pos + 2]} | (std::size_t{data[pos + 3]} << 8) |
                                 (std::size_t{data[pos + 4]} << 16) |
                                 (std::size_t{data[pos + 5]} << 24);
            pos += 6;
            // With 100 bytes left and a length of 500, the segment takes the 100.
            if (length > size - pos) length = size - pos;
            // The range holds the offsets that the segment's bytes will have in text_. It is taken
            // before the insert, so decryptPrivatePart can tell binary bytes by position.
            if (kind == 2) binaryRanges_.push_back({text_.size(), text_.size() + length});
            text_.insert(text_.end(), data + pos, data + pos + length);
            pos += length;
            if (fontDiagnosticsOn())
                reportSegmentHeader("PC Format", kind == 1 ? "ASCII" : "Binary",
                                    static_cast<long>(length));
        }
        // A file of only an end marker, or of empty segments, holds no text.
        if (text_.empty()) {
            font_.setError("Invalid Type 1 font (2).");
            return false;
        }
    } else if (data[0] == '%') {
        // The whole file is one ASCII segment with no binary ranges, so decryptPrivatePart decides
        // binary or hexadecimal from the bytes alone.
        text_.assign(data, data + size);
        if (fontDiagnosticsOn()) reportSegmentHeader("Basic Postscript", "ASCII", 2147483647L);
    } else {
        if (fontDiagnosticsOn())
            fontDiagnostic("Unexpected first byte: '%c' (0x%02x).\n", data[0], data[0]);
        font_.setError("Invalid Type 1 font (2).");
        return false;
    }
    std::size_t pos = 0;
    while (pos < text_.size() && isBlank(text_[pos])) ++pos;
    // The size test comes first, so text_[pos + 1] is read only when it exists.
    if (text_.size() - pos < 2 || text_[pos] != '%' || text_[pos + 1] != '!') {
        font_.setError("Invalid Type 1 font (3).");
        return false;
    }
    // The first line ("%!" and the font's name and version) says nothing the parse needs; the
    // cleartext starts after it and the blanks that follow it.
    std::size_t end = pos;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    if (fontDiagnosticsOn()) {
        std::string line(text_.begin() + static_cast<std::ptrdiff_t>(pos),
                         text_.begin() + static_cast<std::ptrdiff_t>(end));
        fontDiagnostic("%s\n", line.c_str());
    }
    while (end < text_.size() && isBlank(text_[end])) ++end;
    // position_ is the cleartext cursor that clearWord and the key readers advance.
    position_ = end;
    return true;
}

// Reads the next word of text_ and moves position_ past it and its ending blank.
std::string Type1FontParser::clearWord() {
    return readWordAt(text_, text_.size(), position_);
}

// Reads the next word of plain_; with diagnostics on, the bytes consumed, blanks included, are
// echoed.
std::string Type1FontParser::privateWord() {
    std::size_t from = plainPosition_;
    std::string word = readWordAt(plain_, plain_.size(), plainPosition_);
    if (fontDiagnosticsOn()) reportDecrypted(from);
    return word;
}

// Echoes the decrypted bytes from from up to the current private position.
void Type1FontParser::reportDecrypted(std::size_t from) const {
    for (std::size_t i = from; i < plainPosition_ && i < plain_.size(); ++i)
        fontDiagnostic("%c", plain_[i]);
}

// Like privateWord but with no length cap and no copy: the view points into plain_, so it stays
// valid only while plain_ is left as it is. Charstring names are kept as such views.
std::string_view Type1FontParser::privateWordView() {
    const std::size_t from = plainPosition_;
    std::size_t pos = plainPosition_, end = plain_.size();
    while (pos < end && isBlank(plain_[pos])) ++pos;
    std::size_t start = pos;
    while (pos < end && !isBlank(plain_[pos])) ++pos;
    // The blank that ends the word is consumed, as in readWordAt.
    plainPosition_ = pos < end ? pos + 1 : pos;
    if (fontDiagnosticsOn()) reportDecrypted(from);
    return std::string_view(reinterpret_cast<const char*>(plain_.data()) + start, pos - start);
}

void Type1FontParser::readCleartext() {
    // Set once a font-defined encoding has been read.
    bool afterEncoding = false;
    while (position_ < text_.size()) {
        // wordStart is where clearWord's word will begin; the key lambda rewinds to it.
        std::size_t wordStart = position_;
        // The blank that ended the previous word counts too.
        bool newLine =
            position_ > 0 && (text_[position_ - 1] == '\n' || text_[position_ - 1] == '\r');
        // Only the diagnostic line breaks depend on newLine.
        while (wordStart < text_.size() && isBlank(text_[wordStart])) {
            if (text_[wordStart] == '\n' || text_[wordStart] == '\r') newLine = true;
            ++wordStart;
        }
        std::string word = clearWord();
        // An empty word means the text ran out before "eexec".
        if (word.empty()) break;
        // Both "eexec" branches return with position_ just past the word, where the private part
        // starts; they differ only in the diagnostic output.
        if (word == "eexec" && afterEncoding) {
            // The font-defined encoding read up to its "eexec".
            if (fontDiagnosticsOn()) fontDiagnostic("eexec\n\n");
            return;
        }
        // A word that starts a line starts a diagnostic line too.
        if (fontDiagnosticsOn()) fontDiagnostic("%s%s", newLine ? "\n" : " ", word.c_str());
        if (word == "eexec") {
            if (fontDiagnosticsOn()) fontDiagnostic("\n\n");
            return;
        }
        // A key may run into its value ("/FontMatrix[..."): reading goes on after the key.
        auto key = [&](const char* name) {
            std::size_t n = std::strlen(name);
            if (word.compare(0, n, name) != 0) return false;
            if (word.size() > n) position_ = wordStart + n;
            return true;
        };
        if (key("/FontMatrix")) {
            readFontMatrix();
        } else if (key("/Encoding")) {
            // The value word follows the key: "StandardEncoding", "ISOLatin1Encoding", or the size
            // of an array such as "256".
            std::string value = clearWord();
            if (fontDiagnosticsOn()) fontDiagnostic(" %s", value.c_str());
            if (value == "StandardEncoding") {
                encoding_ = &standardEncodingVector();
            } else if (value == "ISOLatin1Encoding") {
                encoding_ = &isoLatin1EncodingVector();
            } else if (isDigits(value)) {
                readFontDefinedEncoding();
                afterEncoding = true;
            }
        }
    }
}

void Type1FontParser::readFontDefinedEncoding() {
    // Entries "dup <code> /<name> put" up to the "def" or "readonly" that ends the array.
    std::vector<std::pair<int, std::string>> entries;
    // A word other than "dup" is skipped, so "array", the ".notdef" loop and "put" between entries
    // are passed over.
    while (position_ < text_.size()) {
        std::size_t before = position_;
        std::string word = clearWord();
        if (word.empty()) break;
        // The cursor goes back to "eexec", so readCleartext reads it next and ends the cleartext.
        if (word == "eexec") {
            position_ = before;
            break;
        }
        if (word == "def" || word == "readonly") break;
        if (word != "dup") continue;
        std::string codeWord = clearWord();
        std::string name;
        // The name may be joined to the code, as in "32/space"; atoi then still reads 32 from that
        // word.
        std::size_t slash = codeWord.find('/');
        if (slash != std::string::npos)
            name = codeWord.substr(slash + 1);
        else
            name = clearWord();
        // A name read as a separate word still carries its slash.
        if (!name.empty() && name[0] == '/') name.erase(0, 1);
        int code = wordToInt(codeWord);
        if (fontDiagnosticsOn()) {
            fontDiagnostic("%s ", codeWord.c_str());
            fontDiagnostic("%s\n", name.c_str());
        }
        // Codes outside 0 to 255 are ignored.
        if (code < 0 || code > 255 || name.empty()) continue;
        // Duplicate codes are all kept, in file order.
        entries.push_back({code, name});
    }
    // The vector in use stays whatever it was before.
    if (entries.empty()) return;  // an encoding without names is dropped
    encodingNames_.clear();
    // All names are stored before any pointer is taken: growing encodingNames_ moves its strings,
    // which can change their c_str() pointers.
    for (auto& e : entries) encodingNames_.push_back(e.second);
    fontEncoding_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        fontEncoding_.push_back({entries[i].first, encodingNames_[i].c_str()});
    encoding_ = &fontEncoding_;
}

void Type1FontParser::readFontMatrix() {
    // The '[' must come within 25 bytes of the key; otherwise the matrix is ignored and position_
    // stays put.
    std::size_t pos = position_, limit = std::min(text_.size(), position_ + 25);
    while (pos < limit && text_[pos] != '[') ++pos;
    if (pos >= limit) return;
    ++pos;
    std::string inside;
    // At most 100 characters are taken, up to the ']'.
    while (pos < text_.size() && text_[pos] != ']' && inside.size() < 100)
        inside += static_cast<char>(text_[pos++]);
    // position_ is left at the ']', so the next word read starts with it.
    position_ = pos;
    double m[6];
    const char* p = inside.c_str();
    const char* end = p + inside.size();
    for (double& v : m) {
        while (p < end && isBlank(*p)) ++p;
        // from_chars does not depend on the locale, so "0.001" reads the same everywhere.
        auto result = std::from_chars(p, end, v);
        // Not six numbers of a plausible size ("nan", "inf", 1e300): the matrix is ignored.
        if (result.ec != std::errc() || !(std::fabs(v) <= 1e6)) return;
        p = result.ptr;
    }
    // Within 1e-6 of each entry of this matrix counts as standard, and no transform is applied.
    const double standard[6] = {0.001, 0, 0, 0.001, 0, 0};
    bool isStandard = true;
    for (int i = 0; i < 6; ++i)
        if (std::fabs(m[i] - standard[i]) > 0.000001) isStandard = false;
    matrixActive_ = !isStandard;
    // Scaled by 1000 so that the standard matrix would be the identity in the 1000-unit em;
    // [0.0005 0 0 0.0005 0 0] becomes 0.5 along the diagonal and halves every coordinate.
    for (int i = 0; i < 6; ++i) fontMatrix_[i] = m[i] * 1000.0;
}

bool Type1FontParser::decryptPrivatePart() {
    // position_ is just past "eexec".
    std::size_t pos = position_;
    while (pos < text_.size() && isBlank(text_[pos])) ++pos;
    if (pos >= text_.size()) {
        if (fontDiagnosticsOn()) fontDiagnostic("Unable to locate \"eexec\" section.\n");
        font_.setError("Unable to locate font outline data.");
        return false;
    }
    // The private part is binary inside a binary segment; elsewhere it is hexadecimal when its
    // first four bytes are hexadecimal digits, as the format tells the two apart.
    std::size_t end = text_.size();
    bool binary = false;
    // Inside a binary segment, decryption stops at the segment's end, so the ASCII segment that
    // follows is left out.
    for (auto& range : binaryRanges_) {
        if (pos >= range.first && pos < range.second) {
            binary = true;
            end = range.second;
        }
    }
    if (!binary) {
        // Fewer than four bytes left counts as binary, so the four-digit test never reads past the
        // text.
        binary = text_.size() - pos < 4;
        for (std::size_t i = 0; i < 4 && !binary; ++i)
            if (hexValue(text_[pos + i]) < 0) binary = true;
    }
    std::uint16_t key = kEexecKey;
    plain_.clear();
    // Two hexadecimal digits make one byte, hence half the room.
    plain_.reserve(binary ? end - pos : (end - pos) / 2);
    if (binary) {
        for (std::size_t i = pos; i < end; ++i) plain_.push_back(decryptByte(text_[i], key));
    } else {
        std::size_t i = pos;
        while (i < end) {
            while (i < end && isBlank(text_[i])) ++i;
            if (i + 1 >= end) break;
            int hi = hexValue(text_[i]), lo = hexValue(text_[i + 1]);
            if (hi < 0 || lo < 0) break;
            plain_.push_back(decryptByte(static_cast<std::uint8_t>(hi * 16 + lo), key));
            i += 2;
        }
    }
    // The first four decrypted bytes are dropped; fewer than four means no private part at all.
    if (plain_.size() < 4) {
        font_.setError("Unable to locate font outline data.");
        return false;
    }
    plain_.erase(plain_.begin(), plain_.begin() + 4);
    plainPosition_ = 0;
    return true;
}

void Type1FontParser::readPrivatePart() {
    // Stops as soon as the font fails, as it does when a charstring length is bad.
    while (plainPosition_ < plain_.size() && !font_.failed()) {
        std::string word = privateWord();
        if (word.empty()) break;
        // The keys are found anywhere in the word, so "/Subrs" matches with or without bytes
        // joined to it.
        if (word.find("/Subrs") != std::string::npos) {
            readSubrs();
        } else if (word.find("/lenIV") != std::string::npos) {
            // The word after "/lenIV" gives the number of leading bytes that run skips in each
            // charstring. A negative value also turns off the charstring decryption.
            lenIV_ = wordToInt(privateWord());
        } else if (word.find("/CharStrings") != std::string::npos) {
            readCharStrings();
            // The charstrings end the parse: nothing after them is read.
            return;
        }
    }
}

bool Type1FontParser::readCharstringBytes(std::string_view& out) {
    // A charstring is written "<length> RD <bytes>"; the RD word's ending blank is consumed, so
    // the bytes start right at plainPosition_.
    long length = std::atol(privateWord().c_str());
    privateWord();  // RD, which the blank after it ends
    // A length beyond the bytes left (or below 0) means a damaged font.
    if (length < 0 || static_cast<std::size_t>(length) > plain_.size() - plainPosition_) {
        font_.setError("Invalid Type 1 font (4).");
        return false;
    }
    std::uint8_t* p = plain_.data() + plainPosition_;
    if (fontDiagnosticsOn())
        for (long i = 0; i < length; ++i) fontDiagnostic("%c", p[i]);
    // lenIV -1: charstrings are not encrypted.
    if (lenIV_ >= 0) {
        std::uint16_t key = kCharstringKey;
        // Decrypted in place, inside plain_: the returned view shows the plain bytes, lenIV bytes
        // included, and these bytes must never be decrypted again.
        for (long i = 0; i < length; ++i) p[i] = decryptByte(p[i], key);
    }
    out = std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
    // The words that follow the bytes, such as "NP", are read later as ordinary words and skipped.
    plainPosition_ += static_cast<std::size_t>(length);
    return true;
}

void Type1FontParser::readSubrs() {
    // The count is the word after the key, as in "/Subrs 5 array".
    long count = std::atol(privateWord().c_str());
    for (long i = 0; i < count && plainPosition_ < plain_.size(); ++i) {
        std::string word;
        std::size_t before = plainPosition_;
        // Searches for the next "dup", stopping at "/CharStrings" or at the end.
        while (plainPosition_ < plain_.size()) {
            before = plainPosition_;
            word = privateWord();
            if (word == "dup" || word.empty() || word.find("/CharStrings") != std::string::npos)
                break;
        }
        if (word != "dup") {
            // The cursor goes back to the word that stopped the search, so readPrivatePart still
            // sees "/CharStrings".
            plainPosition_ = before;  // fewer subroutines than announced
            return;
        }
        int number = wordToInt(privateWord());
        std::string_view bytes;
        if (!readCharstringBytes(bytes)) return;
        // Kept in file order with the number the file gives them.
        subrs_.push_back({number, bytes});
        if (fontDiagnosticsOn()) fontDiagnostic(" ");
    }
}

// Fast path: a subroutine stored at the index of its own number, as when the file lists them in
// order from 0. Otherwise a linear scan returns the first one with that number; null when there is
// none.
const std::string_view* Type1FontParser::subroutine(int number) const {
    if (number >= 0 && static_cast<std::size_t>(number) < subrs_.size() &&
        subrs_[static_cast<std::size_t>(number)].first == number)
        return &subrs_[static_cast<std::size_t>(number)].second;
    for (const auto& s : subrs_)
        if (s.first == number) return &s.second;
    return nullptr;
}

// Bisects charstringsByName_, whose indices readCharStrings sorts by name; -1 when no charstring
// has the name. It only works after that sort.
int Type1FontParser::charstringIndexOf(std::string_view name) const {
    auto it = std::lower_bound(charstringsByName_.begin(), charstringsByName_.end(), name,
                               [this](int i, std::string_view n) {
                                   return charstrings_[static_cast<std::size_t>(i)].first < n;
                               });
    if (it == charstringsByName_.end() || charstrings_[static_cast<std::size_t>(*it)].first != name)
        return -1;
    return *it;
}

const std::string_view* Type1FontParser::charstringOf(std::string_view name) const {
    int i = charstringIndexOf(name);
    return i < 0 ? nullptr : &charstrings_[static_cast<std::size_t>(i)].second;
}

int Type1FontParser::standInGlyph(const EncodingEntry& entry) const {
    // The character of the entry: a built-in vector is laid out like code page 1252; a font's
    // own vector says it only through the name.
    const NameAlternate* known = nullptr;
    // Only the names of kNameAlternates are known.
    for (const NameAlternate& a : kNameAlternates)
        if (std::strcmp(a.name, entry.name) == 0) known = &a;
    // A built-in vector's code gives the character through windowsToUnicode; a font's own vector
    // gives one only for a known name.
    int unicode =
        encoding_ != &fontEncoding_ ? windowsToUnicode(entry.code) : (known ? known->unicode : -1);
    if (unicode > 0) {
        char name[16];
        // "%04X" gives at least four digits: 0xAD becomes "uni00AD". The 16 bytes hold "uni",
        // eight digits and the terminator.
        std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(unicode));
        int i = charstringIndexOf(name);
        if (i >= 0) return i;
    }
    // Without a "uni" glyph, a known name falls back to its alternate: "sfthyphen" to "hyphen".
    return known ? charstringIndexOf(known->alternate) : -1;
}

void Type1FontParser::readCharStrings() {
    std::string word;
    // Words are skipped up to the first number, the count in "/CharStrings 190 dict".
    while (plainPosition_ < plain_.size()) {
        word = privateWord();
        if (word.empty() || isDigits(word)) break;
    }
    long count = std::atol(word.c_str());
    // Only stored charstrings count toward i, so skipped words do not use up the count.
    for (long i = 0; i < count && plainPosition_ < plain_.size() && !font_.failed();) {
        std::string_view name = privateWordView();
        if (name.empty() || name == "end") break;
        if (name[0] != '/') continue;  // "dict dup begin", "ND" and the like
        std::string_view bytes;
        if (!readCharstringBytes(bytes)) return;
        // The name is kept without its slash, as a view into plain_.
        charstrings_.push_back({name.substr(1), bytes});
        ++i;
    }
    charstringsByName_.resize(charstrings_.size());
    for (std::size_t i = 0; i < charstrings_.size(); ++i)
        charstringsByName_[i] = static_cast<int>(i);
    // The sort is stable, so among charstrings of the same name, the one read first comes first
    // and is the one charstringIndexOf finds.
    std::stable_sort(charstringsByName_.begin(), charstringsByName_.end(), [this](int a, int b) {
        return charstrings_[static_cast<std::size_t>(a)].first <
               charstrings_[static_cast<std::size_t>(b)].first;
    });

    // The vector's entries by name (then by position), so each glyph finds its codes at once.
    const std::vector<EncodingEntry>& vector = *encoding_;
    // Each pair is the name a glyph is matched under and the entry's index in the vector.
    std::vector<std::pair<std::string_view, int>> entries;
    entries.reserve(vector.size());
    for (std::size_t e = 0; e < vector.size(); ++e) {
        if (!vector[e].name) continue;
        // A name that the font lacks takes the font's glyph of another name for its character
        // (the no-break space and the soft hyphen are often named uni00A0 and uni00AD).
        int standIn = charstringOf(vector[e].name) ? -1 : standInGlyph(vector[e]);
        if (standIn >= 0)
            entries.push_back(
                {charstrings_[static_cast<std::size_t>(standIn)].first, static_cast<int>(e)});
        else
            entries.push_back({vector[e].name, static_cast<int>(e)});
    }
    // Sorted by name and then by index, so the entries of one name come out in vector order.
    std::sort(entries.begin(), entries.end());
    // Room for one record per vector entry, the most this loop can append.
    font_.glyphRecords.setCapacity(font_.glyphRecords.count + static_cast<int>(vector.size()));
    for (const auto& glyph : charstrings_) {
        // Only the names are compared; the -1 index of the key plays no part.
        auto range =
            std::equal_range(entries.begin(), entries.end(), std::make_pair(glyph.first, -1),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        // A glyph that no entry names is neither run nor recorded.
        if (range.first == range.second) {
            if (fontDiagnosticsOn())
                fontDiagnostic("## Unable to find '%s' in the encoding vector. ## ",
                               std::string(glyph.first).c_str());
            continue;
        }
        GlyphRecord record(0, std::string(glyph.first).c_str());
        Path path;
        path.record = &record;
        // The charstring is run once, and the record is copied for each of its codes.
        runGlyph(glyph.second, path);
        if (fontDiagnosticsOn()) fontDiagnostic(" ");
        for (auto it = range.first; it != range.second; ++it) {
            record.code = vector[static_cast<std::size_t>(it->second)].code;
            font_.glyphRecords.append(record);
            // recordEntries_ runs parallel to glyphRecords: entry i is the vector index of record
            // i's code.
            recordEntries_.push_back(it->second);
        }
    }
    // Accented characters need the records already in place, since they are found by name. The
    // entries are pruned afterwards.
    buildAccentedCharacters();
    keepLatestEncodingEntries();
}

void Type1FontParser::keepLatestEncodingEntries() {
    // Where two names share a code (39 quoteright and quotesingle), the later entry's glyph
    // keeps it.
    GrowArray<GlyphRecord>& records = font_.glyphRecords;
    // The highest vector index seen for each code from 0 to 255.
    std::vector<int> best(256, -1);
    for (int i = 0; i < records.count; ++i) {
        int code = records[i].code;
        if (code >= 0 && code < 256 && recordEntries_[static_cast<std::size_t>(i)] > best[code])
            best[code] = recordEntries_[static_cast<std::size_t>(i)];
    }
    int kept = 0;
    for (int i = 0; i < records.count; ++i) {
        int code = records[i].code;
        // Records with codes outside 0 to 255 are always kept.
        if (code >= 0 && code < 256 && recordEntries_[static_cast<std::size_t>(i)] != best[code])
            continue;
        // The records are compacted in place and keep their order; the moved-from tail is then cut
        // off by the count.
        if (kept != i) records[kept] = std::move(records[i]);
        ++kept;
    }
    records.count = kept;
}

void Type1FontParser::buildAccentedCharacters() {
    for (const Seac& seac : seacs_) {
        // Base and accent are named by the standard encoding, whatever encoding the font uses.
        const char* baseName = standardEncodingName(seac.bchar);
        const char* accentName = standardEncodingName(seac.achar);
        // Without an accent glyph, the target record keeps what its own charstring drew.
        if (!accentName) continue;
        const std::string_view* accentCode = charstringOf(accentName);
        if (!accentCode) continue;
        GlyphRecord base, accent;
        Path path;
        // composing keeps a seac met inside the base or accent from being queued again.
        path.composing = true;
        // Without a base glyph, the accent is drawn alone.
        const std::string_view* baseCode = baseName ? charstringOf(baseName) : nullptr;
        if (baseCode) {
            path.record = &base;
            run(*baseCode, lenIV_ < 0 ? 0 : static_cast<std::size_t>(lenIV_), path);
        }
        Path accentPath;
        accentPath.composing = true;
        accentPath.record = &accent;
        run(*accentCode, lenIV_ < 0 ? 0 : static_cast<std::size_t>(lenIV_), accentPath);
        // The accent moves by (adx, ady) with each sum clamped; the font matrix plays no part in
        // this offset.
        for (GlyphContour& contour : accent.contours)
            for (GlyphPoint& p : contour) {
                p.x = clampCoordinate(std::int64_t{p.x} + seac.adx);
                p.y = clampCoordinate(std::int64_t{p.y} + seac.ady);
            }
        // Every record of the name is filled, since one glyph may hold several codes.
        for (GlyphRecord& target : font_.glyphRecords) {
            if (target.name != seac.glyph) continue;
            target.contours = base.contours;
            target.contours.appendAll(accent.contours);
        }
    }
    // The queue is emptied, so a later call builds nothing twice.
    seacs_.clear();
}

// Runs a caller's charstring into record, with the same per-glyph setup and trimming as the font's
// own glyphs.
void Type1FontParser::runCharstring(const std::string& charstring, GlyphRecord& record) {
    Path path;
    path.record = &record;
    runGlyph(charstring, path);
}

void Type1FontParser::runGlyph(std::string_view charstring, Path& path) {
    // Reset for each glyph, so that a glyph that stopped inside a subroutine or a flex leaves
    // nothing behind.
    subrDepth_ = 0;
    inFlex_ = false;
    run(charstring, lenIV_ < 0 ? 0 : static_cast<std::size_t>(lenIV_), path);
    GrowArray<GlyphContour>& contours = path.record->contours;
    // Drops a last contour that holds only its start point, as one left by a final move.
    if (contours.count > 0 && contours[contours.count - 1].count <= 1) --contours.count;
}

// Applies only the linear part of the matrix: a delta has no translation, which setCurrentPoint
// adds to absolute positions.
void Type1FontParser::transformDelta(std::int32_t& dx, std::int32_t& dy) const {
    if (!matrixActive_) return;
    double x = dx, y = dy;
    // Clamping before the cast keeps the result within the int32 range; the cast then truncates
    // toward zero.
    dx = static_cast<std::int32_t>(std::clamp(fontMatrix_[0] * x + fontMatrix_[2] * y, -1e9, 1e9));
    dy = static_cast<std::int32_t>(std::clamp(fontMatrix_[1] * x + fontMatrix_[3] * y, -1e9, 1e9));
}

void Type1FontParser::setCurrentPoint(Path& path, std::int32_t x, std::int32_t y) const {
    // A position read from the file is clipped like every point, so that later sums of
    // coordinates stay in range.
    if (!matrixActive_) {
        path.x = clampCoordinate(x);
        path.y = clampCoordinate(y);
        return;
    }
    double px = x, py = y;
    // An absolute position takes the whole matrix, translation included.
    path.x = static_cast<std::int32_t>(
        std::clamp(fontMatrix_[0] * px + fontMatrix_[2] * py + fontMatrix_[4], -1e9, 1e9));
    path.y = static_cast<std::int32_t>(
        std::clamp(fontMatrix_[1] * px + fontMatrix_[3] * py + fontMatrix_[5], -1e9, 1e9));
}

// kind 1 is a move, 2 a line, 3 a curve point. closePath passes transform false, since its delta
// comes from points already transformed.
void Type1FontParser::addPoint(Path& path, int kind, std::int32_t dx, std::int32_t dy, bool onCurve,
                               bool transform) {
    GrowArray<GlyphContour>& contours = path.record->contours;
    // A move after drawing starts a new contour even without closepath.
    if (kind == 1 && path.contourOpen && path.previousKind >= 2) closePath(path);
    if (!path.contourOpen) {
        // A new contour starts with room for kContourCapacity points.
        contours.append(GlyphContour(kContourCapacity, kContourCapacity));
        path.contourOpen = true;
    }
    GlyphContour& contour = contours[contours.count - 1];
    if (transform) transformDelta(dx, dy);
    auto here = [&path](bool on) {
        return GlyphPoint{path.x, path.y, static_cast<std::uint8_t>(on)};
    };
    auto advance = [&path](std::int32_t ddx, std::int32_t ddy) {
        path.x = clampCoordinate(std::int64_t{path.x} + ddx);
        path.y = clampCoordinate(std::int64_t{path.y} + ddy);
    };
    switch (kind) {
        case 1:
            advance(dx, dy);
            // Moves in a row keep one start point: "rmoveto 10 0 rmoveto 5 0" leaves a single
            // point, 15 units along.
            if (path.previousKind == 1 && contour.count > 0)
                contour[contour.count - 1] = here(true);
            else
                appendPoint(contour, here(true));
            break;
        case 2:
            // A line is stored as on, off, off, on: its two off points sit on its ends. From
            // (0,0), a line by (100,0) appends (0,0 off), (100,0 off), (100,0 on), so lines take
            // the same shape as curves.
            if (contour.count == 0) appendPoint(contour, here(true));
            appendPoint(contour, here(false));
            advance(dx, dy);
            appendPoint(contour, here(false));
            appendPoint(contour, here(true));
            break;
        default:
            // A curve in a fresh contour starts with the current point.
            if (contour.count == 0) appendPoint(contour, here(true));
            advance(dx, dy);
            appendPoint(contour, here(onCurve));
            break;
    }
    path.previousKind = kind;
    // Every point, off-curve ones included, widens the font's bounds.
    font_.widenBounds(path.x, path.y);
}

void Type1FontParser::closePath(Path& path) {
    GrowArray<GlyphContour>& contours = path.record->contours;
    if (path.contourOpen && contours.count > 0) {
        GlyphContour& contour = contours[contours.count - 1];
        // A contour whose last point differs from its first gets a line back to it.
        if (contour.count > 1 && (contour[0].x != contour[contour.count - 1].x ||
                                  contour[0].y != contour[contour.count - 1].y)) {
            std::int32_t x = path.x, y = path.y;
            GlyphPoint first = contour[0];
            addPoint(path, 2, first.x - contour[contour.count - 1].x,
                     first.y - contour[contour.count - 1].y, true, false);
            // The current point stays where the drawing ended, not at the contour's first point.
            path.x = x;
            path.y = y;
        }
        // A contour of a lone move draws nothing.
        if (contours[contours.count - 1].count <= 1) --contours.count;
    }
    path.contourOpen = false;
    path.previousKind = 0;
}

void Type1FontParser::drawFlex(Path& path) {
    // 17 operands: seven offset pairs left by the flex's move operators plus three more before the
    // closing call; only the first fourteen are drawn.
    if (path.count != 17) {
        if (fontDiagnosticsOn())
            fontDiagnostic(" >> ERROR: expecting 17 flex points, found: %d <<", path.count);
        // With more than 17 operands, the flex is still drawn from the first fourteen.
        if (path.count < 17) return;
    }
    const std::int32_t* s = path.stack;
    // The reference point (s[0], s[1]) folds into the first control point.
    addPoint(path, 3, clampCoordinate(std::int64_t{s[0]} + s[2]),
             clampCoordinate(std::int64_t{s[1]} + s[3]), false, true);
    // The remaining six pairs make two curves of control, control and end point each.
    addPoint(path, 3, s[4], s[5], false, true);
    addPoint(path, 3, s[6], s[7], true, true);
    addPoint(path, 3, s[8], s[9], false, true);
    addPoint(path, 3, s[10], s[11], false, true);
    addPoint(path, 3, s[12], s[13], true, true);
}

// Interprets bytes from start, past the lenIV bytes, until the code ends or a return, endchar,
// seac or the step limit stops it. A number cut off at the end stops it too. It returns 0 in every
// case.
int Type1FontParser::run(std::string_view code, std::size_t start, Path& path) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(code.data());
    std::size_t size = code.size(), i = start;
    const bool diagnostics = fontDiagnosticsOn() && !diagnosticsPaused_;
    std::int32_t* s = path.stack;
    while (i < size && !path.ended) {
        // steps counts across subroutines, and ended stops the whole glyph, not just this level.
        if (++path.steps > kMaxGlyphSteps) {
            path.ended = true;  // subroutines that call each other without end
            break;
        }
        int v = bytes[i++];
        if (v >= 32) {
            std::int32_t number;
            // 32 to 246 encode -107 to 107 (139 is 0). 247 to 250 take one more byte, for 108 to
            // 1131, so 247 0 gives 108. 251 to 254 give the same range negated. 255 takes a
            // big-endian 32-bit value.
            if (v <= 246) {
                number = v - 139;
            } else if (v <= 254) {
                if (i >= size) break;
                int w = bytes[i++];
                number = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
            } else {
                if (size - i < 4) break;
                number = static_cast<std::int32_t>(
                    (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                    (std::uint32_t{bytes[i + 2]} << 8) | bytes[i + 3]);
                i += 4;
            }
            if (diagnostics) fontDiagnostic(" %d", number);
            path.push(number);
            continue;
        }
        int op = v;
        if (v == 12) {
            if (i >= size) break;
            // An escaped operator counts as 1200 plus its second byte, as in kOperatorNames.
            op = 1200 + bytes[i++];
        }
        if (diagnostics) {
            if (const char* name = operatorName(op))
                fontDiagnostic(" %s", name);
            else
                fontDiagnostic(" UNKNOWN_CMD(%d,%d)", v, v == 12 ? op - 1200 : 0);
        }
        // n is the operand count when the operator is met; s[0] is the bottom of the stack, so
        // operands are read from the bottom up.
        int n = path.count;
        // The stack is cleared after each operator, except inside a flex, where the move operands
        // pile up, and for operators that set keepStack.
        bool keepStack = inFlex_;
        switch (op) {
            // Hints are ignored; their operands are cleared like any others.
            case 1:     // hstem
            case 3:     // vstem
            case 1200:  // dotsection
            case 1201:  // vstem3
            case 1202:  // hstem3
                break;
            case 13:  // hsbw
                if (n >= 2) {
                    // hsbw's operands are the side bearing and the width; the current point starts
                    // at (side bearing, 0).
                    path.record->sideBearing = s[0];
                    path.record->advance = s[1];
                    setCurrentPoint(path, s[0], 0);
                }
                break;
            case 1207:  // sbw
                if (n >= 4) {
                    path.record->sideBearing = s[0];
                    // sbw's operands are two side bearings then two widths: s[2] is the horizontal
                    // width.
                    path.record->advance = s[2];
                    setCurrentPoint(path, s[0], s[1]);
                }
                break;
            case 21:  // rmoveto
                // Inside a flex, the pair stays on the stack as a flex point.
                if (n >= 2 && !inFlex_) addPoint(path, 1, s[0], s[1], true, true);
                break;
            case 22:  // hmoveto
                if (n >= 1) {
                    // Inside a flex, the 0 turns hmoveto's dx into a (dx, 0) pair.
                    if (inFlex_)
                        path.push(0);
                    else
                        addPoint(path, 1, s[0], 0, true, true);
                }
                break;
            case 4:  // vmoveto
                if (n >= 1) {
                    if (inFlex_) {
                        // Inside a flex, vmoveto's dy becomes the pair (0, dy).
                        std::int32_t dy = path.pop();
                        path.push(0);
                        path.push(dy);
                    } else {
                        addPoint(path, 1, 0, s[0], true, true);
                    }
                }
                break;
            case 5:  // rlineto
                if (n >= 2) addPoint(path, 2, s[0], s[1], true, true);
                break;
            case 6:  // hlineto
                if (n >= 1) addPoint(path, 2, s[0], 0, true, true);
                break;
            case 7:  // vlineto
                if (n >= 1) addPoint(path, 2, 0, s[0], true, true);
                break;
            case 8:  // rrcurveto
                if (n >= 6) {
                    addPoint(path, 3, s[0], s[1], false, true);
                    addPoint(path, 3, s[2], s[3], false, true);
                    addPoint(path, 3, s[4], s[5], true, true);
                }
                break;
            case 30:  // vhcurveto
                if (n >= 4) {
                    addPoint(path, 3, 0, s[0], false, true);
                    addPoint(path, 3, s[1], s[2], false, true);
                    addPoint(path, 3, s[3], 0, true, true);
                }
                break;
            case 31:  // hvcurveto
                if (n >= 4) {
                    addPoint(path, 3, s[0], 0, false, true);
                    addPoint(path, 3, s[1], s[2], false, true);
                    addPoint(path, 3, 0, s[3], true, true);
                }
                break;
            case 9:  // closepath
                closePath(path);
                break;
            case 1233:  // setcurrentpoint
                if (n >= 2) {
                    setCurrentPoint(path, s[0], s[1]);
                }
                break;
            case 1212: {  // div
                keepStack = true;
                if (n >= 2) {
                    std::int64_t b = path.pop(), a = path.pop();
                    // Division by zero gives INT32_MAX; otherwise the quotient truncates toward
                    // zero, so 7 2 div gives 3.
                    path.push(b == 0 ? INT32_MAX : static_cast<std::int32_t>(a / b));
                }
                break;
            }
            case 10: {  // callsubr
                keepStack = true;
                // A call without an operand, or past the depth limit, is skipped, and its operand
                // stays on the stack.
                if (n == 0 || subrDepth_ > kMaxSubroutineDepth) break;
                int k = path.pop();
                // Subroutine 1 starts a flex and clears the stack; 0 inside a flex ends and draws
                // it; 2 only marks a point. Any other number, and 1 or 0 out of place, runs the
                // subroutine itself.
                if (k == 1 && !inFlex_) {
                    path.count = 0;
                    inFlex_ = true;
                    if (diagnostics) fontDiagnostic(" FLEX[");
                } else if (k == 0 && inFlex_) {
                    inFlex_ = false;
                    drawFlex(path);
                    path.count = 0;
                    if (diagnostics) fontDiagnostic("]FLEX");
                } else if (k == 2) {
                    // a flex point mark
                } else if (const std::string_view* sub = subroutine(k)) {
                    // Diagnostics stay off inside subroutines, so that only the glyph's own
                    // operators are echoed.
                    bool paused = diagnosticsPaused_;
                    diagnosticsPaused_ = true;
                    ++subrDepth_;
                    run(*sub, lenIV_ < 0 ? 0 : static_cast<std::size_t>(lenIV_), path);
                    --subrDepth_;
                    diagnosticsPaused_ = paused;
                } else if (diagnostics) {
                    fontDiagnostic(" >> ERROR: can't find subr: %d <<", k);
                }
                break;
            }
            case 11:  // return
                // Ends only this level: the caller resumes after its callsubr, and the stack is
                // kept.
                return 0;
            case 14:  // endchar
                // Ends the whole glyph, even from inside a subroutine, since ended is on the
                // shared Path.
                path.ended = true;
                break;
            case 1216: {  // callothersubr
                keepStack = true;
                if (n < 2) break;
                path.pop();  // the OtherSubr number
                // Count operands then move to psStack, the top of the stack first. The pop
                // operator takes them deepest first, so a run of pops pushes them back in their
                // first order.
                int count = path.pop();
                path.psCount = 0;
                for (int k = 0; k < count && path.count > 0; ++k)
                    path.psStack[path.psCount++] = path.pop();
                break;
            }
            case 1217:  // pop
                keepStack = true;
                // An empty psStack gives -1.
                path.push(path.psCount > 0 ? path.psStack[--path.psCount] : -1);
                break;
            case 1206:  // seac
                // The accented character is queued under the record's name and built once every
                // glyph has been read.
                if (n >= 5 && !path.composing)
                    seacs_.push_back({s[0], s[1], s[2], s[3], s[4], path.record->name});
                // The glyph ends at seac whether or not it was queued.
                path.ended = true;
                break;
            default:  // no operator: ignored
                break;
        }
        if (!keepStack) path.count = 0;
    }
    return 0;
}

// Makes a short name from a file path: the directory (after '/', ':' or '\') and the extension go,
// and only letters stay. A word starts at each capital; the first word keeps up to 5 letters, each
// later word up to 3. "/fonts/TimesNewRoman-Bold.pfb" gives "TimesNewRomBol", and "arial.ttf"
// gives "arial".
std::string shortFontFileName(const std::string& path) {
    std::size_t slash = path.find_last_of("/:\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // A name whose only dot comes first, like ".font", keeps it as part of the name.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    std::string out;
    int word = -1, letters = 0;
    for (char c : name) {
        bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        // Digits and punctuation are dropped and do not start a word.
        if (!upper && !lower) continue;
        // A lowercase first letter still starts the first word.
        if (upper || word < 0) {
            ++word;
            letters = 0;
        }
        if (letters < (word == 0 ? 5 : 3)) {
            out += c;
            ++letters;
        }
    }
    return out;
}
